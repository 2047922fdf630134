#include "platform/audio/EmbeddedTags.h"
#include "platform/audio/MusicFile.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/rifffile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace platform
{
namespace
{
constexpr int FRONT_COVER = 3; // the picture type of ID3v2 and FLAC

std::string Utf8(const TagLib::String& text)
{
    return text.to8Bit(true);
}

std::vector<uint8_t> Bytes(const TagLib::ByteVector& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

std::vector<uint8_t> FromId3v2(TagLib::ID3v2::Tag* tag)
{
    if (tag == nullptr)
        return {};
    const TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"])
    {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (picture != nullptr && (chosen == nullptr || picture->type() == FRONT_COVER))
            chosen = picture;
        if (chosen != nullptr && chosen->type() == FRONT_COVER)
            break;
    }
    return chosen != nullptr ? Bytes(chosen->picture()) : std::vector<uint8_t>{};
}

std::vector<uint8_t> FromPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    const TagLib::FLAC::Picture* chosen = nullptr;
    for (const TagLib::FLAC::Picture* picture : pictures)
    {
        if (chosen == nullptr || picture->type() == FRONT_COVER)
            chosen = picture;
        if (chosen->type() == FRONT_COVER)
            break;
    }
    return chosen != nullptr ? Bytes(chosen->data()) : std::vector<uint8_t>{};
}

std::vector<uint8_t> FromXiph(TagLib::Ogg::XiphComment* comment)
{
    return comment != nullptr ? FromPictures(comment->pictureList()) : std::vector<uint8_t>{};
}

std::vector<uint8_t> FromMp4(TagLib::MP4::Tag* tag)
{
    if (tag == nullptr || !tag->contains("covr"))
        return {};
    const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    return covers.isEmpty() ? std::vector<uint8_t>{} : Bytes(covers.front().data());
}

std::vector<uint8_t> CoverOf(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return FromId3v2(mpeg->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
    {
        std::vector<uint8_t> cover = FromPictures(flac->pictureList());
        return cover.empty() ? FromXiph(flac->xiphComment()) : cover;
    }
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        return FromXiph(vorbis->tag());
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        return FromXiph(opus->tag());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file))
        return FromMp4(mp4->tag());
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return FromId3v2(wav->ID3v2Tag());
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return FromId3v2(aiff->tag());
    return {};
}
} // namespace

EmbeddedTags ReadEmbeddedTags(const std::string& path)
{
    EmbeddedTags tags;
    if (!MusicFileRefusal(path.c_str()).empty())
        return tags;
    const TagLib::FileRef file(path.c_str(), false);
    if (file.isNull() || file.tag() == nullptr)
        return tags;
    const TagLib::Tag* tag = file.tag();
    // A WAV file's tag is its ID3v2 chunk; most writers give it the RIFF INFO list instead.
    auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file.file());
    if (wav != nullptr && tag->isEmpty() && wav->hasInfoTag())
        tag = wav->InfoTag();
    tags.read = true;
    tags.title = Utf8(tag->title());
    tags.artist = Utf8(tag->artist());
    tags.album = Utf8(tag->album());
    tags.date = tag->year() != 0 ? std::to_string(tag->year()) : std::string();
    tags.comment = Utf8(tag->comment());
    return tags;
}

std::vector<uint8_t> ReadCoverArt(const std::string& path)
{
    if (!MusicFileRefusal(path.c_str()).empty())
        return {};
    const TagLib::FileRef file(path.c_str(), false);
    return file.isNull() ? std::vector<uint8_t>{} : CoverOf(file.file());
}
} // namespace platform

/*
 * Reads the text tags and the cover picture stored inside a music file, through TagLib.
 * ReadEmbeddedTags and ReadCoverArt each open the file afresh and share no state: both first ask
 * MusicFileRefusal, then have OpenTagFile pick the TagLib class from the file's first bytes. For a
 * cover, CoverOf finds out which class that was and passes its tag or picture list to the matching
 * From function. Results are copies, since TagLib's own data goes away with the file object.
 */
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

#include <cstring>
#include <fstream>

namespace platform
{
namespace
{
constexpr int FRONT_COVER = 3; // the picture type of ID3v2 and FLAC

std::string Utf8(const TagLib::String& text)
{
    // With true TagLib gives UTF-8; with false it would give Latin-1.
    return text.to8Bit(true);
}

std::vector<uint8_t> Bytes(const TagLib::ByteVector& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The first front cover wins, else the first picture of another type: types 0, 3, 4 in that order
// give the second. A missing tag or one without pictures gives an empty result. The cast passes
// over frames that TagLib did not read as pictures.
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
    // MP4 covers carry no picture type to choose by, so the first one is taken.
    const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    return covers.isEmpty() ? std::vector<uint8_t>{} : Bytes(covers.front().data());
}

// The file's kind from its first bytes, as the decoder tells it, not from its name: TagLib goes by the
// extension, and read a FLAC file named .mp3 as an MP3 without tags. A leading ID3v2 tag (some
// writers put one before FLAC) is stepped over. Files of other kinds are left to TagLib's own choice.
TagLib::File* OpenByContent(const std::string& path)
{
    constexpr size_t HEAD = 64, ID3_HEADER = 10;
    std::ifstream in(path, std::ios::binary);
    // Zero-filled, so that in a file shorter than this the missing bytes match none of the
    // signatures below.
    char head[HEAD] = {};
    in.read(head, HEAD);
    if (in.gcount() >= static_cast<std::streamsize>(ID3_HEADER) && std::memcmp(head, "ID3", 3) == 0)
    {
        const auto byte = [&](int i) { return static_cast<std::streamoff>(head[i] & 0x7F); };
        // The tag's size is in bytes 6 to 9, seven bits in each, and leaves out the 10-byte
        // header. Bytes 0, 0, 2, 1 make 2 * 128 + 1 = 257, so the audio is looked for at 267.
        const std::streamoff tag = ID3_HEADER + (byte(6) << 21 | byte(7) << 14 | byte(8) << 7 | byte(9));
        // A file shorter than HEAD has left the stream in a failed state, in which seekg would do
        // nothing.
        in.clear();
        in.seekg(tag);
        char after[4] = {};
        // The false here and below tells TagLib not to work out length and bit rate, which nothing
        // here uses.
        if (in.read(after, 4) && std::memcmp(after, "fLaC", 4) == 0)
            return new TagLib::FLAC::File(path.c_str(), false);
        return new TagLib::MPEG::File(path.c_str(), false);
    }
    const char* file = path.c_str();
    if (std::memcmp(head, "fLaC", 4) == 0)
        return new TagLib::FLAC::File(file, false);
    // An MP4 file starts with the size of its first box, so the name to look for comes after four
    // bytes.
    if (std::memcmp(head + 4, "ftyp", 4) == 0)
        return new TagLib::MP4::File(file, false);
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return new TagLib::RIFF::WAV::File(file, false);
    if (std::memcmp(head, "FORM", 4) == 0 &&
        (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
        return new TagLib::RIFF::AIFF::File(file, false);
    if (std::memcmp(head, "OggS", 4) == 0)
    {
        // The first page's packet follows its header and one segment length (27 + 1 bytes).
        const char* packet = head + 28;
        if (std::memcmp(packet, "\x01vorbis", 7) == 0)
            return new TagLib::Ogg::Vorbis::File(file, false);
        if (std::memcmp(packet, "OpusHead", 8) == 0)
            return new TagLib::Ogg::Opus::File(file, false);
    }
    // An MPEG frame starts with eleven set bits: 0xFF, then the top three of the next byte, as in
    // FF FB. The casts matter because a signed char holding 0xFF is -1 and would never equal it.
    if (static_cast<unsigned char>(head[0]) == 0xFF && (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0)
        return new TagLib::MPEG::File(file, false);
    return nullptr;
}

// The file by its content where that is known, else as TagLib chooses.
TagLib::FileRef OpenTagFile(const std::string& path)
{
    // FileRef takes ownership of the new object and deletes it with its last copy, so the callers
    // must keep the FileRef while they use the tag or file pointers.
    if (TagLib::File* file = OpenByContent(path))
        return TagLib::FileRef(file);
    return TagLib::FileRef(path.c_str(), false);
}

std::vector<uint8_t> CoverOf(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return FromId3v2(mpeg->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
    {
        // FLAC's own picture blocks come first; pictures inside the Vorbis comment are used only
        // when those give nothing.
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
    const TagLib::FileRef file = OpenTagFile(path);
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
    // TagLib reports a missing year as 0, which becomes an empty date and not "0".
    tags.date = tag->year() != 0 ? std::to_string(tag->year()) : std::string();
    tags.comment = Utf8(tag->comment());
    return tags;
}

std::vector<uint8_t> ReadCoverArt(const std::string& path)
{
    if (!MusicFileRefusal(path.c_str()).empty())
        return {};
    const TagLib::FileRef file = OpenTagFile(path);
    return file.isNull() ? std::vector<uint8_t>{} : CoverOf(file.file());
}
} // namespace platform

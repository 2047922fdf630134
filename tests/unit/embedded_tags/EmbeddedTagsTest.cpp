// Tags and cover art as people's files carry them, each container made here (by ffmpeg, or byte by byte
// where ffmpeg writes no such tag): ID3v2.2, 2.3 and 2.4 pictures, unsynchronised ones too, ID3v1
// alone, FLAC PICTURE, Vorbis and Opus METADATA_BLOCK_PICTURE, MP4 covr of JPEG and PNG, none at all,
// and files whose name says another kind than their content.
#include "platform/audio/EmbeddedTags.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
using Bytes = std::string;

Bytes ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const Bytes& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

Bytes BigEndian(uint32_t value, int bytes)
{
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

Bytes SyncSafe(uint32_t value)
{
    return {static_cast<char>((value >> 21) & 0x7F), static_cast<char>((value >> 14) & 0x7F),
            static_cast<char>((value >> 7) & 0x7F), static_cast<char>(value & 0x7F)};
}

// An 0xFF followed by a byte that could start a sync (or by a zero) gets a zero after it.
Bytes Unsynchronised(const Bytes& data)
{
    Bytes out;
    for (size_t i = 0; i < data.size(); ++i)
    {
        out += data[i];
        const auto next = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
        if (static_cast<unsigned char>(data[i]) == 0xFF && (next >= 0xE0 || next == 0))
            out += '\0';
    }
    return out;
}

Bytes Id3Header(int version, int flags, const Bytes& body)
{
    return Bytes("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
           SyncSafe(body.size()) + body;
}

Bytes Frame23(const char* id, const Bytes& body)
{
    return id + BigEndian(body.size(), 4) + Bytes(2, '\0') + body;
}

// A v2.4 frame unsynchronised on its own, with its data length before it (flags 0x0003).
Bytes UnsyncFrame24(const char* id, const Bytes& body)
{
    const Bytes data = SyncSafe(body.size()) + Unsynchronised(body);
    return id + SyncSafe(data.size()) + Bytes("\0\3", 2) + data;
}

Bytes Latin1Text(const char* text)
{
    return Bytes(1, '\0') + text;
}

// APIC: Latin-1 description, the MIME type, front cover (3), an empty description.
Bytes Apic(const char* mime, const Bytes& picture)
{
    return Bytes(1, '\0') + mime + Bytes(1, '\0') + '\3' + Bytes(1, '\0') + picture;
}

Bytes Base64(const Bytes& data)
{
    static const char* const DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes out;
    for (size_t i = 0; i < data.size(); i += 3)
    {
        const size_t count = std::min<size_t>(3, data.size() - i);
        uint32_t chunk = 0;
        for (size_t k = 0; k < 3; ++k)
            chunk = chunk << 8 | (k < count ? static_cast<unsigned char>(data[i + k]) : 0);
        for (size_t k = 0; k < 4; ++k)
            out += k <= count ? DIGITS[(chunk >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

// A FLAC picture block, as a Vorbis comment carries it (base64).
Bytes PictureBlock(const char* mime, const Bytes& picture)
{
    return BigEndian(3, 4) + BigEndian(std::strlen(mime), 4) + mime + BigEndian(0, 4) + BigEndian(16, 4) +
           BigEndian(16, 4) + BigEndian(24, 4) + BigEndian(0, 4) + BigEndian(picture.size(), 4) + picture;
}

class EmbeddedTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Shell(m_ffmpeg + "-f lavfi -i color=c=red:size=16x16 -frames:v 1 " + At("red.png"));
        Shell(m_ffmpeg + "-f lavfi -i color=c=blue:size=16x16 -frames:v 1 " + At("blue.jpg"));
        Shell(m_ffmpeg + "-f lavfi -i " + m_tone + " -c:a libmp3lame -id3v2_version 0 -write_xing 0 " +
              At("bare.mp3"));
        m_png = ReadAll(m_dir / "red.png");
        m_jpeg = ReadAll(m_dir / "blue.jpg");
    }
    std::string At(const std::string& name) const { return "'" + (m_dir / name).string() + "'"; }
    // ffmpeg's own writing of a tone with the cover (-i COVER) and the options.
    void Encode(const std::string& file, const std::string& cover, const std::string& options)
    {
        Shell(m_ffmpeg + "-f lavfi -i " + m_tone +
              (cover.empty() ? "" : " -i " + At(cover) + " -map 0 -map 1") + " -metadata title=Song " +
              options + " " + At(file));
    }

    fs::path m_dir = support::MakeScratchDir("embedded-tags", support::ScratchOwner::PROCESS);
    const std::string m_ffmpeg = "ffmpeg -nostdin -v error -y ", m_tone = "sine=440:duration=1";
    Bytes m_png, m_jpeg;
};

TEST_F(EmbeddedTagsTest, TitlesAndCoversOfEveryContainerAreRead)
{
    const Bytes bare = ReadAll(m_dir / "bare.mp3");
    const Bytes v23 = Frame23("TIT2", Latin1Text("Song")) + Frame23("APIC", Apic("image/jpeg", m_jpeg));
    WriteAll(m_dir / "unsync-v23.mp3", Id3Header(3, 0x80, Unsynchronised(v23) + Bytes(32, '\0')) + bare);
    const Bytes v24 =
        UnsyncFrame24("TIT2", Latin1Text("Song")) + UnsyncFrame24("APIC", Apic("image/png", m_png));
    WriteAll(m_dir / "unsync-v24.mp3", Id3Header(4, 0, v24 + Bytes(32, '\0')) + bare);
    const Bytes v22 = "TT2" + BigEndian(5, 3) + Latin1Text("Song") + "PIC" + BigEndian(m_png.size() + 6, 3) +
                      Bytes(1, '\0') + "PNG" + '\3' + Bytes(1, '\0') + m_png;
    WriteAll(m_dir / "v22.mp3", Id3Header(2, 0, v22 + Bytes(32, '\0')) + bare);
    Bytes v1 = "TAG" + Bytes("Song") + Bytes(26, '\0') + Bytes(90, '\0');
    v1.resize(127, '\0');
    v1 += '\xFF'; // no genre
    WriteAll(m_dir / "v1-only.mp3", bare + v1);
    const std::string mbp = " -metadata METADATA_BLOCK_PICTURE=" + Base64(PictureBlock("image/png", m_png));
    Encode("id3v23.mp3", "red.png", "-c:a libmp3lame -c:v copy -id3v2_version 3");
    Encode("id3v24.mp3", "blue.jpg", "-c:a libmp3lame -c:v copy -id3v2_version 4");
    Encode("picture.flac", "red.png", "-c:a flac -c:v copy -disposition:v attached_pic");
    Encode("vorbis.ogg", "", "-c:a libvorbis" + mbp);
    Encode("opus.opus", "", "-c:a libopus" + mbp);
    Encode("covr-jpeg.m4a", "blue.jpg", "-c:a aac -c:v copy -disposition:v attached_pic");
    Encode("covr-png.m4a", "red.png", "-c:a aac -c:v copy -disposition:v attached_pic");
    Encode("none.ogg", "", "-c:a libvorbis");
    // Named as another kind: TagLib alone goes by the name.
    fs::copy_file(m_dir / "picture.flac", m_dir / "flac-named.mp3");
    fs::copy_file(m_dir / "covr-png.m4a", m_dir / "m4a-named.ogg");
    fs::copy_file(m_dir / "id3v24.mp3", m_dir / "mp3-named.flac");
    fs::copy_file(m_dir / "opus.opus", m_dir / "opus-named.ogg");

    const struct
    {
        const char* file;
        const Bytes& cover;
    } cases[] = {
        {"id3v23.mp3", m_png},     {"id3v24.mp3", m_jpeg},   {"unsync-v23.mp3", m_jpeg},
        {"unsync-v24.mp3", m_png}, {"v22.mp3", m_png},       {"v1-only.mp3", {}},
        {"picture.flac", m_png},   {"vorbis.ogg", m_png},    {"opus.opus", m_png},
        {"covr-jpeg.m4a", m_jpeg}, {"covr-png.m4a", m_png},  {"none.ogg", {}},
        {"flac-named.mp3", m_png}, {"m4a-named.ogg", m_png}, {"mp3-named.flac", m_jpeg},
        {"opus-named.ogg", m_png},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = (m_dir / c.file).string();
        const platform::EmbeddedTags tags = platform::ReadEmbeddedTags(path);
        EXPECT_TRUE(tags.read);
        EXPECT_EQ(tags.title, "Song");
        const std::vector<uint8_t> cover = platform::ReadCoverArt(path);
        EXPECT_EQ(Bytes(cover.begin(), cover.end()), c.cover);
    }
}
} // namespace

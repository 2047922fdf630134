// The slides people's music brings: a folder's first cover art that is a picture the slides show, else
// its cover picture. Taggers store whatever they are given, a GIF among them.
#include "show_maker/MusicPictures.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
void Run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A second of tone with the picture as its cover art, or with none.
void WriteTrack(const fs::path& track, const fs::path& cover)
{
    const std::string tone = "ffmpeg -nostdin -v error -y -f lavfi -i sine=440:duration=1 ";
    Run(tone + (cover.empty() ? "" : "-i '" + cover.string() + "' -map 0 -map 1 -c:v copy ") +
        "-c:a libmp3lame -id3v2_version 3 '" + track.string() + "'");
}

void WritePicture(const fs::path& picture, const char* colour)
{
    Run("ffmpeg -nostdin -v error -y -f lavfi -i color=c=" + std::string(colour) +
        ":size=16x16 -frames:v 1 '" + picture.string() + "'");
}

TEST(MusicPictures, ACoverTheSlidesCannotShowIsPassedOverForTheNext)
{
    const fs::path dir = support::MakeScratchDir("music-pictures", support::ScratchOwner::PROCESS);
    fs::create_directories(dir / "A");
    fs::create_directories(dir / "B");
    WritePicture(dir / "gif.gif", "red");
    WritePicture(dir / "png.png", "blue");
    WritePicture(dir / "B/Folder.JPG", "green");
    WriteTrack(dir / "A/1.mp3", dir / "gif.gif");
    WriteTrack(dir / "A/2.mp3", dir / "png.png");
    WriteTrack(dir / "B/1.mp3", dir / "gif.gif");
    WriteTrack(dir / "B/2.mp3", {});

    const std::vector<showmaker::MusicPicture> pictures =
        showmaker::MusicPictures({(dir / "A/1.mp3").string(), (dir / "A/2.mp3").string(),
                                  (dir / "B/1.mp3").string(), (dir / "B/2.mp3").string()});
    ASSERT_EQ(pictures.size(), 2u);
    const struct
    {
        fs::path source, bytes;
    } expected[] = {{dir / "A/2.mp3", dir / "png.png"}, {dir / "B/Folder.JPG", dir / "B/Folder.JPG"}};
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        std::string from;
        EXPECT_EQ(showmaker::MusicPictureBytes(pictures[i], &from),
                  showmaker::ReadWholeFile(expected[i].bytes.string()));
        EXPECT_EQ(from, expected[i].source.lexically_normal().string());
    }
}
} // namespace

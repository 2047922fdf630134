// What the desktop is shown of a track beside its music: the picture that stands for its album, found
// in any letter case and handed over as a file:// URI that survives blanks and other characters.
#include "show/MediaSession.h"
#include "support/ScratchDir.h"

#include <fstream>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;

void Touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(MediaSession, TheCoverBesideTheTrackIsItsArtAsAFileUri)
{
    const fs::path root = support::MakeScratchDir("media_session_cover", support::ScratchOwner::PROCESS);
    struct Case
    {
        const char* folder;
        std::vector<const char*> files; // beside the track
        const char* cover;              // the one expected, or none
    };
    const Case cases[] = {
        {"plain", {"Cover.JPG"}, "Cover.JPG"},
        {"folder png", {"folder.png", "notes.txt"}, "folder.png"},
        {"cover first", {"front.jpg", "cover.jpeg"}, "cover.jpeg"},
        {"none", {"back.jpg", "cover.gif", "cover.jpg.txt"}, nullptr},
        {"Été & co", {"front.jpg"}, "front.jpg"},
    };
    for (const Case& c : cases)
    {
        const fs::path folder = root / c.folder;
        Touch(folder / "track.ogg");
        for (const char* file : c.files)
            Touch(folder / file);
        const std::string uri = CoverArtUri((folder / "track.ogg").string());
        if (c.cover == nullptr)
        {
            EXPECT_EQ(uri, "") << c.folder;
            continue;
        }
        std::string expected = "file://";
        for (const unsigned char ch : (folder / c.cover).lexically_normal().string())
        {
            static constexpr char HEX[] = "0123456789ABCDEF";
            if (std::isalnum(ch) || std::strchr("-._~/", ch))
                expected += static_cast<char>(ch);
            else
                expected += {'%', HEX[ch >> 4], HEX[ch & 15]};
        }
        EXPECT_EQ(uri, expected) << c.folder;
    }
    EXPECT_NE(
        CoverArtUri((root / "Été & co" / "track.ogg").string()).find("%C3%89t%C3%A9%20%26%20co/front.jpg"),
        std::string::npos);
}
} // namespace

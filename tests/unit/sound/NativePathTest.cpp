#include "platform/audio/NativePath.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// A show's folder with music beside the archive, some of it in a folder, named in mixed letter case.
class NativePathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = support::MakeScratchDir("native_path", support::ScratchOwner::PROCESS);
        fs::create_directories(m_root / "Music" / "Ambient");
        for (const char* name : {"tecnoballz.mod", "Intro.ogg", "intro.OGG", "Music/Ambient/Waves.ogg"})
            std::ofstream(m_root / name) << "x";
        m_previous = fs::current_path();
        fs::current_path(m_root);
    }
    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }
    fs::path m_root, m_previous;
};

TEST_F(NativePathTest, FindsMusicInAnyLetterCaseAndPrefersTheExactName)
{
    struct
    {
        const char* written;
        const char* opened;
    } cases[] = {
        {"tecnoballz.mod", "tecnoballz.mod"},
        {"TecnoBallZ.MOD", "tecnoballz.mod"},
        {"intro.OGG", "intro.OGG"},                               // exact, though Intro.ogg matches too
        {"INTRO.ogg", "Intro.ogg"},                               // of two in other case, the first by name
        {"music\\ambient\\WAVES.OGG", "Music/Ambient/Waves.ogg"}, // folders too, with backslashes
        {"Music/Ambient/Waves.ogg", "Music/Ambient/Waves.ogg"},
        {"missing.mod", "missing.mod"}, // nothing matches: as written
        {"Music\\Nowhere\\Waves.ogg", "Music/Nowhere/Waves.ogg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::NativePath(c.written), c.opened) << c.written;
}

TEST_F(NativePathTest, AbsolutePathsAreLookedUpToo)
{
    EXPECT_EQ(platform::NativePath((m_root / "MUSIC" / "ambient" / "waves.ogg").c_str()),
              (m_root / "Music" / "Ambient" / "Waves.ogg").string());
}
} // namespace

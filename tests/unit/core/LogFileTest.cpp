/*
 * Tests where the log file goes and how each program start marks it. DefaultLogFilePath derives
 * the path from environment variables, which ScopedVariable replaces and puts back. BeginLogFile
 * then creates the folder, moves an oversized file aside and appends a dated line, returning an
 * empty string on success or the reason for a failure. The fixture gives each test its own scratch
 * folder and fixes the time zone, so whole files can be compared as text.
 */
#include "core/LogFile.h"
#include "core/Log.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an error here.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& path, const std::string& content)
{
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << content;
}

// Sets an environment variable (none: unsets it) for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name)
    {
        // The old value is copied because the storage getenv points to may change once the
        // variable is set again. A variable that was unset leaves m_old empty, and the destructor
        // then unsets it.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedVariable() { Set(m_old); }

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // Just the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class LogFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // CTest runs each test in a process of its own, side by side: a folder for each.
        m_folder = support::MakeScratchDir(
            "log_file_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    fs::path m_folder;
    // The date line prints local time with its offset, so without UTC here START_LINE would not
    // match on a machine in another zone.
    ScopedVariable m_zone{"TZ", "UTC"};
};

// 2025-12-18 20:21:03 UTC.
constexpr std::time_t START = 1766089263;
const std::string START_LINE = "==== 2025-12-18 20:21:03 +0000: musicshow 9.9 starts\n";
} // namespace

TEST(LogFilePath, FollowsTheStateFolderThenHome)
{
    struct Case
    {
        std::optional<std::string> state, home;
        std::string expected;
    };
    // An empty or relative state folder counts as unset and falls back to HOME. When HOME is
    // missing or relative as well, the path is empty.
    const Case cases[] = {
        {"/x/state", "/home/u", "/x/state/musicshow/musicshow.log"},
        {std::nullopt, "/home/u", "/home/u/.local/state/musicshow/musicshow.log"},
        {"", "/home/u", "/home/u/.local/state/musicshow/musicshow.log"},
        {"relative/state", "/home/u", "/home/u/.local/state/musicshow/musicshow.log"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "relative", ""},
    };
    for (const Case& c : cases)
    {
        ScopedVariable state("XDG_STATE_HOME", c.state);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(DefaultLogFilePath(), c.expected)
            << "XDG_STATE_HOME=" << c.state.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

TEST_F(LogFileTest, EachStartMakesTheFolderAndAppendsADateLineBeforeTheLogsLines)
{
    const fs::path path = m_folder / "state" / "musicshow" / "musicshow.log";
    ASSERT_EQ(BeginLogFile(path, "musicshow 9.9", START), "");
    CLog log(nullptr, nullptr);
    log.OpenLogFile(path.c_str());
    log.Message("%3d. %s", 1, "Textures\\ui_ctrl.tga");
    // The second start comes 60 seconds later, so its line reads 20:22:03. It must follow the
    // log's own line, which proves that starting again does not truncate the file.
    ASSERT_EQ(BeginLogFile(path, "musicshow 9.9", START + 60), "");
    EXPECT_EQ(ReadFile(path), START_LINE + "-   1. Textures\\ui_ctrl.tga\n" +
                                  "==== 2025-12-18 20:22:03 +0000: musicshow 9.9 starts\n");
}

TEST_F(LogFileTest, AFileOverTheLimitIsMovedAsideOnlyThen)
{
    const fs::path path = m_folder / "musicshow.log", aside = m_folder / "musicshow.log.1";
    const std::string full(LOG_FILE_LIMIT, 'a');
    WriteFile(path, full);
    WriteFile(aside, "the run before");
    ASSERT_EQ(BeginLogFile(path, "musicshow 9.9", START), "");
    EXPECT_EQ(ReadFile(path), full + START_LINE) << "a file at the limit is kept";
    EXPECT_EQ(ReadFile(aside), "the run before");

    // The first call left the file at the limit plus one date line, so this one finds it over the
    // limit and moves it, overwriting the older file kept aside.
    ASSERT_EQ(BeginLogFile(path, "musicshow 9.9", START), "");
    EXPECT_EQ(ReadFile(path), START_LINE);
    EXPECT_EQ(ReadFile(aside), full + START_LINE) << "the one before is replaced";
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenGivesTheReasonAndMakesNothing)
{
    // A plain file in the place of a parent folder makes creating the folder fail, while a folder
    // in the place of the log itself makes opening it fail.
    WriteFile(m_folder / "plain", "not a folder");
    fs::create_directories(m_folder / "folder");
    const struct
    {
        fs::path path;
        std::string reason;
    } cases[] = {
        {m_folder / "plain" / "musicshow" / "musicshow.log", "cannot make its folder: Not a directory"},
        {m_folder / "folder", "Is a directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BeginLogFile(c.path, "musicshow 9.9", START), c.reason) << c.path;
    EXPECT_EQ(ReadFile(m_folder / "plain"), "not a folder");
    EXPECT_TRUE(fs::is_empty(m_folder / "folder"));
}

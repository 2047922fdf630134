// How the text box splits a notes file into lines, where its buttons are, and that the panel cannot
// go on without its pictures.
#include "core/VFS.h"
#include "platform/message_box/MessageBox.h"
#include "support/BoxAnswers.h"
#include "support/ScratchDir.h"
#include "ui/ControlPanel.h"
#include "ui/TextLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Split(const std::string& text)
{
    return ui::SplitTextLines(text.data(), text.size());
}
} // namespace

TEST(TextLines, LineEndsOfBothPlatforms)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        std::string text;
        Lines lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},             // written on this platform
        {"one\r\n\r\nthree", {"one", "", "three"}}, // empty lines stay, a last line without an end too
        {"one\rXtwo", {"one", "two"}},              // the byte after a CR belongs to the line end
        {"", {}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text), c.lines) << c.text;
}

TEST(TextLines, LongLinesAreCutAtTheLimit)
{
    const std::string text(ui::MAX_LINE_LENGTH * 2 + 5, 'x');
    const std::vector<std::string> lines = Split(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), ui::MAX_LINE_LENGTH);
    EXPECT_EQ(lines[1].size(), ui::MAX_LINE_LENGTH);
    EXPECT_EQ(lines[2].size(), 5u);
}

TEST(HitRects, ScaleToTheClientSizeTruncating)
{
    const UI_RECT previous{45, 705, 60, 720};
    const UI_RECT same = ScaleHitRect(previous, 1024, 768);
    EXPECT_EQ(same.left, 45);
    EXPECT_EQ(same.bottom, 720);
    const UI_RECT small = ScaleHitRect(previous, 800, 600);
    EXPECT_EQ(small.left, 35);    // 45 * 800 / 1024 = 35.16
    EXPECT_EQ(small.top, 550);    // 705 * 600 / 768 = 550.78
    EXPECT_EQ(small.right, 46);   // 60 * 800 / 1024 = 46.88
    EXPECT_EQ(small.bottom, 562); // 720 * 600 / 768 = 562.5
}

TEST(ControlPanelDeathTest, MissingPanelPictureIsFatal)
{
    EXPECT_EXIT(
        {
            support::BoxAnswers boxes; // answers the error box, so that the failing child ends at once
            platform::SetMessageBoxResponder(&boxes);
            VFS_Init();
            CControlPanel panel;
            panel.Init(nullptr);
        },
        testing::ExitedWithCode(255), "Failed to load 'ui_ctrl.tga'");
}

// Notes as authors write them: in Latin-1, the font's encoding, or in UTF-8, which is shown in Latin-1.
TEST(TextBoxNotes, Utf8NotesAreShownInLatin1AndLatin1NotesAsTheyAre)
{
    namespace fs = std::filesystem;
    const fs::path archive = support::MakeScratchDir("notes", support::ScratchOwner::PROCESS);
    struct
    {
        const char* file;
        std::string bytes;
        std::vector<std::string> shown;
    } cases[] = {
        {"utf8.txt",
         "\xC3\x9C"
         "ber den Wolken\r\nCaf\xC3\xA9 \xC2\xA9 2024\r\n",
         {"\xDC"
          "ber den Wolken",
          "Caf\xE9 \xA9 2024"}},
        {"latin1.txt",
         "\xDC"
         "ber den Wolken\r\nCaf\xE9\r\n",
         {"\xDC"
          "ber den Wolken",
          "Caf\xE9"}},
        {"outside.txt", "5 \xE2\x82\xAC, \xE6\x97\xA5\xE6\x9C\xAC \xC3\xBC\n", {"5 ?, ?? \xFC"}},
        {"bom.txt",
         "\xEF\xBB\xBF"
         "M\xC3\xBCnchen\n",
         {"M\xFCnchen"}},
        {"ascii.txt", "plain text\n", {"plain text"}},
        {"broken.txt",
         "\xC3\x9C"
         "ber \xC3(\n",
         {"\xC3\x9C"
          "ber \xC3("}}, // not UTF-8: byte for byte
    };
    for (const auto& c : cases)
        std::ofstream(archive / c.file, std::ios::binary) << c.bytes;
    VFS_Init();
    ASSERT_TRUE(VFS_AddResourceFile(archive.c_str(), 1));
    CControlPanel panel;
    for (const auto& c : cases)
    {
        ASSERT_TRUE(panel.LoadTextFile(c.file)) << c.file;
        EXPECT_EQ(panel.GetLines(), c.shown) << c.file;
    }
    VFS_Shutdown();
    fs::remove_all(archive);
}

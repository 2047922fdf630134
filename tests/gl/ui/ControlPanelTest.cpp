// The control panel on the real device: its pictures painted by the demo's artwork tool, mounted as a
// folder archive; the mouse moved on the test's X display as a user would move it.
#include "ui/ControlPanel.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "OpenGL/Font.h"
#include "OpenGL/OpenGLWindow.h"
#include "support/GlWindow.h"
#include "support/Pixels.h"
#include "support/ScratchDir.h"

#include <SDL2/SDL_mouse.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace support;
namespace fs = std::filesystem;

namespace
{
class ControlPanelTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = support::MakeScratchDir("panel-test", support::ScratchOwner::PROCESS);
        const std::string paint =
            std::string(MS_BINARY_DIR) + "/tools/demo/demo_assets " + s_folder.string() + " 0";
        ASSERT_EQ(std::system(paint.c_str()), 0);
        std::ofstream(s_folder / "notes.txt", std::ios::binary) << "first\r\nsecond\r\nthird\r\n";
        std::ofstream(s_folder / "empty.txt", std::ios::binary);
        VFS_Init();
        ASSERT_NE(VFS_AddResourceFile(s_folder.c_str(), 1), 0);
        s_screen = std::make_unique<DeviceWindow>();
        s_font = std::make_unique<CFont>();
        ASSERT_TRUE(s_font->Create("Tahoma", 8, 0, 0, 0));
        s_font->UploadTexture();
    }
    static void TearDownTestSuite()
    {
        s_font.reset();
        s_screen.reset();
        VFS_Shutdown();
        fs::remove_all(s_folder);
    }

    // Puts the pointer at client pixel (x, y) of the device's window and draws one panel frame.
    static void RenderWithMouseAt(CControlPanel& panel, int x, int y)
    {
        int left = 0, top = 0;
        GetDevice()->GetWindow()->GetHandle()->Position(left, top);
        SDL_WarpMouseGlobal(left + x, top + y);
        RenderFrame(panel);
    }
    static void RenderFrame(CControlPanel& panel)
    {
        ClearScreen(0, 0, 0);
        panel.Render();
    }

    static fs::path s_folder;
    static std::unique_ptr<DeviceWindow> s_screen;
    static std::unique_ptr<CFont> s_font;
};
fs::path ControlPanelTest::s_folder;
std::unique_ptr<DeviceWindow> ControlPanelTest::s_screen;
std::unique_ptr<CFont> ControlPanelTest::s_font;
} // namespace

// One test moves the pointer, so that no other test of this program moves it at the same time.
TEST_F(ControlPanelTest, ButtonUnderTheMouseIsHighlightedAndReported)
{
    CControlPanel panel;
    ASSERT_TRUE(panel.Init(s_font.get()));
    const struct
    {
        int x, y, button;
    } cases[] = {
        {50, 710, UI_BUTTON_PREVIOUS},
        {45, 705, UI_BUTTON_PREVIOUS},
        {60, 720, UI_BUTTON_PREVIOUS},
        {50, 721, -1},
        {61, 710, UI_BUTTON_PAUSE},
        {90, 712, UI_BUTTON_NEXT},
        {50, 680, UI_BUTTON_STOP},
        {80, 680, UI_BUTTON_PLAY},
        {210, 25, UI_BUTTON_SCROLL_UP},
        {210, 105, UI_BUTTON_SCROLL_DOWN},
        {500, 400, -1},
    };
    for (const auto& c : cases)
    {
        RenderWithMouseAt(panel, c.x, c.y);
        EXPECT_EQ(panel.GetClickedButton(), c.button) << "mouse at " << c.x << ", " << c.y;
    }

    // What is drawn: the panel pictures where they belong, and the highlight over its button only.
    RenderWithMouseAt(panel, 500, 400);
    const Screenshot plain;
    RenderWithMouseAt(panel, 50, 680); // over stop
    const Screenshot lit;
    // The panel covers the bottom left, the text box the top left, nothing the middle of the screen.
    EXPECT_NE(plain.At(60, 700).r + plain.At(60, 700).g + plain.At(60, 700).b, 0);
    EXPECT_NE(plain.At(100, 60).r + plain.At(100, 60).g + plain.At(100, 60).b, 0);
    const Rgb middle = plain.At(512, 384);
    EXPECT_EQ(middle.r + middle.g + middle.b, 0);
    // The highlight changes the stop button's pixels and no pixel far from it.
    const Rgb stopPlain = plain.At(53, 679), stopLit = lit.At(53, 679);
    EXPECT_NE(stopPlain.b, stopLit.b);
    const Rgb playPlain = plain.At(84, 679), playLit = lit.At(84, 679);
    EXPECT_EQ(playPlain.b, playLit.b);
}

TEST_F(ControlPanelTest, TextScrollsWithinItsHeight)
{
    CControlPanel panel;
    ASSERT_TRUE(panel.Init(s_font.get()));
    const int lineHeight = panel.GetLineHeight();
    ASSERT_GT(lineHeight, 0);

    std::vector<std::string> lines(10, "a line of notes");
    panel.SetLines(lines, nullptr);
    EXPECT_EQ(panel.GetCurrentFile(), "NULL");
    panel.Scroll(1000.0f);
    EXPECT_EQ(panel.GetScrollOffset(), 10 * lineHeight - (93 - 40) / lineHeight * lineHeight); // whole lines
    panel.Scroll(-5000.0f);
    EXPECT_EQ(panel.GetScrollOffset(), 0);

    panel.SetLines({"short"}, "short");
    panel.Scroll(10.0f);
    EXPECT_EQ(panel.GetScrollOffset(), 0); // shorter than the box: no scrolling
}

// The box shows whole lines whatever the line height the drawing area's font has: the line after the
// last whole one draws nothing, the last whole one draws.
TEST_F(ControlPanelTest, TheTextBoxShowsWholeLinesAtEveryLineHeight)
{
    for (const int dotsPerInch : {96, 104, 112, 120, 136, 150})
    {
        CFont font;
        font.dotsPerInch = dotsPerInch;
        ASSERT_TRUE(font.Create("Tahoma", 8, 0, 0, 0));
        font.UploadTexture();
        CControlPanel panel;
        ASSERT_TRUE(panel.Init(&font));
        const int whole = (93 - 40) / panel.GetLineHeight();
        auto drawn = [&](int filled)
        {
            std::vector<std::string> lines(whole + 2, "");
            lines[filled] = "|Wgjpq|";
            panel.SetLines(lines, "probe");
            RenderFrame(panel);
            return Screenshot();
        };
        const Screenshot none = [&]
        {
            panel.SetLines(std::vector<std::string>(whole + 2, ""), "none");
            RenderFrame(panel);
            return Screenshot();
        }();
        const Screenshot lastWhole = drawn(whole - 1), beyond = drawn(whole);
        int lastChanged = 0, beyondChanged = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 280; ++x)
            {
                const Rgb n = none.At(x, y), a = lastWhole.At(x, y), b = beyond.At(x, y);
                lastChanged += a.r != n.r || a.g != n.g || a.b != n.b;
                beyondChanged += b.r != n.r || b.g != n.g || b.b != n.b;
            }
        EXPECT_GT(lastChanged, 10) << dotsPerInch << " dpi, line height " << panel.GetLineHeight();
        EXPECT_EQ(beyondChanged, 0) << dotsPerInch << " dpi, line height " << panel.GetLineHeight();
    }
}

TEST_F(ControlPanelTest, TextFilesFillTheBoxAndTheirTextIsDrawnInsideIt)
{
    CControlPanel panel;
    ASSERT_TRUE(panel.Init(s_font.get()));
    EXPECT_FALSE(panel.LoadTextFile("missing.txt"));
    EXPECT_EQ(panel.GetCurrentFile(), "");
    EXPECT_FALSE(panel.LoadTextFile("empty.txt"));
    EXPECT_TRUE(panel.GetLines().empty());

    ASSERT_TRUE(panel.LoadTextFile("NOTES.TXT"));
    EXPECT_EQ(panel.GetCurrentFile(), "NOTES.TXT");
    EXPECT_EQ(panel.GetLines(), (std::vector<std::string>{"first", "second", "third"}));

    RenderFrame(panel);
    const Screenshot withText;
    panel.SetLines({}, "none");
    RenderFrame(panel);
    const Screenshot withoutText;
    int changed = 0, outside = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 280; ++x)
        {
            const Rgb a = withText.At(x, y), b = withoutText.At(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b)
                continue;
            ++changed;
            if (x < 40 || x > 205 || y < 40 || y > 93)
                ++outside;
        }
    EXPECT_GT(changed, 30);
    EXPECT_EQ(outside, 0);
}

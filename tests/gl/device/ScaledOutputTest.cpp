// The device, the pointer and the panel's text on an output scaled twice: run by tests/e2e/wayland on
// a compositor of its own (weston at scale 2, one 640x480 output whose every window gets the whole of
// it, drawn at the top left of the X screen), where the X pointer moved by xdotool is the compositor's.
#include "OpenGL/Font.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/display/Cursor.h"
#include "support/GlWindow.h"
#include "support/Pixels.h"
#include "ui/ControlPanel.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <SDL2/SDL.h>
#include <string>
#include <vector>

namespace
{
constexpr int WINDOW_WIDTH = 640, WINDOW_HEIGHT = 480, SCALE = 2;

// Whether `done` came true within 10 s while frames were shown (a Wayland window is on the output,
// and has the pointer, only once it has shown one) and SDL took in the compositor's events.
template <typename Done> bool PumpUntil(Done done)
{
    for (int i = 0; i < 1000; ++i)
    {
        support::ClearScreen(0, 0, 0);
        GetDevice()->SwapFrame();
        SDL_PumpEvents();
        if (done())
            return true;
        SDL_Delay(10);
    }
    return false;
}

void MoveXPointer(int x, int y)
{
    const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// The rows from the top of the first to the bottom of the last that hold a lit pixel.
int InkHeight(const support::Screenshot& shot, int width, int height)
{
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (shot.At(x, y).g > 128)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

int InkHeightOfFontAt(int dotsPerInch, int width, int height)
{
    CFont font;
    font.dotsPerInch = dotsPerInch;
    EXPECT_TRUE(font.Create("Tahoma", 8, 0, 0, 0));
    font.UploadTexture();
    support::ClearScreen(0, 0, 0);
    static constexpr float WHITE[4] = {1, 1, 1, 1};
    font.BeginText();
    font.DrawText(0.1f, 0.1f, WHITE, "Hdp", 0);
    font.EndText();
    return InkHeight(support::Screenshot(width, height), width, height);
}

class ScaledOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("MS_SCALED_OUTPUT"))
            GTEST_SKIP()
                << "needs an output at scale 2 of a compositor of its own (tests/e2e/wayland runs it)";
        m_screen.emplace(WINDOW_WIDTH, WINDOW_HEIGHT);
        ASSERT_TRUE(PumpUntil([&] { return Device().clientWidth == WINDOW_WIDTH * SCALE; }))
            << "the device has " << Device().clientWidth << "x" << Device().clientHeight << " pixels";
    }
    static COpenGLDevice& Device() { return *GetDevice(); }
    static platform::DisplayWindow& Window() { return *GetDevice()->GetWindow()->GetHandle(); }

    std::optional<support::DeviceWindow> m_screen;
};
} // namespace

TEST_F(ScaledOutput, ThePictureTakesTheSurfacesPixels)
{
    const platform::SurfaceScale scale = Window().Scale();
    EXPECT_EQ(scale.windowWidth, WINDOW_WIDTH);
    EXPECT_EQ(scale.windowHeight, WINDOW_HEIGHT);
    EXPECT_EQ(scale.pixelWidth, WINDOW_WIDTH * SCALE);
    EXPECT_EQ(scale.pixelHeight, WINDOW_HEIGHT * SCALE);
    EXPECT_EQ(Device().width, WINDOW_WIDTH * SCALE);
    EXPECT_EQ(Device().height, WINDOW_HEIGHT * SCALE);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4),
              (std::vector<GLint>{0, 0, WINDOW_WIDTH * SCALE, WINDOW_HEIGHT * SCALE}));
}

// The pointer is told in the surface's pixels, where the panel's buttons are drawn and hit.
TEST_F(ScaledOutput, ThePointerAndTheButtonsMeetInTheSurfacesPixels)
{
    const struct
    {
        int x, y; // X screen pixels: the output's, so the surface's
    } places[] = {{100, 60}, {1000, 900}, {640, 480}};
    for (const auto& p : places)
    {
        MoveXPointer(p.x, p.y);
        int x = -1, y = -1;
        EXPECT_TRUE(
            PumpUntil([&] { return platform::GetCursorPosition(Window(), x, y) && x == p.x && y == p.y; }))
            << "pointer at " << p.x << ", " << p.y << " is told at " << x << ", " << y;
    }

    CControlPanel panel;
    for (const ui::ButtonLayout& b : ui::PANEL_BUTTONS)
        panel.AddButton(b.atlas, b.x, b.y, b.hit, b.id);
    // The middle of each button's rectangle, as it is drawn on the 1280x960 pixels.
    for (const ui::ButtonLayout& b : ui::PANEL_BUTTONS)
    {
        const UI_RECT drawn = ScaleHitRect(b.hit, Device().width, Device().height);
        MoveXPointer((drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2);
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                panel.FindHover();
                return panel.GetClickedButton() == b.id;
            }))
            << b.name << " is not hit where it is drawn: " << panel.GetClickedButton() << " is";
    }
}

// The panel's font is made for the drawing area's pixels (as the show makes it): its letters are twice
// as tall in pixels as those made for the window's own height, not the same letters blown up later.
TEST_F(ScaledOutput, TheTextIsMadeForTheSurfacesPixels)
{
    const int width = Device().width, height = Device().height;
    const int scaled = InkHeightOfFontAt(PanelTextResolution(height), width, height);
    const int unscaled = InkHeightOfFontAt(PanelTextResolution(WINDOW_HEIGHT), width, height);
    EXPECT_GE(unscaled, 5);
    EXPECT_NEAR(scaled, SCALE * unscaled, 2) << "ink " << scaled << " pixels tall, at 1x " << unscaled;
}

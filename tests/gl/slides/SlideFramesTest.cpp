// The slide show's pictures as they appear in the show's rendered frames, on the demo scene: a PNG,
// JPEGs turned upright by their EXIF orientation, a portrait under stretch, fit and fill, a PNG with
// clear and translucent parts, and a CMYK JPEG. Where
// the slide surface lies on the screen, and which way up it shows a picture, is found from the frames
// themselves: a white and a black picture tell the surface apart, a picture of four coloured
// quadrants tells where each quarter of a picture lands.
#include "gl/ShowStage.h"
#include "platform/clock/Clock.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"
#include "unit/image/ImageFixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fstream>

namespace
{
namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::Rgba;

enum class Colour
{
    Black,
    White,
    Red,
    Green,
    Blue,
    Other
};

Colour Classify(const uint8_t* p)
{
    const int r = p[0], g = p[1], b = p[2];
    if (r < 40 && g < 40 && b < 40)
        return Colour::Black;
    if (r > 90 && g > 90 && b > 90 && std::abs(r - g) < 50 && std::abs(g - b) < 50)
        return Colour::White;
    if (r > g + 50 && r > b + 50)
        return Colour::Red;
    if (g > r + 50 && g > b + 50)
        return Colour::Green;
    if (b > r + 50 && b > g + 50)
        return Colour::Blue;
    return Colour::Other;
}

constexpr Rgba RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255};

Rgba Quadrant(int x, int y, int w, int h)
{
    const bool right = x >= w / 2, bottom = y >= h / 2;
    return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
}

Bytes QuadrantJpeg(int w, int h)
{
    return fixtures::MakeJpeg(w, h, [w, h](int x, int y) { return Quadrant(x, y, w, h); });
}

class SlideFrames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        platform::SetClock(&s_clock);
        s_stage.Open("slide-frames");
    }
    static void TearDownTestSuite()
    {
        s_stage.Close();
        platform::SetClock(nullptr);
    }

    // One show with this picture and slideFit; its first frame with the fade-in over, read back.
    static std::vector<uint8_t> Render(const Bytes& picture, const char* extension,
                                       const char* fit = "stretch")
    {
        const fs::path pictures = s_stage.Archive() / "Pictures";
        fs::remove_all(pictures);
        fs::create_directories(pictures);
        std::ofstream(pictures / (std::string("000.") + extension), std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()), long(picture.size()));
        std::ofstream(s_stage.Archive() / "musicshow.txt")
            << "parameters\n{\n    numSlidePics 1\n    slideFit " << fit
            << "\n    audioFiles\n    {\n        soundFile \"none.ogg\"\n    }\n}\n";
        CreateSoundSystem();
        std::vector<uint8_t> frame(size_t(1024) * 768 * 4);
        {
            CShowTask task;
            task.LoadConfig();
            task.SetAwaitPictures(true); // as on the render tool's clock: the picture is there at once
            GetServer()->AddTask(&task, "slideshow", -1);
            task.Update(400.0f); // the whole fade-in in one frame
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
            GetServer()->RemoveTask(&task);
        }
        DestroySoundSystem();
        return frame;
    }

    static void FindSurface()
    {
        if (s_left <= s_right)
            return;
        const std::vector<uint8_t> white = Render(fixtures::MakePng(
                                                      64, 48, [](int, int) { return WHITE; }, false),
                                                  "png");
        const std::vector<uint8_t> black = Render(fixtures::MakePng(
                                                      64, 48,
                                                      [](int, int) {
                                                          return Rgba{0, 0, 0, 255};
                                                      },
                                                      false),
                                                  "png");
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
            {
                const size_t i = (size_t(y) * 1024 + x) * 4;
                if (white[i] - black[i] > 80 && white[i + 1] - black[i + 1] > 80)
                {
                    s_left = std::min(s_left, x), s_right = std::max(s_right, x);
                    s_bottom = std::min(s_bottom, y), s_top = std::max(s_top, y);
                }
            }
        ASSERT_LT(s_left + 50, s_right) << "no slide surface on the screen";
        ASSERT_LT(s_bottom + 50, s_top);
    }

    // The colour at a point of the surface, fx and fy from 0 to 1 from its left and its top.
    static Colour At(const std::vector<uint8_t>& frame, double fx, double fy)
    {
        const int x = s_left + int(fx * (s_right - s_left)), y = s_top - int(fy * (s_top - s_bottom));
        return Classify(frame.data() + (size_t(y) * 1024 + x) * 4);
    }

    static std::array<Colour, 4> Corners(const std::vector<uint8_t>& frame)
    {
        return {At(frame, 0.25, 0.25), At(frame, 0.75, 0.25), At(frame, 0.25, 0.75), At(frame, 0.75, 0.75)};
    }

    static inline fixtures::ShowStage s_stage;
    static inline platform::ManualClock s_clock{1000000};
    static inline int s_left = 1024, s_right = -1, s_bottom = 768, s_top = -1; // the surface's box, y up
};

// Where the quarters of an upright picture land: the reference every other picture is held to.
TEST_F(SlideFrames, APngAndEveryTurnOfAJpegShowUpright)
{
    FindSurface();
    const std::array<Colour, 4> upright = Corners(Render(QuadrantJpeg(64, 48), "jpg"));
    for (Colour c : upright)
        ASSERT_NE(c, Colour::Other) << "the quadrants do not show";
    EXPECT_EQ(Corners(Render(fixtures::MakePng(
                                 64, 48, [](int x, int y) { return Quadrant(x, y, 64, 48); }, false),
                             "png")),
              upright);
    // Each stored picture is what a camera held that way writes: the upright picture turned back.
    struct Turn
    {
        int orientation;
        int w, h;
        Rgba stored[4]; // top-left, top-right, bottom-left, bottom-right quadrant as stored
    } turns[] = {
        {3, 64, 48, {WHITE, BLUE, GREEN, RED}},
        {6, 48, 64, {GREEN, WHITE, RED, BLUE}},
        {8, 48, 64, {BLUE, RED, WHITE, GREEN}},
    };
    for (const Turn& turn : turns)
    {
        const Turn t = turn;
        Bytes stored = fixtures::MakeJpeg(
            t.w, t.h,
            [t](int x, int y) { return t.stored[(y >= t.h / 2 ? 2 : 0) + (x >= t.w / 2 ? 1 : 0)]; });
        EXPECT_EQ(Corners(Render(fixtures::WithExifOrientation(stored, t.orientation), "jpg")), upright)
            << "orientation " << t.orientation;
    }
}

// A portrait white in the middle, red at the top and blue at the bottom: stretched it reaches every
// edge; fit leaves black bars at the sides and keeps the red and blue; fill cuts red and blue off.
TEST_F(SlideFrames, APortraitUnderStretchFitAndFill)
{
    FindSurface();
    const Bytes portrait =
        fixtures::MakeJpeg(540, 960, [](int, int y) { return y < 120 ? RED : (y >= 840 ? BLUE : WHITE); });
    const std::vector<uint8_t> stretched = Render(portrait, "jpg", "stretch");
    const std::vector<uint8_t> fitted = Render(portrait, "jpg", "fit");
    const std::vector<uint8_t> filled = Render(portrait, "jpg", "fill");
    EXPECT_EQ(At(stretched, 0.1, 0.5), Colour::White);
    EXPECT_EQ(At(fitted, 0.1, 0.5), Colour::Black) << "a bar at the left";
    EXPECT_EQ(At(fitted, 0.9, 0.5), Colour::Black) << "a bar at the right";
    EXPECT_EQ(At(fitted, 0.5, 0.5), Colour::White);
    EXPECT_EQ(At(filled, 0.1, 0.5), Colour::White);
    EXPECT_EQ(At(filled, 0.9, 0.5), Colour::White);
    const bool redAtTop = At(stretched, 0.5, 0.04) == Colour::Red || At(stretched, 0.5, 0.96) == Colour::Red;
    EXPECT_TRUE(redAtTop) << "the stretched picture reaches the top and bottom edges";
    EXPECT_TRUE(At(fitted, 0.5, 0.04) == Colour::Red || At(fitted, 0.5, 0.96) == Colour::Red);
    EXPECT_EQ(At(filled, 0.5, 0.04), Colour::White) << "fill cuts the top off";
    EXPECT_EQ(At(filled, 0.5, 0.96), Colour::White) << "and the bottom";
}
// A slide is opaque: the clear half of a PNG shows black, not the red its texels store, and the
// translucent quarter is its green laid on black; a CMYK JPEG shows its quadrants as the RGB one.
TEST_F(SlideFrames, ATranslucentPngShowsOnBlackAndACmykJpegInItsColours)
{
    FindSurface();
    const Bytes translucent = fixtures::MakePng(
        64, 48,
        [](int x, int y)
        {
            if (x < 32)
                return Rgba{255, 0, 0, 0};
            return y < 24 ? GREEN : Rgba{0, 255, 0, 64};
        },
        true);
    const std::vector<uint8_t> frame = Render(translucent, "png");
    EXPECT_EQ(At(frame, 0.25, 0.25), Colour::Black) << "the clear half";
    EXPECT_EQ(At(frame, 0.25, 0.75), Colour::Black) << "the clear half";
    EXPECT_EQ(At(frame, 0.75, 0.25), Colour::Green) << "the opaque quarter";
    const auto dim = [&](double fx, double fy)
    {
        const int x = s_left + int(fx * (s_right - s_left)), y = s_top - int(fy * (s_top - s_bottom));
        return frame[(size_t(y) * 1024 + x) * 4 + 1];
    };
    EXPECT_LT(dim(0.75, 0.75), dim(0.75, 0.25) / 2) << "the translucent quarter is darker";
    EXPECT_GT(dim(0.75, 0.75), dim(0.25, 0.75) + 10) << "but not black";

    const std::array<Colour, 4> upright = Corners(Render(QuadrantJpeg(64, 48), "jpg"));
    const Bytes cmyk = fixtures::MakeCmykJpeg(
        64, 48, [](int x, int y) { return Quadrant(x, y, 64, 48); }, fixtures::InkFile::AdobeCmyk);
    EXPECT_EQ(Corners(Render(cmyk, "jpg")), upright);
}
} // namespace

// The screen fade's lengths in nominal frames, and a fade-out begun during the fade-in.
#include "show/ScreenFade.h"

#include <gtest/gtest.h>

namespace
{
// Steps until the fade stands still; the number of steps, and whether the last one asked to quit.
int StepsUntilStill(CScreenFade& fade, float frameScale, bool& quit)
{
    int steps = 0;
    quit = false;
    while (fade.GetDirection() != CScreenFade::STILL && steps < 10000)
    {
        EXPECT_FALSE(quit) << "only the last step ends the fade-out";
        quit = fade.Step(frameScale);
        ++steps;
    }
    return steps;
}

TEST(ScreenFade, StartsBlackAndFadesInOver400Frames)
{
    CScreenFade fade;
    EXPECT_EQ(fade.Level(), 1.0f);
    EXPECT_EQ(fade.GetDirection(), CScreenFade::FADING_IN);
    bool quit = true;
    const int steps = StepsUntilStill(fade, 1.0f, quit);
    EXPECT_GE(steps, 400);
    EXPECT_LE(steps, 401);
    EXPECT_FALSE(quit);
    EXPECT_EQ(fade.Level(), 0.0f);
}

TEST(ScreenFade, FadesOutOver200FramesAndThenAsksToQuit)
{
    CScreenFade fade;
    bool quit = false;
    StepsUntilStill(fade, 1.0f, quit);
    fade.StartFadeOut();
    const int steps = StepsUntilStill(fade, 1.0f, quit);
    EXPECT_GE(steps, 200);
    EXPECT_LE(steps, 201);
    EXPECT_TRUE(quit);
    EXPECT_EQ(fade.Level(), 1.0f);
}

TEST(ScreenFade, EscapeDuringTheFadeInFadesOutFromThatLevel)
{
    CScreenFade fade;
    for (int i = 0; i < 100; ++i)
        fade.Step(1.0f);
    EXPECT_NEAR(fade.Level(), 0.75f, 1e-4);
    fade.StartFadeOut();
    fade.Step(1.0f);
    EXPECT_NEAR(fade.Level(), 0.755f, 1e-4);
    bool quit = false;
    const int steps = StepsUntilStill(fade, 2.0f, quit) + 1;
    EXPECT_NEAR(steps, 25, 1); // (1 - 0.75) / (2 x 0.005)
    EXPECT_TRUE(quit);
}
} // namespace

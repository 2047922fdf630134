// The slide show's timing on stand-in pictures: when a cross-fade begins, how long it runs, what it
// shows, and the wrap to the first picture. No display is needed: the pictures are never drawn.
#include "show/SlideShow.h"
#include "GL3D/MatPass.h"
#include "GL3D/Mesh.h"
#include "OpenGL/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr float kSlideSeconds = 5.0f;

class SlideShowTest : public ::testing::Test
{
protected:
    void Start(int pictureCount, int firstSlide = 0)
    {
        for (int i = 0; i < pictureCount; ++i)
        {
            pictures.push_back(std::make_unique<IOpenGLTexture>());
            show.AddPicture(pictures.back().get());
        }
        show.Start(&slidePass, &fadePass, &fadeMesh, firstSlide, kSlideSeconds);
    }
    // Frames of one nominal frame each, 10 ms apart, until the cross-fade ends; their count.
    int FramesUntilCrossFadeEnds(float frameScale = 1.0f)
    {
        int frames = 0;
        do
        {
            now += 10;
            show.Step(frameScale, now);
            ++frames;
            EXPECT_LE(fadePass.opacity, 1.0f);
        } while (show.CrossFade() >= 0.0f && frames < 1000);
        return frames;
    }
    // Shows the picture until just past its time; the frame that starts the cross-fade.
    void WaitOutSlideTime()
    {
        show.Step(1.0f, now);
        now += static_cast<uint32_t>(kSlideSeconds * 1000);
        show.Step(1.0f, now);
        ASSERT_LT(show.CrossFade(), 0.0f) << "the picture stays for more than its time, not exactly it";
        now += 1;
        show.Step(1.0f, now);
    }
    IOpenGLTexture* Picture(int index) const { return pictures[index].get(); }

    std::vector<std::unique_ptr<IOpenGLTexture>> pictures;
    GL3D_MATPASS slidePass, fadePass;
    GL3D_MESH fadeMesh;
    CSlideShow show;
    uint32_t now = 100000;
};

TEST(PictureNames, HaveAtLeastThreeDigits)
{
    EXPECT_EQ(PictureName(0), "Pictures\\000.jpg");
    EXPECT_EQ(PictureName(11), "Pictures\\011.jpg");
    EXPECT_EQ(PictureName(100), "Pictures\\100.jpg");
    EXPECT_EQ(PictureName(1234), "Pictures\\1234.jpg");
}

TEST_F(SlideShowTest, StartShowsTheFirstPictureAndHidesTheFadeMesh)
{
    Start(5, 2);
    EXPECT_EQ(slidePass.texture, Picture(2));
    EXPECT_EQ(fadeMesh.hidden, 1u);
}

TEST_F(SlideShowTest, AFirstSlidePastThePicturesStartsWithTheFirst)
{
    Start(5, 7);
    EXPECT_EQ(show.CurrentSlide(), 0);
    EXPECT_EQ(slidePass.texture, Picture(0));
}

TEST_F(SlideShowTest, CrossFadeBeginsAfterTheSlideTimeAndLasts200Frames)
{
    Start(3);
    WaitOutSlideTime();
    // The first frame of the fade already advances it.
    EXPECT_FLOAT_EQ(show.CrossFade(), CSlideShow::CROSS_FADE_STEP);
    EXPECT_FLOAT_EQ(fadePass.opacity, CSlideShow::CROSS_FADE_STEP);
    EXPECT_EQ(fadeMesh.hidden, 0u);
    EXPECT_EQ(fadePass.texture, Picture(1));
    EXPECT_EQ(slidePass.texture, Picture(0));

    const int frames = FramesUntilCrossFadeEnds() + 1; // the starting frame counts
    EXPECT_GE(frames, 200);
    EXPECT_LE(frames, 201);
    EXPECT_EQ(fadeMesh.hidden, 1u);
    EXPECT_EQ(show.CurrentSlide(), 1);
    EXPECT_EQ(slidePass.texture, Picture(1));
    EXPECT_EQ(show.SlideStart(), now) << "the next picture's time counts from the end of the fade";
}

TEST_F(SlideShowTest, DoubleFrameScaleHalvesTheCrossFade)
{
    Start(2);
    WaitOutSlideTime();
    const int frames = FramesUntilCrossFadeEnds(2.0f) + 1;
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 101);
}

TEST_F(SlideShowTest, ThePictureAfterTheLastIsTheFirst)
{
    Start(3);
    for (int expected : {1, 2, 0, 1})
    {
        WaitOutSlideTime();
        FramesUntilCrossFadeEnds();
        EXPECT_EQ(show.CurrentSlide(), expected);
        EXPECT_EQ(slidePass.texture, Picture(expected));
    }
}

TEST_F(SlideShowTest, OnePictureNeverCrossFades)
{
    Start(1);
    for (int i = 0; i < 5; ++i)
        WaitOutSlideTime();
    EXPECT_LT(show.CrossFade(), 0.0f);
    EXPECT_EQ(fadeMesh.hidden, 1u);
}

TEST_F(SlideShowTest, NoPicturesLeaveThePassItsOwnTexture)
{
    IOpenGLTexture own;
    slidePass.texture = &own;
    Start(0);
    WaitOutSlideTime();
    EXPECT_EQ(slidePass.texture, &own);
}

TEST_F(SlideShowTest, ReleaseTakesThePicturesOffThePasses)
{
    Start(2);
    WaitOutSlideTime();
    show.Release();
    EXPECT_EQ(slidePass.texture, nullptr);
    EXPECT_EQ(fadePass.texture, nullptr);
    EXPECT_TRUE(show.Pictures().empty());
}
} // namespace

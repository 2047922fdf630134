// The slide show's timing on stand-in pictures: when a cross-fade begins, how long it runs, what it
// shows, the wrap to the first picture, pictures that turn out not to show, and a next picture that
// is late. No display is needed: the pictures are never drawn.
#include "show/SlideShow.h"
#include "GL3D/MatPass.h"
#include "GL3D/Mesh.h"
#include "OpenGL/Texture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr float SLIDE_SECONDS = 5.0f;

// Pictures "0", "1", ... at once, save those told to fail or to be late; counts the users it hands out.
class StandInSource : public IPictureSource
{
public:
    explicit StandInSource(int count)
    {
        for (int i = 0; i < count; ++i)
            pictures.push_back(std::make_unique<IOpenGLTexture>());
    }
    void Request(const std::string& name) override { requested = name; }
    State Poll(const std::string& name, IOpenGLTexture*& texture) override
    {
        Request(name);
        if (late.count(name))
            return State::Pending;
        return Hand(name, texture);
    }
    State Await(const std::string& name, IOpenGLTexture*& texture) override
    {
        ++awaited;
        late.erase(name);
        return Hand(name, texture);
    }
    void Release(IOpenGLTexture* texture) override { --users[texture]; }

    IOpenGLTexture* Picture(int index) const { return pictures[index].get(); }
    int Users(int index) { return users[Picture(index)]; }

    std::vector<std::unique_ptr<IOpenGLTexture>> pictures;
    std::set<std::string> failing, late;
    std::map<IOpenGLTexture*, int> users;
    std::string requested;
    int awaited = 0;

private:
    State Hand(const std::string& name, IOpenGLTexture*& texture)
    {
        if (failing.count(name))
            return State::Failed;
        texture = pictures[std::stoi(name)].get();
        ++users[texture];
        return State::Ready;
    }
};

class SlideShowTest : public ::testing::Test
{
protected:
    // The passes give back their textures as they go, and the stand-ins go with the show's source.
    ~SlideShowTest() override
    {
        m_show.Release();
        m_slidePass.texture = m_fadePass.texture = nullptr;
    }
    void Start(int pictureCount, int firstSlide = 0)
    {
        Prepare(pictureCount);
        Begin(firstSlide);
    }
    void Prepare(int pictureCount)
    {
        auto owned = std::make_unique<StandInSource>(pictureCount);
        m_source = owned.get();
        std::vector<std::string> names;
        for (int i = 0; i < pictureCount; ++i)
            names.push_back(std::to_string(i));
        m_show.UsePictures(names, std::move(owned));
    }
    void Begin(int firstSlide = 0)
    {
        m_show.Start(&m_slidePass, &m_fadePass, &m_fadeMesh, firstSlide, SLIDE_SECONDS);
    }
    // Frames of one nominal frame each, 10 ms apart, until the cross-fade ends; their count.
    int FramesUntilCrossFadeEnds(float frameScale = 1.0f)
    {
        int frames = 0;
        do
        {
            m_now += 10;
            m_show.Step(frameScale, m_now);
            ++frames;
            EXPECT_LE(m_fadePass.opacity, 1.0f);
        } while (m_show.CrossFade() >= 0.0f && frames < 1000);
        return frames;
    }
    // Shows the picture until just past its time; the frame that starts the cross-fade.
    void WaitOutSlideTime()
    {
        m_show.Step(1.0f, m_now);
        m_now += static_cast<uint32_t>(SLIDE_SECONDS * 1000);
        m_show.Step(1.0f, m_now);
        ASSERT_LT(m_show.CrossFade(), 0.0f) << "the picture stays for more than its time, not exactly it";
        m_now += 1;
        m_show.Step(1.0f, m_now);
    }
    IOpenGLTexture* Picture(int index) const { return m_source->Picture(index); }

    StandInSource* m_source = nullptr;
    GL3D_MATPASS m_slidePass, m_fadePass;
    GL3D_MESH m_fadeMesh;
    CSlideShow m_show;
    uint32_t m_now = 100000;
};

TEST_F(SlideShowTest, StartShowsTheFirstPictureAndHidesTheFadeMesh)
{
    Start(5, 2);
    EXPECT_EQ(m_slidePass.texture, Picture(2));
    EXPECT_EQ(m_fadeMesh.hidden, 1u);
}

TEST_F(SlideShowTest, AFirstSlidePastThePicturesStartsWithTheFirst)
{
    Start(5, 7);
    EXPECT_EQ(m_show.CurrentSlide(), 0);
    EXPECT_EQ(m_slidePass.texture, Picture(0));
}

TEST_F(SlideShowTest, CrossFadeBeginsAfterTheSlideTimeAndLasts200Frames)
{
    Start(3);
    WaitOutSlideTime();
    // The first frame of the fade already advances it.
    EXPECT_FLOAT_EQ(m_show.CrossFade(), CSlideShow::CROSS_FADE_STEP);
    EXPECT_FLOAT_EQ(m_fadePass.opacity, CSlideShow::CROSS_FADE_STEP);
    EXPECT_EQ(m_fadeMesh.hidden, 0u);
    EXPECT_EQ(m_fadePass.texture, Picture(1));
    EXPECT_EQ(m_slidePass.texture, Picture(0));

    const int frames = FramesUntilCrossFadeEnds() + 1; // the starting frame counts
    EXPECT_GE(frames, 200);
    EXPECT_LE(frames, 201);
    EXPECT_EQ(m_fadeMesh.hidden, 1u);
    EXPECT_EQ(m_show.CurrentSlide(), 1);
    EXPECT_EQ(m_slidePass.texture, Picture(1));
    EXPECT_EQ(m_show.SlideStart(), m_now) << "the next picture's time counts from the end of the fade";
}

// Each next picture is drawn once at opacity 0 on the frame after it is ready, before its cross-fade,
// and hidden again on the frame after that; the timing of the cross-fades does not change.
TEST_F(SlideShowTest, EachNextPictureIsRehearsedForOneFrameAtOpacityZero)
{
    Start(3);
    for (int expectedNext : {1, 2})
    {
        m_now += 10;
        m_show.Step(1.0f, m_now);
        EXPECT_TRUE(m_show.Rehearsing());
        EXPECT_EQ(m_fadeMesh.hidden, 0u);
        EXPECT_EQ(m_fadePass.opacity, 0.0f);
        EXPECT_EQ(m_fadePass.texture, Picture(expectedNext));
        EXPECT_LT(m_show.CrossFade(), 0.0f);
        for (int frame = 0; frame < 3; ++frame)
        {
            m_now += 10;
            m_show.Step(1.0f, m_now);
            EXPECT_FALSE(m_show.Rehearsing());
            EXPECT_EQ(m_fadeMesh.hidden, 1u) << "frame " << frame << " after the rehearsal";
        }
        m_now = m_show.SlideStart() + static_cast<uint32_t>(SLIDE_SECONDS * 1000) + 1;
        m_show.Step(1.0f, m_now);
        EXPECT_FLOAT_EQ(m_show.CrossFade(), CSlideShow::CROSS_FADE_STEP);
        const int frames = FramesUntilCrossFadeEnds() + 1;
        EXPECT_GE(frames, 200);
        EXPECT_LE(frames, 201);
        EXPECT_EQ(m_show.CurrentSlide(), expectedNext);
    }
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
        EXPECT_EQ(m_show.CurrentSlide(), expected);
        EXPECT_EQ(m_slidePass.texture, Picture(expected));
    }
}

TEST_F(SlideShowTest, OnePictureNeverCrossFades)
{
    Start(1);
    for (int i = 0; i < 5; ++i)
        WaitOutSlideTime();
    EXPECT_LT(m_show.CrossFade(), 0.0f);
    EXPECT_EQ(m_fadeMesh.hidden, 1u);
}

TEST_F(SlideShowTest, NoPicturesLeaveThePassItsOwnTexture)
{
    IOpenGLTexture own;
    m_slidePass.texture = &own;
    Start(0);
    WaitOutSlideTime();
    EXPECT_EQ(m_slidePass.texture, &own);
}

TEST_F(SlideShowTest, ReleaseTakesThePicturesOffThePasses)
{
    Start(2);
    WaitOutSlideTime();
    FramesUntilCrossFadeEnds();
    m_show.Release();
    EXPECT_EQ(m_slidePass.texture, nullptr);
    EXPECT_EQ(m_fadePass.texture, nullptr);
    EXPECT_TRUE(m_show.PictureNames().empty());
}

// Only the picture shown and the next one are held: every other one has been given back.
TEST_F(SlideShowTest, HoldsOnlyTheCurrentAndTheNextPicture)
{
    Start(4);
    for (int round = 0; round < 5; ++round)
    {
        WaitOutSlideTime();
        FramesUntilCrossFadeEnds();
        int held = 0;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_GE(m_source->Users(i), 0);
            held += m_source->Users(i);
        }
        EXPECT_EQ(held, 2) << "round " << round;
        EXPECT_EQ(m_source->Users(m_show.CurrentSlide()), 1);
        EXPECT_EQ(m_source->Users((m_show.CurrentSlide() + 1) % 4), 1);
    }
}

// A picture that turns out not to show leaves the list as a missing file does: the next one takes its
// place, and the count is one less for the wrap. The first picture too.
TEST_F(SlideShowTest, APictureThatDoesNotShowIsSkipped)
{
    Prepare(4);
    m_source->failing = {"0", "2"};
    Begin();
    EXPECT_EQ(m_slidePass.texture, Picture(1));
    EXPECT_EQ(m_show.PictureNames(), (std::vector<std::string>{"1", "3"}));
    for (int expected : {3, 1, 3})
    {
        WaitOutSlideTime();
        FramesUntilCrossFadeEnds();
        EXPECT_EQ(m_slidePass.texture, Picture(expected));
    }
}

TEST_F(SlideShowTest, OnlyPicturesThatDoNotShowLeaveThePassItsOwnTexture)
{
    IOpenGLTexture own;
    m_slidePass.texture = &own;
    Prepare(2);
    m_source->failing = {"0", "1"};
    Begin();
    WaitOutSlideTime();
    EXPECT_EQ(m_slidePass.texture, &own);
    EXPECT_LT(m_show.CrossFade(), 0.0f);
}

// A next picture that is late holds the cross-fade back, frame after frame, and it begins on the first
// frame the picture is ready; its fade is as long as ever.
TEST_F(SlideShowTest, ALateNextPictureMakesTheCrossFadeWait)
{
    Prepare(3);
    m_source->late = {"1"};
    Begin();
    WaitOutSlideTime();
    for (int frame = 0; frame < 50; ++frame)
    {
        m_now += 10;
        m_show.Step(1.0f, m_now);
        ASSERT_LT(m_show.CrossFade(), 0.0f);
        ASSERT_EQ(m_fadeMesh.hidden, 1u);
    }
    m_source->late.clear();
    m_now += 10;
    m_show.Step(1.0f, m_now);
    EXPECT_FLOAT_EQ(m_show.CrossFade(), CSlideShow::CROSS_FADE_STEP);
    EXPECT_EQ(m_fadePass.texture, Picture(1));
    const int frames = FramesUntilCrossFadeEnds() + 1;
    EXPECT_GE(frames, 200);
    EXPECT_LE(frames, 201);
    EXPECT_EQ(m_source->awaited, 0) << "on the real clock no picture is waited for";
}

// The first picture may be late too: the frames go on with the pass's own texture, the picture goes
// on the pass on the frame it is ready, and its time counts from the first frame, as ever.
TEST_F(SlideShowTest, ALateFirstPictureShowsWhenReadyAndTheFramesDoNotWait)
{
    IOpenGLTexture own;
    m_slidePass.texture = &own;
    Prepare(3);
    m_source->late = {"0"};
    Begin();
    const uint32_t firstFrame = m_now;
    for (int frame = 0; frame < 20; ++frame, m_now += 10)
    {
        m_show.Step(1.0f, m_now);
        ASSERT_EQ(m_slidePass.texture, &own);
    }
    EXPECT_EQ(m_source->requested, "0") << "the next picture is asked for only once the first shows";
    m_source->late.clear();
    m_show.Step(1.0f, m_now);
    EXPECT_EQ(m_slidePass.texture, Picture(0));
    EXPECT_EQ(m_source->requested, "1");
    EXPECT_EQ(m_show.SlideStart(), firstFrame);
    EXPECT_EQ(m_source->awaited, 0);
}

// On a virtual clock the first picture is on the pass when the show starts.
TEST_F(SlideShowTest, AwaitingPicturesShowsALateFirstPictureAtStart)
{
    Prepare(3);
    m_source->late = {"0"};
    m_show.SetAwaitPictures(true);
    Begin();
    EXPECT_EQ(m_slidePass.texture, Picture(0));
}

// On a virtual clock the late picture is waited for on the frame the cross-fade is due.
TEST_F(SlideShowTest, AwaitingPicturesKeepsTheCrossFadeOnTime)
{
    Prepare(3);
    m_source->late = {"1"};
    m_show.SetAwaitPictures(true);
    Begin();
    WaitOutSlideTime();
    EXPECT_FLOAT_EQ(m_show.CrossFade(), CSlideShow::CROSS_FADE_STEP);
    EXPECT_EQ(m_fadePass.texture, Picture(1));
}
} // namespace

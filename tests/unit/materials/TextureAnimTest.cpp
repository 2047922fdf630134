/*
 * Checks keyed texture animation in two halves. Track builds a GL3D_TEXTRACK from literal keys,
 * and the TexTrack tests read tracks between, on and outside their keys, scan key text into
 * GL3D_TEXKEY records and wrap times at a period. The FrameStep tests drive StepFrame, which
 * carries its position from call to call in its first argument, and compare the frame numbers it
 * returns.
 */
#include "GL3D/TextureAnim.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
GL3D_TEXTRACK Track(std::initializer_list<GL3D_TEXKEY> keys)
{
    GL3D_TEXTRACK track;
    // The count has to be set before the keys, because SetKeyCount zeroes the keys and SetKey
    // ignores an index at or past the count.
    track.SetKeyCount(static_cast<uint32_t>(keys.size()));
    uint32_t i = 0;
    for (const GL3D_TEXKEY& key : keys)
        track.SetKey(i++, key);
    return track;
}

struct TrackCase
{
    float time;
    float value;
};

TEST(TexTrack, EvaluatesLinearlyBetweenKeysAndHoldsOutside)
{
    const GL3D_TEXTRACK track = Track({{2, {}, 10}, {6, {}, 20}, {10, {}, 0}});
    // Time 3 is a quarter of the way from key 2 to key 6, so the value is 10 + 10 / 4 = 12.5. Time
    // 9 is three quarters of the way from 20 down to 0, which leaves 5. Times -5 and 50 hold the
    // first and the last key.
    const TrackCase cases[] = {
        {-5, 10}, {2, 10}, {3, 12.5f}, {6, 20}, {9, 5}, {10, 0}, {50, 0},
    };
    for (const TrackCase& c : cases)
        EXPECT_NEAR(track.EvaluateFloat(c.time), c.value, 1e-5f) << "at " << c.time;
    const GL3D_TEXTRACK one = Track({{4, {1, 2, 0}, 7}});
    EXPECT_EQ(one.EvaluateFloat(0), 7.0f);
    EXPECT_EQ(one.EvaluateVector(100), (CVector3{1, 2, 0}));
    const GL3D_TEXTRACK none;
    EXPECT_EQ(none.EvaluateFloat(1), 0.0f);
    EXPECT_EQ(none.EvaluateVector(1), (CVector3{0, 0, 0}));
}

TEST(TexTrack, VectorsInterpolateEachComponent)
{
    const GL3D_TEXTRACK track = Track({{0, {0, 0, 0}, 0}, {10, {1, -2, 4}, 0}});
    const CVector3 v = track.EvaluateVector(2.5f);
    EXPECT_NEAR(v.x, 0.25f, 1e-6f);
    EXPECT_NEAR(v.y, -0.5f, 1e-6f);
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);
}

TEST(TexTrack, SettingTheKeyCountZeroesTheKeysAndIgnoresKeysPastTheEnd)
{
    GL3D_TEXTRACK track = Track({{1, {1, 1, 1}, 1}, {2, {2, 2, 2}, 2}});
    track.SetKeyCount(3);
    // Index 3 is one past the last of three keys, so this write must vanish. The loop below also
    // shows that the two old keys were cleared and not kept.
    track.SetKey(3, {9, {9, 9, 9}, 9});
    ASSERT_EQ(track.KeyCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(track.Keys()[i].time, 0.0f);
        EXPECT_EQ(track.Keys()[i].value, 0.0f);
    }
}

struct ScanCase
{
    GL3D_TEXTRACKKIND kind;
    const char* text;
    GL3D_TEXKEY key;
};

TEST(TexTrack, KeyLinesScanTimeSeparatorAndValues)
{
    // The separator may be a colon or a comma, and numbers that are absent read as 0. Scale keys
    // store the reciprocal, so 2 and 4 become 0.5 and 0.25, while a scale of 0 stays 0. Rotation
    // keys turn degrees into radians, so 90 becomes pi / 2.
    const ScanCase cases[] = {
        {GL3D_TEXTRACKKIND::Scroll, " 12 : 0.5 0.25", {12, {0.5f, 0.25f, 0}, 0}},
        {GL3D_TEXTRACKKIND::Scroll, "3,1 2", {3, {1, 2, 0}, 0}},
        {GL3D_TEXTRACKKIND::Scale, "5 : 2 4", {5, {0.5f, 0.25f, 0}, 0}},
        {GL3D_TEXTRACKKIND::Scale, "5 : 0 2", {5, {0, 0.5f, 0}, 0}},
        {GL3D_TEXTRACKKIND::Rotation, "8 : 90", {8, {}, 1.5707963f}},
        {GL3D_TEXTRACKKIND::Scroll, "7", {7, {0, 0, 0}, 0}},
        {GL3D_TEXTRACKKIND::Rotation, "abc", {0, {}, 0}},
    };
    for (const ScanCase& c : cases)
    {
        const GL3D_TEXKEY key = ScanTexKey(c.kind, c.text);
        EXPECT_EQ(key.time, c.key.time) << c.text;
        EXPECT_NEAR(key.vector.x, c.key.vector.x, 1e-6f) << c.text;
        EXPECT_NEAR(key.vector.y, c.key.vector.y, 1e-6f) << c.text;
        EXPECT_NEAR(key.value, c.key.value, 1e-6f) << c.text;
    }
}

TEST(TexTrack, TimesWrapAtThePeriodAndAZeroPeriodHoldsTheTime)
{
    EXPECT_EQ(WrapTrackTime(5, 10), 5.0f);
    EXPECT_EQ(WrapTrackTime(15, 10), 5.0f);
    EXPECT_EQ(WrapTrackTime(10, 10), 0.0f);
    EXPECT_EQ(WrapTrackTime(15, 0), 15.0f);
    // A scroll track (0: 0,0) (10: 1,0) read at 15 gives its value at 5.
    const GL3D_TEXTRACK scroll = Track({{0, {0, 0, 0}, 0}, {10, {1, 0, 0}, 0}});
    EXPECT_NEAR(scroll.EvaluateVector(WrapTrackTime(15, 10)).x, 0.5f, 1e-6f);
}

struct StepCase
{
    const char* what;
    uint32_t frames;
    bool looped;
    float start;
    float speed;
    std::vector<uint32_t> shown; // after each update of one frame
};

TEST(FrameStep, FlipBookFramesShownPerUpdate)
{
    // The position moves before it is rounded down: at speed 0.5 it reaches 0.5, 1, 1.5 and 2,
    // shown as 0, 1, 1, 2. With four frames, 4.0 wraps to 0 when looping and is held at 3
    // otherwise. A start of 6 wraps to 6 - 4 = 2 even at speed 0.
    const StepCase cases[] = {
        {"speed 0.5 looping", 4, true, 0, 0.5f, {0, 1, 1, 2, 2, 3, 3, 0, 0, 1}},
        {"speed 0.5 held on the last frame", 4, false, 0, 0.5f, {0, 1, 1, 2, 2, 3, 3, 3, 3}},
        {"start past the end wraps at once", 4, true, 6, 0, {2, 2}},
        {"start past the end without looping", 4, false, 6, 0, {3}},
        {"backwards looping wraps below zero", 3, true, 0, -1, {2, 1, 0, 2}},
        {"backwards without looping stops at 0", 3, false, 1, -1, {0, 0}},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        float current = c.start;
        std::vector<uint32_t> shown;
        for (size_t i = 0; i < c.shown.size(); ++i)
            shown.push_back(StepFrame(current, c.frames, c.looped, 1.0f, c.speed));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(FrameStep, LargeStepsStayInsideTheFrames)
{
    float current = 0;
    EXPECT_EQ(StepFrame(current, 4, true, 1.0f, 4.0f), 0u);  // exactly a whole loop
    EXPECT_EQ(StepFrame(current, 4, true, 1.0f, -8.0f), 0u); // exactly two loops back
    EXPECT_EQ(StepFrame(current, 4, true, 1e30f, 1.0f), 0u);
    // Starting from frame 1 tells a reset to 0 apart from a position that was merely left alone.
    // The NaN has to be caught before the conversion to an integer, which is undefined for it.
    current = 1;
    EXPECT_EQ(StepFrame(current, 4, false, 0.0f, 0.0f / 0.0f), 0u); // not a number
}
} // namespace

#include "GL3D/Track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr float PI = std::numbers::pi_v<float>;

struct FloatKey
{
    int32_t time;
    float value, in, out, easeFrom = 0.0f, easeTo = 0.0f;
};

void AddFloatKeys(GL3D_KFTRACK& track, std::initializer_list<FloatKey> keys)
{
    for (const FloatKey& k : keys)
    {
        auto* key = new GL3D_KFKEY;
        key->time = k.time;
        key->floatValue = k.value;
        key->floatIn = k.in;
        key->floatOut = k.out;
        key->easeFrom = k.easeFrom;
        key->easeTo = k.easeTo;
        track.AddKey(key);
        ++track.keyCount;
    }
    track.Finish();
}

GL3D_KFKEY* VectorKey(int32_t time, CVector3 value, CVector3 in, CVector3 out)
{
    auto* key = new GL3D_KFKEY;
    key->time = time;
    key->vectorValue = value;
    key->vectorIn = in;
    key->vectorOut = out;
    return key;
}

CQuaternion AboutZ(float angle)
{
    return {std::cos(angle / 2), 0.0f, 0.0f, std::sin(angle / 2)};
}

// Angle of the image of the x axis in the x-y plane, for rotations about z.
float TurnOfXAxis(const CQuaternion& q)
{
    CMatrix4 m;
    q.GetMatrix(m);
    const CVector3 x = m.TransformVector({1, 0, 0});
    EXPECT_NEAR(x.z, 0.0f, 1e-5f);
    return std::atan2(x.y, x.x);
}
} // namespace

TEST(KFTrack, AddKeyLinksBothWaysAndFinishTakesTheEnds)
{
    GL3D_KFTRACK track;
    track.Finish();
    EXPECT_EQ(track.firstTime, 0u);
    EXPECT_EQ(track.lastTime, 0u);
    AddFloatKeys(track, {{40, 1, 0, 0}, {90, 2, 0, 0}, {300, 3, 0, 0}});
    EXPECT_EQ(track.firstTime, 40u);
    EXPECT_EQ(track.lastTime, 300u);
    const GL3D_KFKEY* k = track.firstKey;
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->previous, nullptr);
    ASSERT_NE(k->next, nullptr);
    EXPECT_EQ(k->next->previous, k);
    EXPECT_EQ(k->next->next->time, 300);
    EXPECT_EQ(k->next->next->previous, k->next);
    EXPECT_EQ(k->next->next->next, nullptr);
}

TEST(KFTrack, MapTimeForEveryOutOfRangeType)
{
    struct Case
    {
        uint32_t first, last;
        uint8_t before, after;
        float t, want;
    };
    const Case cases[] = {
        // Keys at 0 and 100.
        {0, 100, 0, 2, 250.0f, 50.0f},
        {0, 100, 0, 3, 250.0f, 50.0f},
        {0, 100, 0, 4, 150.0f, 50.0f}, // second pass runs backwards: 100 - 50
        {0, 100, 0, 4, 250.0f, 50.0f}, // third runs forwards: 0 + 50
        {0, 100, 2, 0, -30.0f, 70.0f},
        // Keys at 20 and 120, so that start and end differ from 0.
        {20, 120, 0, 2, 150.0f, 50.0f},
        {20, 120, 0, 4, 150.0f, 90.0f},
        {20, 120, 0, 4, 250.0f, 50.0f},
        {20, 120, 2, 0, -10.0f, 90.0f},
        {20, 120, 3, 0, -110.0f, 90.0f},
        {20, 120, 4, 0, -10.0f, 50.0f},  // d 30, k 0: start + 30
        {20, 120, 4, 0, -110.0f, 90.0f}, // d 130, k 1: end - 30
        // Constant types pass the time through, on either side.
        {20, 120, 0, 0, 500.0f, 500.0f},
        {20, 120, 1, 1, 500.0f, 500.0f},
        {20, 120, 5, 5, -7.0f, -7.0f},
        {20, 120, 6, 6, 130.0f, 130.0f},
        // Inside the range nothing changes, ends included.
        {20, 120, 2, 4, 20.0f, 20.0f},
        {20, 120, 2, 4, 120.0f, 120.0f},
        {20, 120, 2, 4, 77.5f, 77.5f},
        // Keys sharing one tick have no range to repeat: constant.
        {50, 50, 2, 4, 80.0f, 80.0f},
        {50, 50, 4, 2, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        GL3D_KFTRACK track;
        track.firstTime = c.first;
        track.lastTime = c.last;
        track.ortBefore = c.before;
        track.ortAfter = c.after;
        EXPECT_FLOAT_EQ(track.MapTime(c.t), c.want) << "range " << c.first << ".." << c.last << " ort "
                                                    << int(c.before) << "/" << int(c.after) << " t " << c.t;
    }
}

TEST(KFTrack, EaseCurve)
{
    struct Case
    {
        float u, a, b, want;
    };
    const Case cases[] = {
        {0.3f, 0.0f, 0.0f, 0.3f},
        {0.0f, 0.5f, 0.5f, 0.0f},
        {1.0f, 0.5f, 0.5f, 1.0f},
        {0.25f, 0.6f, 0.6f, 0.125f}, // both scaled to 0.5: 1/0.5 * 0.0625
        {0.25f, 0.5f, 0.0f, 1.0f / 12.0f},
        {0.75f, 0.5f, 0.0f, 2.0f / 3.0f},
        {0.2f, 0.0f, 0.5f, 0.4f * 2.0f / 3.0f},
        {0.9f, 0.0f, 0.5f, 1.0f - 0.04f / 3.0f},
        {0.5f, 0.25f, 0.25f, 0.5f},
        // Before the first key u is negative; with no ease-in zone the line continues.
        {-0.2f, 0.0f, 0.5f, -0.4f * 2.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Ease(c.u, c.a, c.b), c.want, 1e-6f) << "u " << c.u << " a " << c.a << " b " << c.b;
    }
}

TEST(KFTrack, FloatHermiteBlend)
{
    GL3D_KFTRACK track;
    AddFloatKeys(track, {{100, 10.0f, 0.0f, 5.0f}, {200, 30.0f, -7.0f, 0.0f}});
    struct Case
    {
        float t, want;
    };
    // h1..h4 at s = 0.5: 0.5, 0.5, 0.125, -0.125; at s = 0.25: 0.84375, 0.15625, 0.140625, -0.046875.
    const Case cases[] = {
        {100.0f, 10.0f},
        {150.0f, 21.5f},
        {125.0f, 14.15625f},
        {200.0f, 30.0f},
        {260.0f, 30.0f},
        // Before the first key u = -0.5 is used as it is: h = 0, 1, -1.125, -0.375.
        {50.0f, 27.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(track.EvaluateFloat(c.t), c.want, 1e-4f) << "t " << c.t;
    }
}

TEST(KFTrack, EaseFromShapesTheSegment)
{
    GL3D_KFTRACK track;
    AddFloatKeys(track, {{100, 10.0f, 0.0f, 5.0f, 0.5f, 0.0f}, {200, 30.0f, -7.0f, 0.0f}});
    // u = 0.25 eases to s = 1/12, worked through the basis by hand.
    EXPECT_NEAR(track.EvaluateFloat(125.0f), 10.788194f, 1e-4f);
}

TEST(KFTrack, EmptyAndSingleKeyTracks)
{
    GL3D_KFTRACK empty;
    EXPECT_EQ(empty.EvaluateFloat(10.0f), 0.0f);
    EXPECT_EQ(empty.EvaluateVector(10.0f), CVector3());
    EXPECT_EQ(empty.EvaluateRotation(10.0f), CQuaternion::Identity());

    GL3D_KFTRACK single;
    auto* key = new GL3D_KFKEY;
    key->time = 30;
    key->floatValue = 4.0f;
    key->vectorValue = {1, 2, 3};
    key->rotationValue = AboutZ(0.7f);
    single.AddKey(key);
    single.keyCount = 1;
    single.Finish();
    for (float t : {0.0f, 30.0f, 1000.0f})
    {
        EXPECT_EQ(single.EvaluateFloat(t), 4.0f);
        EXPECT_EQ(single.EvaluateVector(t), CVector3(1, 2, 3));
        EXPECT_EQ(single.EvaluateRotation(t), AboutZ(0.7f));
    }
    // Negative times: vector and rotation fall back to zero and identity, the float keeps its value.
    EXPECT_EQ(single.EvaluateFloat(-5.0f), 4.0f);
    EXPECT_EQ(single.EvaluateVector(-5.0f), CVector3());
    EXPECT_EQ(single.EvaluateRotation(-5.0f), CQuaternion::Identity());
}

TEST(KFTrack, OutOfRangeTypesDriveEvaluation)
{
    // Tangents equal to the chord make the curve the straight line value = t.
    struct Case
    {
        uint8_t after;
        float t, want;
    };
    const Case cases[] = {{2, 250.0f, 50.0f},  {4, 150.0f, 50.0f},  {4, 280.0f, 80.0f},
                          {1, 180.0f, 100.0f}, {6, 180.0f, 100.0f}, {0, 180.0f, 100.0f}};
    for (const Case& c : cases)
    {
        GL3D_KFTRACK track;
        AddFloatKeys(track, {{0, 0.0f, 100.0f, 100.0f}, {100, 100.0f, 100.0f, 100.0f}});
        track.ortAfter = c.after;
        EXPECT_NEAR(track.EvaluateFloat(c.t), c.want, 1e-3f) << "ort " << int(c.after) << " t " << c.t;
    }
}

TEST(KFTrack, KeysSharingATickGiveFiniteValues)
{
    GL3D_KFTRACK track;
    AddFloatKeys(track, {{50, 1.0f, 0.0f, 0.0f}, {50, 2.0f, 0.0f, 0.0f}});
    track.ortBefore = 2;
    track.ortAfter = 4;
    EXPECT_EQ(track.EvaluateFloat(10.0f), 1.0f);
    EXPECT_EQ(track.EvaluateFloat(50.0f), 2.0f);
    EXPECT_EQ(track.EvaluateFloat(80.0f), 2.0f);
}

TEST(KFTrack, VectorTrackWalksToTheRightSegment)
{
    GL3D_KFTRACK track;
    const CVector3 up(10, 20, 30);
    track.AddKey(VectorKey(0, {}, up, up));
    track.AddKey(VectorKey(100, up, up, -up));
    track.AddKey(VectorKey(200, {}, -up, -up));
    track.keyCount = 3;
    track.Finish();
    struct Case
    {
        float t;
        CVector3 want;
    };
    // Chord tangents: a straight line up to the middle key and back down.
    const Case cases[] = {
        {0.0f, {}},   {50.0f, {5, 10, 15}}, {100.0f, up}, {150.0f, {5, 10, 15}}, {175.0f, {2.5f, 5, 7.5f}},
        {400.0f, {}}, {-1.0f, {}}};
    for (const Case& c : cases)
    {
        const CVector3 v = track.EvaluateVector(c.t);
        EXPECT_NEAR(v.x, c.want.x, 1e-4f) << "t " << c.t;
        EXPECT_NEAR(v.y, c.want.y, 1e-4f) << "t " << c.t;
        EXPECT_NEAR(v.z, c.want.z, 1e-4f) << "t " << c.t;
    }
}

TEST(KFTrack, RotationTrackTurnsBetweenKeys)
{
    struct Case
    {
        float angle; // turned between the two keys
        float t, wantTurn;
    };
    const Case cases[] = {
        {PI / 2, 150.0f, PI / 4},
        {PI / 2, 100.0f, 0.0f},
        {PI / 2, 200.0f, PI / 2},
        // Two and a quarter turns: halfway is 1 1/8 turns, i.e. an eighth of a turn past a full one.
        {4.5f * PI, 150.0f, PI / 4},
        {4.5f * PI, 125.0f, std::remainder(4.5f * PI * 0.25f, 2 * PI)},
    };
    for (const Case& c : cases)
    {
        GL3D_KFTRACK track;
        auto* k0 = new GL3D_KFKEY;
        k0->time = 100;
        k0->rotationValue = k0->rotationOut = CQuaternion::Identity();
        auto* k1 = new GL3D_KFKEY;
        k1->time = 200;
        k1->rotationValue = k1->rotationIn = AboutZ(c.angle);
        k1->angle = c.angle;
        k1->axis = {0, 0, 1};
        track.AddKey(k0);
        track.AddKey(k1);
        track.keyCount = 2;
        track.Finish();
        EXPECT_NEAR(std::remainder(TurnOfXAxis(track.EvaluateRotation(c.t)) - c.wantTurn, 2 * PI), 0.0f,
                    1e-4f)
            << "angle " << c.angle << " t " << c.t;
    }
}

/*
 * Checks how a morph track picks targets and weights for a time, and how it applies them to a
 * mesh. A track is filled with targets and keys, then Finish and Prepare make it ready.
 * ComputeBlend turns a time into keys and weights, which the first tests compare with an
 * independent scalar curve. Evaluate uses such a blend to write a mesh's deformed arrays and
 * bounds, which the fixture tests check on tiny meshes.
 */
#include "GL3D/TrackMorph.h"

#include "GL3D/Mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A spec with only a time has zero tension, continuity and bias, which makes both tangents at an
// inner key half the distance between its neighbours' values.
struct KeySpec
{
    uint32_t time;
    float tension = 0.0f, continuity = 0.0f, bias = 0.0f;
};

// Every key names its own target, so key k stands for target k.
void Build(GL3D_MORPHTRACK& track, const std::vector<KeySpec>& specs)
{
    // The counts come first because Key returns null for an index outside them.
    track.SetTargetCount(static_cast<uint32_t>(specs.size()));
    track.SetKeyCount(static_cast<uint32_t>(specs.size()));
    for (uint32_t k = 0; k < specs.size(); ++k)
    {
        GL3D_MORPHKEY* key = track.Key(k);
        key->time = specs[k].time;
        key->target = k;
        key->tension = specs[k].tension;
        key->continuity = specs[k].continuity;
        key->bias = specs[k].bias;
    }
    track.Finish();
    // No target resolves to a mesh here; the weights depend on the keys alone.
    track.Prepare([](const char*) { return nullptr; });
}

// The textbook Kochanek-Bartels tangents over scalar key values.
float Incoming(const std::vector<KeySpec>& k, const std::vector<float>& p, size_t i)
{
    // Key i needs a neighbour on both sides, so this must not be called for the first or last key.
    const KeySpec& s = k[i];
    return (1 - s.tension) * (1 - s.continuity) * (1 + s.bias) / 2 * (p[i] - p[i - 1]) +
           (1 - s.tension) * (1 + s.continuity) * (1 - s.bias) / 2 * (p[i + 1] - p[i]);
}

// Uses the same two chords as Incoming with the sign of continuity swapped, so the tangents differ
// only where continuity is not 0.
float Outgoing(const std::vector<KeySpec>& k, const std::vector<float>& p, size_t i)
{
    const KeySpec& s = k[i];
    return (1 - s.tension) * (1 + s.continuity) * (1 + s.bias) / 2 * (p[i] - p[i - 1]) +
           (1 - s.tension) * (1 - s.continuity) * (1 - s.bias) / 2 * (p[i + 1] - p[i]);
}

// The curve value between keys a and a + 1; the end keys get (1 - tension)/2 (3 chords - other tangent).
float Curve(const std::vector<KeySpec>& k, const std::vector<float>& p, size_t a, float u)
{
    // At least three keys are needed: with two, the other end of the segment would be an end key
    // as well, and its tangent would read past the values.
    const size_t b = a + 1, last = k.size() - 1;
    float out, in;
    if (a == 0)
    {
        in = Incoming(k, p, b);
        // With zero tension and values 0, 2, 2 the incoming tangent at key 1 is 1, so the first
        // key leaves with (3 * 2 - 1) / 2 = 2.5.
        out = (1 - k[0].tension) / 2 * (3 * (p[1] - p[0]) - in);
    }
    else if (b == last)
    {
        // The mirror image at the last key: it is built from the tangent with which key a leaves.
        out = Outgoing(k, p, a);
        in = (1 - k[b].tension) / 2 * (3 * (p[b] - p[a]) - out);
    }
    else
    {
        out = Outgoing(k, p, a);
        in = Incoming(k, p, b);
    }
    // Hermite basis: at u = 0 only p[a] counts and at u = 1 only p[b]. Tangents are not scaled by
    // the length of the segment in ticks.
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * p[a] + (3 * u2 - 2 * u3) * p[b] + (u3 - 2 * u2 + u) * out + (u3 - u2) * in;
}

// Puts one number in place of each target mesh, so the weights can be compared with Curve. Key
// indices serve directly as value indices because Build gives key k target k.
float Blended(const GL3D_MORPHBLEND& blend, const std::vector<float>& p)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < blend.count; ++i)
    {
        sum += blend.weights[i] * p[blend.keys[i]];
    }
    return sum;
}
} // namespace

TEST(MorphTrack, PrepareComputesTheTangentCoefficients)
{
    GL3D_MORPHTRACK track;
    Build(track, {{0, 0.5f, 0.2f, -0.4f}, {10}});
    // a = 0.25; (1 - c)(1 + b) = 0.48, (1 + c)(1 - b) = 1.68, (1 + c)(1 + b) = 0.72, (1 - c)(1 - b) = 1.12.
    const GL3D_MORPHKEY* key = track.Key(0);
    // Each product is scaled by a = (1 - 0.5) / 2, for example 0.25 * 0.48 = 0.12. The names tell
    // which tangent and which neighbouring chord a factor belongs to.
    EXPECT_FLOAT_EQ(key->inPrevious, 0.12f);
    EXPECT_FLOAT_EQ(key->inNext, 0.42f);
    EXPECT_FLOAT_EQ(key->outPrevious, 0.18f);
    EXPECT_FLOAT_EQ(key->outNext, 0.28f);
    // An index equal to the key count gives null.
    EXPECT_EQ(track.Key(2), nullptr);
}

TEST(MorphTrack, WeightsFollowTheTcbCurveForThreeAndFourTargets)
{
    // Uneven times and mixed signs keep a swapped sign or neighbour from cancelling out. The
    // reference tangents ignore the times, so the track must not correct for uneven spacing
    // either.
    const std::vector<KeySpec> keys = {{0, 0.3f, -0.2f, 0.1f},
                                       {100, 0.0f, 0.5f, -0.3f},
                                       {250, -0.4f, 0.0f, 0.6f},
                                       {400, 0.2f, 0.1f, 0.0f},
                                       {500, 0.1f, -0.5f, -0.2f}};
    const std::vector<float> values = {1.0f, 4.0f, -2.0f, 3.0f, 7.0f};
    // The target count follows from the keys the tangents reach: four in a middle segment, from
    // the key before it to the key after it, but three at either end, where one of those is
    // absent.
    struct Case
    {
        size_t keyCount;
        float t;
        size_t segment;
        uint32_t targets;
    };
    const Case cases[] = {
        {3, 40.0f, 0, 3},                     // first segment of three keys
        {3, 190.0f, 1, 3},                    // last segment of three keys
        {4, 30.0f, 0, 3},  {4, 175.0f, 1, 4}, // a middle segment uses four targets
        {4, 300.0f, 2, 3}, {5, 260.0f, 2, 4}, {5, 480.0f, 3, 3},
    };
    for (const Case& c : cases)
    {
        // Cutting the list changes a key's role: key 2 ends the three-key track but is an inner
        // key of the longer ones.
        const std::vector<KeySpec> used(keys.begin(), keys.begin() + c.keyCount);
        GL3D_MORPHTRACK track;
        Build(track, used);
        GL3D_MORPHBLEND blend;
        ASSERT_TRUE(track.ComputeBlend(c.t, blend));
        // For three keys at t = 190 this is (190 - 100) / 150 = 0.6.
        const float u = (c.t - used[c.segment].time) / float(used[c.segment + 1].time - used[c.segment].time);
        EXPECT_EQ(blend.count, c.targets) << "keys " << c.keyCount << " t " << c.t;
        EXPECT_EQ(blend.from, c.segment);
        EXPECT_FLOAT_EQ(blend.u, u);
        EXPECT_NEAR(Blended(blend, values), Curve(used, values, c.segment, u), 1e-4f)
            << "keys " << c.keyCount << " t " << c.t;
        float sum = 0.0f;
        for (uint32_t i = 0; i < blend.count; ++i)
        {
            sum += blend.weights[i];
        }
        // Tangents are made of differences between values, so their share of the weights cancels
        // out and the sum stays 1 even when single weights are negative.
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
}

TEST(MorphTrack, TwoKeysCrossFadeLinearly)
{
    GL3D_MORPHTRACK track;
    // The extreme parameters must have no effect with just two keys: 150 lies a quarter of the way
    // from 100 to 300, which gives weights 0.75 and 0.25.
    Build(track, {{100, 0.9f, -0.7f, 0.8f}, {300, -0.5f, 0.6f, -1.0f}});
    GL3D_MORPHBLEND blend;
    ASSERT_TRUE(track.ComputeBlend(150.0f, blend));
    ASSERT_EQ(blend.count, 2u);
    EXPECT_EQ(blend.keys[0], 0u);
    EXPECT_EQ(blend.keys[1], 1u);
    EXPECT_FLOAT_EQ(blend.weights[0], 0.75f);
    EXPECT_FLOAT_EQ(blend.weights[1], 0.25f);
}

TEST(MorphTrack, SegmentEdges)
{
    GL3D_MORPHTRACK track;
    Build(track, {{100}, {200}, {300}});
    GL3D_MORPHBLEND blend;
    // Before the first key (truncated below it, or below tick 0) nothing changes.
    EXPECT_FALSE(track.ComputeBlend(99.9f, blend));
    EXPECT_FALSE(track.ComputeBlend(-20.0f, blend));
    struct Case
    {
        float t;
        uint32_t key;
    };
    // On a key, and at or past the last one, that key's target carries the whole weight.
    for (const Case& c : {Case{100.0f, 0u}, Case{200.0f, 1u}, Case{300.0f, 2u}, Case{900.0f, 2u}})
    {
        ASSERT_TRUE(track.ComputeBlend(c.t, blend)) << "t " << c.t;
        // Weights are summed per key, so the check holds whatever order the blend lists its keys
        // in and even if it includes some of weight 0.
        float weightOf[3] = {};
        for (uint32_t i = 0; i < blend.count; ++i)
        {
            weightOf[blend.keys[i]] += blend.weights[i];
        }
        for (uint32_t k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(weightOf[k], k == c.key ? 1.0f : 0.0f, 1e-6f) << "t " << c.t << " key " << k;
        }
    }
    // Half a tick past a key still lies inside the segment (t is truncated only to find it).
    ASSERT_TRUE(track.ComputeBlend(100.5f, blend));
    EXPECT_EQ(blend.from, 0u);
    EXPECT_FLOAT_EQ(blend.u, 0.005f);
    // A cycling track maps 450 back to 250 before looking for the segment.
    track.SetOutOfRange(0, 2);
    // 450 lies 150 past the last key, less than one range of 200, so it maps to 100 + 150 = 250,
    // halfway through the second segment.
    ASSERT_TRUE(track.ComputeBlend(450.0f, blend));
    EXPECT_EQ(blend.from, 1u);
    EXPECT_FLOAT_EQ(blend.u, 0.5f);
}

TEST(MorphTrack, DegenerateTracksDoNothingOrHold)
{
    GL3D_MORPHTRACK single;
    Build(single, {{0}});
    GL3D_MORPHBLEND blend;
    // One key has no segment to blend over, so there is no result even exactly on it.
    EXPECT_FALSE(single.ComputeBlend(0.0f, blend));

    // Two keys on one tick: no division, the first key holds.
    GL3D_MORPHTRACK same;
    Build(same, {{100}, {100}, {200}});
    same.SetOutOfRange(2, 4);
    ASSERT_TRUE(same.ComputeBlend(100.0f, blend));
    ASSERT_EQ(blend.count, 1u);
    EXPECT_EQ(blend.keys[0], 0u);
}

TEST(MorphTrack, TargetsResolveByNameAndBadIndicesGiveNone)
{
    GL3D_MORPHTRACK track;
    track.SetTargetCount(2);
    track.SetTargetName(0, "Box01");
    track.SetTargetName(1, "Nowhere");
    // Index 5 is outside the two targets; the name must be dropped, and the list of names asked
    // for below confirms it.
    track.SetTargetName(5, "Ignored");
    track.SetKeyCount(3);
    track.Key(0)->target = 0;
    track.Key(1)->target = 1;
    track.Key(2)->target = 7; // outside the targets
    // A made-up address is enough because the pointer is only stored and compared, and must not be
    // followed.
    auto* box = reinterpret_cast<GL3D_MESH*>(0x1000);
    std::vector<std::string> asked;
    track.Prepare(
        [&](const char* name)
        {
            asked.emplace_back(name);
            return asked.back() == "Box01" ? box : nullptr;
        });
    // Names are looked up in target order, once each, including one that no mesh answers to.
    EXPECT_EQ(asked, (std::vector<std::string>{"Box01", "Nowhere"}));
    // TargetOf takes a key index, not a target index. The null results have three causes: a name
    // that was not found, a target index out of range, and a key that does not exist.
    EXPECT_EQ(track.TargetOf(0), box);
    EXPECT_EQ(track.TargetOf(1), nullptr);
    EXPECT_EQ(track.TargetOf(2), nullptr);
    EXPECT_EQ(track.TargetOf(3), nullptr);
}

namespace
{
// A target with two base vertices at x = offset and x = offset + 1, normals along +z scaled by offset.
void FillTarget(GL3D_MESH& mesh, float offset, float radius)
{
    // Position, normal and box all grow with offset, so a blended result shows directly which mix
    // of targets produced it.
    mesh.vertexCount = 2;
    mesh.positions = {{offset, 0, 0}, {offset + 1, 0, 0}};
    mesh.normals = {{0, 0, offset}, {0, 0, offset}};
    mesh.currentBounds.minimum = {offset, 0, 0};
    mesh.currentBounds.maximum = {offset + 1, 0, 0};
    mesh.currentBounds.centre = {offset + 0.5f, 0, 0};
    // The radius is given separately and does not match the box, so a radius recomputed from the
    // box would be noticed.
    mesh.currentBounds.radius = radius;
}

// The morphing mesh: two base vertices and one extra copy of vertex 1, deformed arrays as the
// keyframer leaves them.
void FillMorphing(GL3D_MESH& mesh)
{
    // The count includes the extra vertex: indices 0 and 1 are base vertices, and index 2 copies
    // vertex 1 through extraSources.
    mesh.vertexCount = 3;
    mesh.extraVertexCount = 1;
    mesh.extraSources = {1};
    mesh.positions = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    mesh.normals = mesh.positions;
    mesh.deformedPositions.assign(3, CVector3());
    mesh.deformedNormals.assign(3, CVector3());
    // Set last, because assigning to the vectors above may move their storage. Pointing at the
    // undeformed arrays lets a test see whether Evaluate switched them.
    mesh.currentPositions = mesh.positions.data();
    mesh.currentNormals = mesh.normals.data();
}

// Two targets at offsets 0 and 4 with keys at 100 and 200. The track keeps pointers to the meshes,
// so they live in the fixture beside it.
struct MorphFixture : ::testing::Test
{
    GL3D_MESH first, second, morphing;
    GL3D_MORPHTRACK track;

    void SetUp() override
    {
        FillTarget(first, 0.0f, 1.0f);
        FillTarget(second, 4.0f, 3.0f);
        FillMorphing(morphing);
        track.SetTargetCount(2);
        track.SetTargetName(0, "first");
        track.SetTargetName(1, "second");
        track.SetKeyCount(2);
        *track.Key(0) = {100, 0, 0.7f, 0.3f, -0.2f};
        *track.Key(1) = {200, 1};
        track.Finish();
        Resolve(true);
    }

    // May be called again on a finished track; a target that no longer resolves then loses the
    // mesh found earlier.
    void Resolve(bool withSecond)
    {
        track.Prepare(
            [this, withSecond](const char* name) -> GL3D_MESH*
            {
                if (std::string(name) == "first")
                {
                    return &first;
                }
                return withSecond ? &second : nullptr;
            });
    }
};
} // namespace

TEST_F(MorphFixture, BlendsPositionsNormalsExtraVerticesAndBounds)
{
    // At 125 the weights are 0.75 and 0.25. Vertex 0 becomes 0.25 * 4 = 1, and vertex 1 becomes
    // 0.75 * 1 + 0.25 * 5 = 2.
    track.Evaluate(morphing, 125.0f);
    EXPECT_EQ(morphing.currentPositions, morphing.deformedPositions.data());
    EXPECT_EQ(morphing.currentNormals, morphing.deformedNormals.data());
    // A quarter of the way from offset 0 to offset 4.
    EXPECT_EQ(morphing.deformedPositions[0], CVector3(1, 0, 0));
    EXPECT_EQ(morphing.deformedPositions[1], CVector3(2, 0, 0));
    EXPECT_EQ(morphing.deformedNormals[0], CVector3(0, 0, 1));
    // The extra vertex follows its source.
    EXPECT_EQ(morphing.deformedPositions[2], CVector3(2, 0, 0));
    EXPECT_EQ(morphing.deformedNormals[2], CVector3(0, 0, 1));
    // The targets' current bounds are blended with the same weights as the vertices: the radius is
    // 0.75 * 1 + 0.25 * 3 = 1.5, although the box is only 1 wide.
    EXPECT_EQ(morphing.localBounds.minimum, CVector3(1, 0, 0));
    EXPECT_EQ(morphing.localBounds.maximum, CVector3(2, 0, 0));
    EXPECT_EQ(morphing.localBounds.centre, CVector3(1.5f, 0, 0));
    EXPECT_FLOAT_EQ(morphing.localBounds.radius, 1.5f);
}

TEST_F(MorphFixture, BeforeTheFirstKeyTheMeshKeepsItsGeometry)
{
    track.Evaluate(morphing, 50.0f);
    EXPECT_EQ(morphing.currentPositions, morphing.positions.data());
    // The deformed array still holds the zeros from the set-up, so nothing was written to it.
    EXPECT_EQ(morphing.deformedPositions[0], CVector3());
}

TEST_F(MorphFixture, OnlyVerticesEveryTargetHasAreBlended)
{
    // Both arrays and the count shrink together to keep the target consistent; it now has one
    // vertex while the other still has two.
    second.positions.pop_back();
    second.normals.pop_back();
    second.vertexCount = 1;
    // A marker value that must survive, since vertex 1 is not in every target.
    morphing.deformedPositions[1] = {7, 7, 7};
    track.Evaluate(morphing, 150.0f);
    EXPECT_EQ(morphing.deformedPositions[0], CVector3(2, 0, 0));
    EXPECT_EQ(morphing.deformedPositions[1], CVector3(7, 7, 7));
}

TEST_F(MorphFixture, MissingTargetsAreLeftOut)
{
    Resolve(false);
    track.Evaluate(morphing, 125.0f);
    // Only the first target remains, with its weight of 0.75.
    EXPECT_EQ(morphing.deformedPositions[1], CVector3(0.75f, 0, 0));
    // The radius is the first target's full 1.0, not 0.75 of it, unlike the positions, which
    // shrink with the remaining weight.
    EXPECT_EQ(morphing.localBounds.radius, 1.0f);

    GL3D_MORPHTRACK none;
    none.SetKeyCount(2);
    none.Key(1)->time = 10;
    none.Finish();
    // Puts the current pointers back on the undeformed arrays. The Evaluate above moved them, and
    // the last check could not hold otherwise.
    FillMorphing(morphing);
    none.Evaluate(morphing, 5.0f);
    EXPECT_EQ(morphing.currentPositions, morphing.positions.data());
}

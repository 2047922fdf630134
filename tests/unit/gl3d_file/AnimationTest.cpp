/*
 * Checks how keyframe data survives a trip through a file: each test describes a scene with the
 * gl3dw writer, has it written to bytes and loaded by the reader, then compares the nodes, tracks
 * and keys that come out. The file names a track by a four-letter tag, while the loaded node holds
 * it in a numbered slot whose meaning depends on the node's kind. Values are chosen to differ from
 * field to field, so that a swapped or shifted read shows up as a wrong number.
 */
#include "FileTestSupport.h"
#include "support/Messages.h"

#include "GL3D/KFNode.h"
#include "GL3D/Track.h"
#include "GL3D/TrackMorph.h"

#include <gtest/gtest.h>

namespace
{

// Gathers the nodes in scene order so that a test can check their count before indexing. The
// pointers are borrowed: keep the scene alive while using them.
std::vector<const GL3D_KFNODE*> Nodes(const GL3D_SCENE& scene)
{
    std::vector<const GL3D_KFNODE*> nodes;
    for (const GL3D_KFNODE* node : scene.KeyframeNodes())
    {
        nodes.push_back(node);
    }
    return nodes;
}

// Follows the next links until null and ignores keyCount, so comparing the two catches a list that
// is shorter or longer than its count says. A track without keys gives an empty vector.
std::vector<const GL3D_KFKEY*> Keys(const GL3D_KFTRACK& track)
{
    std::vector<const GL3D_KFKEY*> keys;
    for (const GL3D_KFKEY* key = track.firstKey; key; key = key->next)
    {
        keys.push_back(key);
    }
    return keys;
}

// Puts the marker into the vector's x, the plain value and the angle at once, so one helper serves
// each tag, whichever of the three its keys store. 0x2001 is the class id the reader accepts; the
// two zeros are ortBefore and ortAfter.
gl3dw::Track OneKeyTrack(const char* tag, float marker)
{
    gl3dw::Key key;
    key.vector = {marker, 0, 0};
    key.value = marker;
    key.angle = marker;
    return {tag, 0x2001, 0, 0, {key}};
}

} // namespace

TEST(GL3DFileAnimation, HeaderTimingGoesToTheSceneAndTheLastAnimationWins)
{
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Animation& first = file.AddAnimation();
    // In order: ticks per frame, timer rate, start time and end time, as the checks on the single
    // animation below confirm.
    first = {80, 25, 10, 1000, {}};
    file.AddNode(gl3dw::NodeKind::Mesh, "A", 1);
    gl3dw::Animation& second = file.AddAnimation();
    second = {160, 30, 0, 4800, {}};
    file.AddNode(gl3dw::NodeKind::Camera, "B", 2);
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ticksPerFrame, 160.0f);
    EXPECT_EQ(scene->timerRate, 30.0f);
    // The second header's zero replaces the 10 of the first; it is not taken as "not set".
    EXPECT_EQ(scene->startTime, 0u);
    EXPECT_EQ(scene->endTime, 4800u);
    // Only the timing is replaced: the nodes of both animations stay, in file order.
    const auto nodes = Nodes(*scene);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->name, "A");
    EXPECT_EQ(nodes[1]->name, "B");

    // The first header on its own arrives unchanged, so its values were lost above to the second
    // animation and not to a failed read.
    gl3dw::Scene single = SceneWithMaterial();
    single.AddAnimation() = {80, 25, 10, 1000, {}};
    const auto one = LoadScene(single);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->ticksPerFrame, 80.0f);
    EXPECT_EQ(one->timerRate, 25.0f);
    EXPECT_EQ(one->startTime, 10u);
    EXPECT_EQ(one->endTime, 1000u);
}

TEST(GL3DFileAnimation, NodeHeaderGivesIdParentAndName)
{
    gl3dw::Scene file = SceneWithMaterial();
    file.AddNode(gl3dw::NodeKind::Mesh, "Box01", 3, 1);
    file.AddNode(gl3dw::NodeKind::Ambient, "Ambient", 9, 4);
    gl3dw::Node& bare = file.AddNode(gl3dw::NodeKind::SpotLight, "", 0);
    // Without a header chunk there is no parent id to read, and the node must come out with
    // KFNODE_NO_PARENT instead of 0, which could be a real id.
    bare.writeHeader = false;
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    const auto nodes = Nodes(*scene);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->kind, static_cast<uint32_t>(KFNODE_MESH));
    EXPECT_EQ(nodes[0]->id, 3u);
    // No node in this file has id 1: the parent id is kept as written, and a parent that cannot be
    // found does not fail the load.
    EXPECT_EQ(nodes[0]->parentId, 1u);
    EXPECT_EQ(nodes[0]->name, "Box01");
    EXPECT_EQ(nodes[1]->kind, static_cast<uint32_t>(KFNODE_AMBIENT));
    EXPECT_EQ(nodes[1]->parentId, KFNODE_NO_PARENT) << "the header of an ambient node is not read";
    EXPECT_EQ(nodes[2]->kind, static_cast<uint32_t>(KFNODE_SPOT_LIGHT));
    EXPECT_EQ(nodes[2]->parentId, KFNODE_NO_PARENT);
}

TEST(GL3DFileAnimation, TrackChunksFillTheSlotsOfTheirNodeKind)
{
    struct Case
    {
        gl3dw::NodeKind kind;
        const char* tag;
        int slot; // -1: not a track of this kind, skipped
    };
    // The same tag lands in different slots by kind: COLT fills the omni, spot or ambient colour
    // slot, and on a camera it fills none. When adding a kind or a tag, add a row for a tag it
    // must skip as well.
    const Case cases[] = {
        {gl3dw::NodeKind::Camera, "POST", KFSLOT_POSITION},
        {gl3dw::NodeKind::Camera, "FOVT", KFSLOT_CAMERA_FOV},
        {gl3dw::NodeKind::Camera, "ROLT", KFSLOT_CAMERA_ROLL},
        {gl3dw::NodeKind::Camera, "COLT", -1},
        {gl3dw::NodeKind::CameraTarget, "POST", KFSLOT_POSITION},
        {gl3dw::NodeKind::CameraTarget, "FOVT", -1},
        {gl3dw::NodeKind::OmniLight, "POST", KFSLOT_POSITION},
        {gl3dw::NodeKind::OmniLight, "COLT", KFSLOT_OMNI_COLOUR},
        {gl3dw::NodeKind::LightTarget, "POST", KFSLOT_POSITION},
        {gl3dw::NodeKind::SpotLight, "POST", KFSLOT_POSITION},
        {gl3dw::NodeKind::SpotLight, "COLT", KFSLOT_SPOT_COLOUR},
        {gl3dw::NodeKind::SpotLight, "FALT", KFSLOT_SPOT_FALLOFF},
        {gl3dw::NodeKind::SpotLight, "HOTT", KFSLOT_SPOT_HOTSPOT},
        {gl3dw::NodeKind::Mesh, "POST", KFSLOT_POSITION},
        {gl3dw::NodeKind::Mesh, "SCLT", KFSLOT_MESH_SCALE},
        {gl3dw::NodeKind::Mesh, "ROTT", KFSLOT_MESH_ROTATION},
        {gl3dw::NodeKind::Mesh, "VIST", KFSLOT_MESH_VISIBILITY},
        {gl3dw::NodeKind::Mesh, "HOTT", -1},
        {gl3dw::NodeKind::Ambient, "COLT", KFSLOT_AMBIENT_COLOUR},
        {gl3dw::NodeKind::Ambient, "POST", -1},
    };
    for (const Case& c : cases)
    {
        gl3dw::Scene file = SceneWithMaterial();
        file.AddNode(c.kind, "N", 1).tracks.push_back(OneKeyTrack(c.tag, 42));
        const auto scene = LoadScene(file);
        ASSERT_TRUE(scene) << c.tag;
        const GL3D_KFNODE& node = *scene->KeyframeNodes().at(0);
        // Looks at each slot, not just the expected one, so a track stored in the wrong place or
        // in two places fails.
        for (uint32_t slot = 0; slot < KFNODE_SLOT_COUNT; ++slot)
        {
            // The slot is cast to int so that -1 equals none of them; such a row therefore expects
            // each pointer to be null, though the load itself succeeds.
            EXPECT_EQ(node.tracks[slot] != nullptr, static_cast<int>(slot) == c.slot)
                << c.tag << " slot " << slot;
        }
        if (c.slot >= 0)
        {
            const GL3D_KFTRACK& track = *node.tracks[c.slot];
            ASSERT_EQ(track.keyCount, 1u) << c.tag;
            const GL3D_KFKEY& key = *track.firstKey;
            // A key is read by one of three layouts: a vector for these tags, an axis and angle
            // for ROTT, a single float for the rest. The marker 42 is looked for in the field that
            // belongs to the tag.
            const bool vector =
                std::string(c.tag) == "POST" || std::string(c.tag) == "SCLT" || std::string(c.tag) == "COLT";
            const float read = std::string(c.tag) == "ROTT" ? key.angle
                               : vector                     ? key.vectorValue.x
                                                            : key.floatValue;
            EXPECT_EQ(read, 42.0f) << c.tag << " keys read with the layout of their slot";
        }
    }
}

TEST(GL3DFileAnimation, KeysOfEachKindRoundTrip)
{
    gl3dw::Key v;
    // A negative time checks that the key's time keeps its sign.
    v.time = -160;
    v.easeTo = 0.25f;
    v.easeFrom = 0.5f;
    v.vector = {1, 2, 3};
    v.vectorIn = {4, 5, 6};
    v.vectorOut = {7, 8, 9};
    gl3dw::Key v2 = v;
    v2.time = 320;
    gl3dw::Key f;
    f.time = 10;
    f.value = 0.5f;
    f.valueIn = -1;
    f.valueOut = 2;
    gl3dw::Key r;
    r.time = 20;
    r.angle = 12.5f;
    r.axis = {0, 0, 1};
    // Components are given as x, y, z, w: the checks below expect x 0.1, z 0.3 and w 0.9.
    r.rotation = {0.1f, 0.2f, 0.3f, 0.9f};
    r.rotationOut = {0.4f, 0.5f, 0.6f, 0.7f};
    // The mirror image of rotationOut: if the reader swapped the two, x and w would both come out
    // wrong (0.7 and 0.4 for 0.4 and 0.7).
    r.rotationIn = {0.7f, 0.6f, 0.5f, 0.4f};
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Node& node = file.AddNode(gl3dw::NodeKind::Mesh, "M", 1);
    node.tracks.push_back({"POST", 0x2001, 2, 4, {v, v2}});
    node.tracks.push_back({"VIST", 0x2001, 0, 0, {f}});
    node.tracks.push_back({"ROTT", 0x2001, 0, 0, {r}});
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    const GL3D_KFNODE& n = *scene->KeyframeNodes().at(0);

    const GL3D_KFTRACK& position = *n.tracks[KFSLOT_POSITION];
    EXPECT_EQ(position.ortBefore, 2);
    EXPECT_EQ(position.ortAfter, 4);
    EXPECT_EQ(position.keyCount, 2u);
    // The track's firstTime is unsigned while the key's time is signed, so -160 is held here as
    // 4294967136 (2^32 - 160). Cast it back before comparing it with key times.
    EXPECT_EQ(position.firstTime, static_cast<uint32_t>(-160));
    EXPECT_EQ(position.lastTime, 320u);
    const auto keys = Keys(position);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->time, -160);
    EXPECT_EQ(keys[0]->easeTo, 0.25f);
    EXPECT_EQ(keys[0]->easeFrom, 0.5f);
    EXPECT_EQ(keys[0]->vectorValue, CVector3(1, 2, 3));
    EXPECT_EQ(keys[0]->vectorIn, CVector3(4, 5, 6));
    EXPECT_EQ(keys[0]->vectorOut, CVector3(7, 8, 9));
    // The list is linked both ways; Keys() follows only the next pointers, so the back link is
    // checked apart.
    EXPECT_EQ(keys[1]->previous, keys[0]);

    const GL3D_KFKEY& fk = *n.tracks[KFSLOT_MESH_VISIBILITY]->firstKey;
    EXPECT_EQ(fk.time, 10);
    EXPECT_EQ(fk.floatValue, 0.5f);
    EXPECT_EQ(fk.floatIn, -1.0f);
    EXPECT_EQ(fk.floatOut, 2.0f);

    const GL3D_KFKEY& rk = *n.tracks[KFSLOT_MESH_ROTATION]->firstKey;
    EXPECT_EQ(rk.angle, 12.5f);
    EXPECT_EQ(rk.axis, CVector3(0, 0, 1));
    EXPECT_EQ(rk.rotationValue.w, 0.9f);
    EXPECT_EQ(rk.rotationValue.x, 0.1f);
    EXPECT_EQ(rk.rotationValue.z, 0.3f);
    EXPECT_EQ(rk.rotationOut.w, 0.7f);
    EXPECT_EQ(rk.rotationOut.x, 0.4f);
    EXPECT_EQ(rk.rotationIn.w, 0.4f);
    EXPECT_EQ(rk.rotationIn.x, 0.7f);
}

TEST(GL3DFileAnimation, EmptyTrackKeepsNoKeysAndASecondTrackReplacesTheFirst)
{
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Node& node = file.AddNode(gl3dw::NodeKind::Camera, "C", 1);
    node.tracks.push_back(OneKeyTrack("FOVT", 1));
    node.tracks.push_back(OneKeyTrack("FOVT", 2));
    // A track chunk with no keys still fills its slot: the track exists with a count of 0, unlike
    // the null pointer of a slot that had no chunk.
    node.tracks.push_back({"ROLT", 0x2001, 0, 0, {}});
    // A chunk with an unknown tag inside a node must be passed over without failing the load.
    node.extraChunks.push_back({"ZZZZ", {0, 0, 0}});
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    const GL3D_KFNODE& n = *scene->KeyframeNodes().at(0);
    EXPECT_EQ(n.tracks[KFSLOT_CAMERA_FOV]->firstKey->floatValue, 2.0f);
    const GL3D_KFTRACK& roll = *n.tracks[KFSLOT_CAMERA_ROLL];
    EXPECT_EQ(roll.keyCount, 0u);
    EXPECT_EQ(roll.firstKey, nullptr);
}

TEST(GL3DFileAnimation, TrackClassIdMustBeTcb)
{
    // Has to exist before the load: while it lives, an error returns to the test instead of ending
    // the process.
    LogRecorder log;
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Track track = OneKeyTrack("POST", 1);
    // The class id is the one thing wrong with this track, and it costs the whole scene, not just
    // the track.
    track.classId = 0x2002;
    file.AddNode(gl3dw::NodeKind::Mesh, "M", 1).tracks.push_back(track);
    EXPECT_EQ(LoadScene(file), nullptr);
    EXPECT_THAT(OnlyError(log),
                support::SaysFirst("GL3D_File::ReadKFTrack(test.kvf)::ClassID != TCBCONTROL_CLASS_ID"));
}

TEST(GL3DFileAnimation, MorphTrackRoundTrips)
{
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Node& node = file.AddNode(gl3dw::NodeKind::Mesh, "M", 1);
    // Before and after modes, target names, then keys as time, target, tension, continuity, bias.
    // The first key's target 1 is an index into the names, here "TargetB".
    node.morph =
        gl3dw::MorphTrack{2, 4, {"TargetA", "TargetB"}, {{0, 1, 0.5f, -0.5f, 0.25f}, {320, 0, 0, 0, 1}}};
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    const GL3D_MORPHTRACK* morph = scene->KeyframeNodes().at(0)->morph;
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->ortBefore, 2);
    EXPECT_EQ(morph->ortAfter, 4);
    EXPECT_EQ(morph->targetCount, 2u);
    EXPECT_EQ(morph->targetNames, (std::vector<std::string>{"TargetA", "TargetB"}));
    // Stops the test here on a wrong count, as the lines below index the key array, which is not a
    // linked list like that of the other tracks.
    ASSERT_EQ(morph->keyCount, 2u);
    EXPECT_EQ(morph->keys[0].target, 1u);
    EXPECT_EQ(morph->keys[0].tension, 0.5f);
    EXPECT_EQ(morph->keys[0].continuity, -0.5f);
    EXPECT_EQ(morph->keys[0].bias, 0.25f);
    EXPECT_EQ(morph->keys[1].time, 320u);
    EXPECT_EQ(morph->firstTime, 0u);
    EXPECT_EQ(morph->lastTime, 320u);
}

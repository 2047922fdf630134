/*
 * Checks what the keyframer does with tracks: which survive loading, which values reach the
 * objects, and what each Evaluate recomputes. One shared scene mixes single-key tracks with a few
 * that change. Load applies single-key values and drops most of those tracks, so later frames must
 * leave the values in place. The last tests cover a scene without nodes and the updates passed on
 * to animated materials.
 */
#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "unit/gl3d_scene/SceneFixture.h"

#include <gtest/gtest.h>

using fixture::FloatTrack;
using fixture::VectorTrack;
using gl3dw::NodeKind;

namespace
{
GL3D_MESH* Mesh(GL3D_SCENE& scene, const char* name)
{
    return scene.FindMesh(name);
}

// The kind is needed besides the name because a camera and its target are separate nodes that are
// both called Cam.
GL3D_KFNODE* NodeOf(GL3D_SCENE& scene, const char* name, uint32_t kind)
{
    for (GL3D_KFNODE* node : scene.KeyframeNodes())
        if (node->name == name && node->kind == kind)
            return node;
    return nullptr;
}

// Objects whose tracks hold one key each, next to a few that really move.
gl3dw::Scene ConstantsFile()
{
    gl3dw::Scene file = fixture::WithMaterial();
    fixture::AddTriangle(file, "Statue");
    fixture::AddTriangle(file, "Blinker");
    file.AddCamera("Cam");
    file.AddLight("Bulb");
    gl3dw::Light& spot = file.AddLight("Spot");
    spot.flags = gl3dw::LIGHT_ON | gl3dw::LIGHT_SPOT;
    // These come from the light itself. The hotspot track below would give 25 at tick 50, so the
    // two sources can be told apart.
    spot.hotspot = 30;
    spot.falloff = 45;
    gl3dw::Animation& anim = file.AddAnimation();
    anim.start = 0;
    anim.end = 100;
    file.AddNode(NodeKind::Mesh, "Statue", 0).tracks = {VectorTrack("POST", {{0, {3, 3, 3}}}),
                                                        VectorTrack("SCLT", {{0, {2, 2, 2}}}),
                                                        fixture::RotationKey({0, 0, 0, 1})};
    // The visibility keys lie outside 0 to 1 on purpose, to exercise clamping at both ends.
    file.AddNode(NodeKind::Mesh, "Blinker", 1).tracks = {VectorTrack("POST", {{0, {0, 0, 7}}}),
                                                         FloatTrack("VIST", {{0, 1.3f}, {100, -0.2f}})};
    file.AddNode(NodeKind::Camera, "Cam", 2).tracks = {VectorTrack("POST", {{0, {0, 0, -50}}}),
                                                       FloatTrack("FOVT", {{0, 1.25f}}),
                                                       FloatTrack("ROLT", {{0, 0.0f}, {100, 1.0f}})};
    file.AddNode(NodeKind::CameraTarget, "Cam", 3).tracks = {VectorTrack("POST", {{0, {0, 0, 9}}})};
    file.AddNode(NodeKind::OmniLight, "Bulb", 4).tracks = {VectorTrack("POST", {{0, {1, 1, 1}}}),
                                                           VectorTrack("COLT", {{0, {0.5f, 0.25f, 1}}})};
    file.AddNode(NodeKind::SpotLight, "Spot", 5).tracks = {
        VectorTrack("POST", {{0, {0, 10, 0}}}), VectorTrack("COLT", {{0, {0, 0, 0}}, {100, {1, 1, 0}}}),
        FloatTrack("FALT", {{0, 20}, {100, 60}}), FloatTrack("HOTT", {{0, 10}, {100, 40}})};
    file.AddNode(NodeKind::Ambient, "", 6).tracks = {VectorTrack("COLT", {{0, {0.1f, 0.2f, 0.3f}}})};
    return file;
}
} // namespace

TEST(ConstantTracksTest, SingleKeyTracksAreAppliedOnceThenDropped)
{
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, ConstantsFile()), 1);

    // Each of its tracks has one key, so nothing is left to evaluate: the node is static and no
    // longer active.
    GL3D_KFNODE* statue = NodeOf(scene, "Statue", KFNODE_MESH);
    EXPECT_EQ(statue->Track(KFSLOT_POSITION), nullptr);
    EXPECT_EQ(statue->Track(KFSLOT_MESH_SCALE), nullptr);
    EXPECT_EQ(statue->Track(KFSLOT_MESH_ROTATION), nullptr);
    EXPECT_EQ(statue->isStatic, 1u);
    EXPECT_EQ(statue->active, 0u);

    GL3D_KFNODE* blinker = NodeOf(scene, "Blinker", KFNODE_MESH);
    // The two flags are independent. A fixed position makes the matrix static, while the
    // visibility track keeps the node active.
    EXPECT_EQ(blinker->isStatic, 1u);
    EXPECT_EQ(blinker->active, 1u);
    EXPECT_NE(blinker->Track(KFSLOT_MESH_VISIBILITY), nullptr);

    GL3D_KFNODE* cam = NodeOf(scene, "Cam", KFNODE_CAMERA);
    EXPECT_NE(cam->Track(KFSLOT_POSITION), nullptr); // positions are always kept
    EXPECT_EQ(cam->Track(KFSLOT_CAMERA_FOV), nullptr);
    EXPECT_NE(cam->Track(KFSLOT_CAMERA_ROLL), nullptr);
    EXPECT_NE(NodeOf(scene, "Cam", KFNODE_CAMERA_TARGET)->Track(KFSLOT_POSITION), nullptr);
    GL3D_KFNODE* bulb = NodeOf(scene, "Bulb", KFNODE_OMNI_LIGHT);
    EXPECT_NE(bulb->Track(KFSLOT_POSITION), nullptr);
    EXPECT_EQ(bulb->Track(KFSLOT_OMNI_COLOUR), nullptr);
    GL3D_KFNODE* ambient = NodeOf(scene, "", KFNODE_AMBIENT);
    EXPECT_EQ(ambient->Track(KFSLOT_AMBIENT_COLOUR), nullptr);
    EXPECT_EQ(ambient->active, 0u);
    // Evaluate has not run yet, so these values can only have been applied during loading, before
    // the track was dropped.
    EXPECT_EQ(scene.ambient[0], 0.1f);
    EXPECT_EQ(scene.ambient[1], 0.2f);
    EXPECT_EQ(scene.ambient[2], 0.3f);
}

TEST(ConstantTracksTest, StaticMeshesKeepTheMatrixOfTheStartTime)
{
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, ConstantsFile()), 1);
    GL3D_MESH* statue = Mesh(scene, "Statue");
    CMatrix4 expected = CMatrix4::Identity();
    // Scale 2 fills the diagonal and position 3 the translation; the scale does not multiply the
    // position.
    expected[0] = expected[5] = expected[10] = 2;
    expected[12] = expected[13] = expected[14] = 3;
    EXPECT_EQ(statue->nodeMatrix, expected);

    // Moving a static mesh by hand does not reach its matrix: it is never rebuilt.
    statue->position = CVector3(9, 9, 9);
    // Blinker is still evaluated for its visibility, and even so its matrix must keep the z of 7
    // from its track.
    Mesh(scene, "Blinker")->position = CVector3(9, 9, 9);
    for (float t : {30.0f, 70.0f})
    {
        scene.Evaluate(t);
        EXPECT_EQ(statue->nodeMatrix, expected);
        EXPECT_EQ(Mesh(scene, "Blinker")->nodeMatrix[14], 7.0f);
    }
}

TEST(ConstantTracksTest, VisibilityIsEvaluatedEveryFrameAndClamped)
{
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, ConstantsFile()), 1);
    GL3D_MESH* blinker = Mesh(scene, "Blinker");
    struct Case
    {
        float time;
        float visibility;
    };
    // Halfway between 1.3 and -0.2 is 0.55, so the raw values are interpolated and only the result
    // is clamped. Clamping the keys first would give 0.5.
    for (const Case c : {Case{0, 1.0f}, Case{50, 0.55f}, Case{100, 0.0f}})
    {
        scene.Evaluate(c.time);
        EXPECT_NEAR(blinker->visibility, c.visibility, 1e-6f) << c.time;
    }
}

TEST(ConstantTracksTest, CamerasAndLightsFollowTheirTracksAndDroppedValuesStay)
{
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, ConstantsFile()), 1);
    scene.Evaluate(50.0f);
    GL3D_CAMERA* cam = scene.FindCamera("Cam");
    // The track for this was dropped at load, so the value has to survive Evaluate untouched.
    EXPECT_EQ(cam->fov, 1.25f);
    EXPECT_FLOAT_EQ(cam->roll, 0.5f);
    EXPECT_EQ(cam->position, CVector3(0, 0, -50));
    // The aim point comes from the separate target node, not from the camera's own node.
    EXPECT_EQ(cam->target, CVector3(0, 0, 9));

    GL3D_LIGHT* bulb = scene.FindLight("Bulb");
    EXPECT_EQ(bulb->colour[0], 0.5f);
    EXPECT_EQ(bulb->colour[1], 0.25f);
    EXPECT_EQ(bulb->colour[2], 1.0f);
    // The colour track carries three components; the fourth stays at 1.
    EXPECT_EQ(bulb->colour[3], 1.0f);
    EXPECT_EQ(bulb->position, CVector3(1, 1, 1));

    GL3D_LIGHT* spot = scene.FindLight("Spot");
    EXPECT_FLOAT_EQ(spot->colour[0], 0.5f);
    EXPECT_FLOAT_EQ(spot->colour[2], 0.0f);
    // Halfway between the keys 20 and 60. This track does reach the light, unlike the hotspot one.
    EXPECT_FLOAT_EQ(spot->falloff, 40.0f);
    EXPECT_EQ(spot->hotspot, 30.0f); // the hotspot track never reaches the light
    EXPECT_EQ(spot->position, CVector3(0, 10, 0));
}

TEST(KeyframerTest, ASceneWithoutNodesOnlyResetsTheMeshes)
{
    gl3dw::Scene file = fixture::WithMaterial();
    gl3dw::Mesh& box = fixture::AddTriangle(file, "Box");
    // The file matrix has rows of three, so index 9 starts its fourth row. The mesh matrix has
    // rows of four, which puts the same value at index 12.
    box.local.m[9] = 4; // translation row
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file), 1);
    GL3D_MESH* mesh = Mesh(scene, "Box");
    // Both pointers are set wrong before Evaluate, so the checks below prove that it resets them
    // and not that loading left them right.
    mesh->currentMatrix = &mesh->worldMatrix;
    mesh->currentPositions = nullptr;
    scene.Evaluate(10.0f);
    EXPECT_EQ(mesh->currentMatrix, &mesh->nodeMatrix);
    EXPECT_EQ(mesh->currentPositions, mesh->positions.data());
    EXPECT_EQ(mesh->nodeMatrix[12], 4.0f);
}

namespace
{
// A material that records the updates it receives.
class RecordingMaterial : public GL3D_MATERIAL
{
public:
    // Adds one entry to each list per call, so equal indexes belong to the same update and the
    // list size counts the calls.
    void Update(float timeInFrames, float framesStepped) override
    {
        frames.push_back(timeInFrames);
        steps.push_back(framesStepped);
    }
    std::vector<float> frames;
    std::vector<float> steps;
};
} // namespace

TEST(KeyframerTest, AnimatedMaterialsAreUpdatedInFramesWithTheLastStep)
{
    GL3D_SCENE scene;
    // The scene takes ownership below. The raw pointers stay usable because only the owning
    // pointer moves, not the object, and the scene lives to the end of the test.
    RecordingMaterial* animated = new RecordingMaterial;
    animated->animated = 1;
    RecordingMaterial* still = new RecordingMaterial;
    scene.Add(std::unique_ptr<GL3D_MATERIAL>(animated));
    scene.Add(std::unique_ptr<GL3D_MATERIAL>(still));
    // 200 ticks at 80 ticks per frame are 2.5 frames. The step is already in frames, so 1.5 is
    // passed on undivided.
    scene.ticksPerFrame = 80.0f;
    scene.lastStep = 1.5f;
    scene.Evaluate(200.0f);
    EXPECT_EQ(animated->frames, std::vector<float>{2.5f});
    EXPECT_EQ(animated->steps, std::vector<float>{1.5f});
    // A material that is not marked as animated receives no call at all.
    EXPECT_TRUE(still->frames.empty());
}

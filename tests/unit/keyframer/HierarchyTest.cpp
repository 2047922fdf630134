/*
 * Checks how keyframe nodes are linked into a tree at load time and how Evaluate carries parent
 * transforms down it. Scene files are built in memory, with each node naming its parent by id, and
 * loaded through the fixture. Transforms reach meshes as matrices, and cameras and lights as
 * positions. The order of nodes in the file matters for chains deeper than one parent, and some
 * unsupported or broken trees end the program during loading.
 */
#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Mesh.h"
#include "unit/gl3d_scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using fixture::FloatTrack;
using fixture::VectorTrack;
using gl3dw::NodeKind;

namespace
{
// Sine and cosine of 45 degrees. As the z and w parts of a quaternion they make a 90 degree turn
// about z.
constexpr float HALF_SQRT2 = 0.70710678f;

void ExpectPoint(const CVector3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
}

// The translation sits in elements 12 to 14; the rows before it hold the turned axes, with x in 0
// to 2 and y in 4 to 6.
void ExpectTranslation(const CMatrix4& m, float x, float y, float z)
{
    ExpectPoint(CVector3(m[12], m[13], m[14]), x, y, z);
}

GL3D_MESH* Mesh(GL3D_SCENE& scene, const char* name)
{
    return scene.FindMesh(name);
}

// Returns the first node with this name, or null if there is none; names are unique among the
// nodes of the scenes here.
GL3D_KFNODE* NodeOf(GL3D_SCENE& scene, const char* name)
{
    for (GL3D_KFNODE* node : scene.KeyframeNodes())
        if (node->name == name)
            return node;
    return nullptr;
}

// Root moves from x 10 to x 20 over ticks 0..100. Mid sits 5 up from it, turned a quarter turn
// about z; Leaf sits 1 along Mid's x axis. The camera hangs 5 behind Root; a lamp and a mesh hang
// from the camera.
gl3dw::Scene HierarchyFile()
{
    gl3dw::Scene file = fixture::WithMaterial();
    for (const char* name : {"Root", "Mid", "Leaf", "Hanger"})
        fixture::AddTriangle(file, name);
    file.AddCamera("Cam");
    file.AddLight("Lamp");
    gl3dw::Animation& anim = file.AddAnimation();
    anim.start = 0;
    anim.end = 100;
    // The number after the name is the node's id, and a further number is its parent's id. Without
    // one the node is a root.
    file.AddNode(NodeKind::Mesh, "Root", 0).tracks = {
        VectorTrack("POST", {{0, {10, 0, 0}}, {100, {20, 0, 0}}})};
    file.AddNode(NodeKind::Mesh, "Mid", 1, 0).tracks = {
        VectorTrack("POST", {{0, {0, 5, 0}}, {100, {0, 5, 0}}}),
        fixture::RotationKey({0, 0, HALF_SQRT2, HALF_SQRT2})};
    file.AddNode(NodeKind::Mesh, "Leaf", 2, 1).tracks = {
        VectorTrack("POST", {{0, {1, 0, 0}}, {100, {1, 0, 0}}})};
    file.AddNode(NodeKind::Camera, "Cam", 3, 0).tracks = {
        VectorTrack("POST", {{0, {0, 0, -5}}, {100, {0, 0, -5}}}), FloatTrack("FOVT", {{0, 1.0f}})};
    // Parent 3 is the camera node, so the lamp is two levels below Root.
    file.AddNode(NodeKind::OmniLight, "Lamp", 4, 3).tracks = {
        VectorTrack("POST", {{0, {1, 2, 3}}, {100, {1, 2, 3}}})};
    file.AddNode(NodeKind::Mesh, "Hanger", 5, 3).tracks = {
        VectorTrack("POST", {{0, {0, 0, 0}}, {100, {0, 0, 0}}})};
    return file;
}
} // namespace

TEST(HierarchyTest, ParentsPassTheirTransformsDownThreeLevelsAndToCamerasAndLights)
{
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, HierarchyFile()), 1);
    GL3D_CAMERA* cam = scene.FindCamera("Cam");
    GL3D_LIGHT* lamp = scene.FindLight("Lamp");

    // Evaluating the same time twice must give the same result; a parent transform multiplied onto
    // the previous result would drift in the second round.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        scene.Evaluate(50.0f);
        const CMatrix4& root = *Mesh(scene, "Root")->currentMatrix;
        // A node without a parent is drawn with its own matrix. One with a parent uses
        // worldMatrix, where the combined result is kept apart from nodeMatrix.
        EXPECT_EQ(&root, &Mesh(scene, "Root")->nodeMatrix);
        ExpectTranslation(root, 15, 0, 0);

        const CMatrix4& mid = *Mesh(scene, "Mid")->currentMatrix;
        EXPECT_EQ(&mid, &Mesh(scene, "Mid")->worldMatrix);
        ExpectTranslation(mid, 15, 5, 0);
        // After the quarter turn Mid's x axis points along world y, and its y axis along world -x.
        ExpectPoint(CVector3(mid[0], mid[1], mid[2]), 0, 1, 0);
        ExpectPoint(CVector3(mid[4], mid[5], mid[6]), -1, 0, 0);

        const CMatrix4& leaf = *Mesh(scene, "Leaf")->currentMatrix;
        // Leaf's offset of 1 follows Mid's turned x axis, so it raises y from 5 to 6 instead of
        // adding to x.
        ExpectTranslation(leaf, 15, 6, 0);
        ExpectPoint(CVector3(leaf[0], leaf[1], leaf[2]), 0, 1, 0);

        ExpectPoint(cam->position, 15, 0, -5);
        // The camera is at (15, 0, -5), and adding the lamp's own (1, 2, 3) gives (16, 2, -2).
        ExpectPoint(lamp->position, 16, 2, -2);
        ExpectTranslation(*Mesh(scene, "Hanger")->currentMatrix, 15, 0, -5);
    }

    scene.Evaluate(25.0f);
    // Position tracks ease between their keys, so a quarter of the time is not a quarter of the
    // way; at the midpoint above the two agree.
    const float x = 10 + 10 * fixture::Hermite(0.25f);
    ExpectTranslation(*Mesh(scene, "Leaf")->currentMatrix, x, 6, 0);
    ExpectPoint(lamp->position, x + 1, 2, -2);
}

TEST(HierarchyTest, AChildOfAChildListedBeforeItsParentMissesTheGrandparent)
{
    gl3dw::Scene file = fixture::WithMaterial();
    for (const char* name : {"Grand", "Parent", "Child"})
        fixture::AddTriangle(file, name);
    file.AddAnimation().end = 100;
    // Listed child first, against the order of the tree. When Child is combined, Parent still
    // holds only its own (0, 10, 0), so Child ends at (0, 10, 1) without Grand's 100. Parent is
    // combined with Grand afterwards and does get it.
    file.AddNode(NodeKind::Mesh, "Child", 2, 1).tracks = {
        VectorTrack("POST", {{0, {0, 0, 1}}, {100, {0, 0, 1}}})};
    file.AddNode(NodeKind::Mesh, "Parent", 1, 0).tracks = {
        VectorTrack("POST", {{0, {0, 10, 0}}, {100, {0, 10, 0}}})};
    file.AddNode(NodeKind::Mesh, "Grand", 0).tracks = {
        VectorTrack("POST", {{0, {100, 0, 0}}, {100, {100, 0, 0}}})};
    // No node has id 42. The node still loads and finds its mesh, and behaves like a root.
    file.AddNode(NodeKind::Mesh, "Orphan", 7, 42);
    fixture::AddTriangle(file, "Orphan");

    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file), 1);
    scene.Evaluate(10.0f);
    ExpectTranslation(*Mesh(scene, "Parent")->currentMatrix, 100, 10, 0);
    ExpectTranslation(*Mesh(scene, "Child")->currentMatrix, 0, 10, 1);
    EXPECT_EQ(NodeOf(scene, "Grand")->firstChild, NodeOf(scene, "Parent"));
    EXPECT_EQ(NodeOf(scene, "Orphan")->object, Mesh(scene, "Orphan"));
    EXPECT_EQ(Mesh(scene, "Orphan")->currentMatrix, &Mesh(scene, "Orphan")->nodeMatrix);
}

TEST(HierarchyTest, SiblingsAreChainedInListOrder)
{
    gl3dw::Scene file = fixture::WithMaterial();
    for (const char* name : {"P", "A", "B", "C"})
        fixture::AddTriangle(file, name);
    file.AddAnimation().end = 100;
    file.AddNode(NodeKind::Mesh, "P", 0);
    file.AddNode(NodeKind::Mesh, "A", 1, 0);
    file.AddNode(NodeKind::Mesh, "B", 2, 0);
    file.AddNode(NodeKind::Mesh, "C", 3, 0);
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file), 1);
    GL3D_KFNODE* p = NodeOf(scene, "P");
    ASSERT_EQ(p->firstChild, NodeOf(scene, "A"));
    ASSERT_EQ(p->firstChild->nextSibling, NodeOf(scene, "B"));
    ASSERT_EQ(p->firstChild->nextSibling->nextSibling, NodeOf(scene, "C"));
    // The chain of siblings ends in null, which is what stops a walk over the children.
    EXPECT_EQ(NodeOf(scene, "C")->nextSibling, nullptr);
}

using HierarchyDeathTest = testing::Test;

TEST_F(HierarchyDeathTest, TargetsWithChildrenAndNodesWithoutObjectsEndTheProgram)
{
    // This style runs each death test in a freshly started copy of the test program instead of
    // continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        NodeKind parentKind;
        const char* message;
    };
    // The messages are matched as regular expressions, so the parentheses are escaped.
    const Case cases[] = {
        {NodeKind::CameraTarget,
         "GL3D_SCENE::UpdateHierarchy\\(\\) -> Hierarchy for Camera target not implemented"},
        {NodeKind::LightTarget,
         "GL3D_SCENE::UpdateHierarchy\\(\\) -> Hierarchy for Light target not implemented"},
    };
    for (const Case& c : cases)
    {
        gl3dw::Scene file = fixture::WithMaterial();
        fixture::AddTriangle(file, "Box");
        // Camera and light share the name Eye, so either kind of target node finds its object and
        // loading gets as far as the hierarchy check.
        file.AddCamera("Eye");
        gl3dw::Light& spot = file.AddLight("Eye");
        spot.flags = gl3dw::LIGHT_ON | gl3dw::LIGHT_SPOT;
        file.AddAnimation().end = 100;
        file.AddNode(c.parentKind, "Eye", 0);
        file.AddNode(NodeKind::Mesh, "Box", 1, 0);
        GL3D_SCENE scene;
        // Load runs in a child process, so its exit does not stop the loop.
        EXPECT_EXIT(fixture::Load(scene, file), testing::ExitedWithCode(255), c.message);
    }

    // The node names a mesh the file does not contain, which fails while nodes are matched with
    // objects.
    gl3dw::Scene file = fixture::WithMaterial();
    file.AddAnimation().end = 100;
    file.AddNode(NodeKind::Mesh, "Nobody", 0);
    GL3D_SCENE scene;
    EXPECT_EXIT(fixture::Load(scene, file), testing::ExitedWithCode(255),
                "GL3D_SCENE::PrepareKeyframer\\(\\)::Can't find object Nobody");
}

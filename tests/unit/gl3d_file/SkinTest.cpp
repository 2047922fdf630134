/*
 * Loads a skinned mesh and checks its bone hierarchy, keys and vertex weights. SkinnedScene builds
 * the input with or without stored bone-space positions, and the reader must deliver such
 * positions either way, calculating them from the vertices when the file has none. The refusal
 * cases start from the valid scene and break one index or count each.
 */
#include "FileTestSupport.h"

#include "GL3D/Mesh.h"
#include "GL3D/MeshSkeleton.h"

#include <gtest/gtest.h>

namespace
{

// Three bones: a root with two children; the second child carries keys.
gl3dw::Scene SkinnedScene(bool weightsHavePositions)
{
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Mesh& mesh = file.AddMesh("Skin");
    mesh.local.m[9] = 10; // the local matrix translates by (10, 0, 0)
    mesh.vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    mesh.faces = {{0, 1, 2, 0}};
    mesh.bones.resize(3);
    // Bone 0 keeps the writer's default parent and is expected to load as the root.
    mesh.bones[1].parent = 0;
    mesh.bones[2].parent = 0;
    mesh.bones[2].bind.m[9] = -1; // the bind matrix translates by (-1, 0, 0)
    mesh.bones[2].positionKeys = {{0, {1, 0, 0}}, {160, {2, 0, 0}}};
    mesh.bones[2].rotationKeys = {{320, {0, 0.6f, 0, 0.8f}}};
    mesh.weightsHaveBonePositions = weightsHavePositions;
    // One inner list for each bone, giving vertex, weight and position; bone 1 has no entries. The
    // stored (9, 9, 9) and (8, 8, 8) differ from what the matrices would give, so the tests can
    // tell stored positions from calculated ones.
    mesh.boneWeights = {{{0, 1.0f, {0.5f, 0.5f, 0.5f}}}, {}, {{2, 0.25f, {9, 9, 9}}, {1, 0.75f, {8, 8, 8}}}};
    return file;
}

} // namespace

TEST(GL3DFileSkin, SkeletonLinksParentsChildrenAndRoots)
{
    LogRecorder log;
    const auto scene = LoadScene(SkinnedScene(true));
    ASSERT_TRUE(scene) << OnlyError(log);
    const GL3D_MESH& mesh = OnlyMesh(*scene);
    ASSERT_TRUE(mesh.skeleton);
    const GL3D_SKELETON& skeleton = *mesh.skeleton;
    ASSERT_EQ(skeleton.bones.size(), 3u);
    const GL3D_BONE* root = skeleton.bones[0].get();
    // Roots, like parents and children, are plain pointers to objects held by the bones list, so
    // they are valid only as long as that list keeps them.
    EXPECT_EQ(skeleton.roots, std::vector<GL3D_BONE*>{skeleton.bones[0].get()});
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->childCount, 2u);
    EXPECT_EQ(root->children, (std::vector<GL3D_BONE*>{skeleton.bones[1].get(), skeleton.bones[2].get()}));
    EXPECT_EQ(skeleton.bones[2]->parent, root);
    // File element 9 lands at 12 once each row gains a fourth column, whose last entry is 1.
    EXPECT_EQ(skeleton.bones[2]->bindMatrix[12], -1.0f);
    EXPECT_EQ(skeleton.bones[2]->bindMatrix[15], 1.0f);
    ASSERT_EQ(skeleton.bones[2]->positionKeys.size(), 2u);
    EXPECT_EQ(skeleton.bones[2]->positionKeys[1].time, 160u);
    EXPECT_EQ(skeleton.bones[2]->positionKeys[1].value, CVector3(2, 0, 0));
    ASSERT_EQ(skeleton.bones[2]->rotationKeys.size(), 1u);
    EXPECT_EQ(skeleton.bones[2]->rotationKeys[0].time, 320u);
    EXPECT_EQ(skeleton.bones[2]->rotationKeys[0].value.w, 0.8f);
    EXPECT_EQ(skeleton.bones[2]->rotationKeys[0].value.y, 0.6f);
    EXPECT_TRUE(skeleton.bones[1]->positionKeys.empty());
}

TEST(GL3DFileSkin, WeightsWithBonePositionsAreTakenAsStored)
{
    const auto scene = LoadScene(SkinnedScene(true));
    ASSERT_TRUE(scene);
    const GL3D_MESH& mesh = OnlyMesh(*scene);
    EXPECT_EQ(mesh.boneSpacePositions, 1u);
    ASSERT_EQ(mesh.boneWeights.size(), 3u);
    EXPECT_TRUE(mesh.boneWeights[1].influences.empty());
    ASSERT_EQ(mesh.boneWeights[2].influences.size(), 2u);
    const GL3D_VERTEXWEIGHT& w = mesh.boneWeights[2].influences[1];
    EXPECT_EQ(w.vertex, 1u);
    // Vertex 1 has no other influence, so its weight staying at 0.75 shows that weights are not
    // scaled to add up to one.
    EXPECT_EQ(w.weight, 0.75f);
    EXPECT_EQ(w.position, CVector3(8, 8, 8));
    // The buffers for the deformed mesh already have one entry for each of the three vertices
    // after loading, normals included, although the scene sets no normals.
    EXPECT_EQ(mesh.deformedPositions, std::vector<CVector3>(3));
    EXPECT_EQ(mesh.deformedNormals, std::vector<CVector3>(3));
}

TEST(GL3DFileSkin, WeightsWithoutBonePositionsAreComputedFromTheVertices)
{
    const auto scene = LoadScene(SkinnedScene(false));
    ASSERT_TRUE(scene);
    const GL3D_MESH& mesh = OnlyMesh(*scene);
    // The flag is 1 here as well, although the file has no positions: after loading it tells that
    // they are present, not where they came from.
    EXPECT_EQ(mesh.boneSpacePositions, 1u);
    // Vertex 2 (7, 8, 9), moved by the local matrix (+10 in x) and bone 2's bind matrix (-1 in x).
    EXPECT_EQ(mesh.boneWeights[2].influences[0].position, CVector3(16, 8, 9));
    // Vertex 0 under bone 0, whose bind matrix is the identity.
    EXPECT_EQ(mesh.boneWeights[0].influences[0].position, CVector3(11, 2, 3));
}

TEST(GL3DFileSkin, BadBoneAndWeightIndicesAreRefused)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(gl3dw::Mesh&);
        const char* expected;
    };
    // With three bones and three vertices, 3 is the first index out of range. Among negative
    // parents -2 is the first one refused, as -1 marks a root.
    const Case cases[] = {
        {"parent past the bones", [](gl3dw::Mesh& m) { m.bones[1].parent = 3; },
         "has parent 3, outside its 3 bones"},
        {"parent below -1", [](gl3dw::Mesh& m) { m.bones[1].parent = -2; }, "has parent -2"},
        {"weight vertex past the vertices", [](gl3dw::Mesh& m) { m.boneWeights[2][0].vertex = 3; },
         "names vertex 3 of only 3"},
        {"weights for more bones than the skeleton", [](gl3dw::Mesh& m) { m.boneWeights.emplace_back(); },
         "weights for 4 bones but a skeleton of 3"},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        gl3dw::Scene file = SkinnedScene(true);
        c.spoil(std::get<gl3dw::Mesh>(file.objectLists[0][0]));
        EXPECT_EQ(LoadScene(file), nullptr) << c.name;
        EXPECT_NE(OnlyError(log).find(c.expected), std::string::npos) << c.name << ": " << OnlyError(log);
        // The tag is cut after "BON" so that one check fits errors from chunks whose tags start
        // alike.
        EXPECT_NE(OnlyError(log).find("GL3D_File::Load(test.kvf) -> Chunk \"BON"), std::string::npos)
            << c.name << ": " << OnlyError(log);
    }
}

/*
 * Checks meshes whose vertices are recomputed while the scene plays, by morph targets or by bones.
 * Each test builds a scene file in memory, loads it, and calls Evaluate at chosen ticks. The
 * outcome is read through currentPositions, which points either at the mesh's own positions or at
 * its deformedPositions buffer, so the tests check the pointer before the values.
 */
#include "GL3D/Mesh.h"
#include "unit/gl3d_scene/SceneFixture.h"

#include <gtest/gtest.h>

using gl3dw::NodeKind;

namespace
{
GL3D_MESH* Mesh(GL3D_SCENE& scene, const char* name)
{
    return scene.FindMesh(name);
}

const std::vector<gl3dw::Vec3> TRIANGLE_A = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
const std::vector<gl3dw::Vec3> TRIANGLE_B = {{0, 0, 4}, {6, 0, 0}, {0, 2, 8}};

// Blob morphs from target A (tick 0) to target B (tick 100).
gl3dw::Scene MorphFile()
{
    gl3dw::Scene file = fixture::WithMaterial();
    fixture::AddTriangle(file, "Blob");
    fixture::AddTriangle(file, "A").vertices = TRIANGLE_A;
    fixture::AddTriangle(file, "B").vertices = TRIANGLE_B;
    file.AddAnimation().end = 100;
    gl3dw::MorphTrack morph;
    morph.targets = {"A", "B"};
    // The second value of a key indexes targets, so tick 0 shows A and tick 100 shows B. The three
    // curve values are non-zero so that any influence on the blend would show.
    morph.keys = {{0, 0, 0.3f, 0.2f, 0.1f}, {100, 1, 0.3f, 0.2f, 0.1f}};
    file.AddNode(NodeKind::Mesh, "Blob", 0).morph = morph;
    return file;
}

// Skin has one bone that moves from the origin to x 10 over ticks 0..100; every vertex follows it.
gl3dw::Mesh& AddSkinned(gl3dw::Scene& file, const char* name)
{
    // Returns the mesh stored in the file, so the caller can still change it before loading.
    gl3dw::Mesh& skin = fixture::AddTriangle(file, name);
    gl3dw::Bone bone;
    bone.positionKeys = {{0, {0, 0, 0}}, {100, {10, 0, 0}}};
    skin.bones = {bone};
    skin.boneWeights = {{}};
    // The bone starts at the origin, so each vertex serves as its own offset from the bone. With
    // full weight, the result is the offset plus the bone's position.
    for (uint32_t v = 0; v < 3; ++v)
        skin.boneWeights[0].push_back({v, 1.0f, skin.vertices[v]});
    return skin;
}
} // namespace

TEST(DeformTest, AMorphedMeshBlendsItsTargetsAndLeavesDisplayLists)
{
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, MorphFile()), 1);
    GL3D_MESH* blob = Mesh(scene, "Blob");
    EXPECT_EQ(blob->morphing, 1);
    // A display list holds fixed geometry, so a mesh that changes each frame cannot use one;
    // target A does not change and keeps its list.
    EXPECT_EQ(blob->useDisplayList, 0);
    EXPECT_EQ(Mesh(scene, "A")->useDisplayList, 1);
    ASSERT_EQ(blob->deformedPositions.size(), 3u);

    // With two keys the targets cross-fade linearly, whatever tension, continuity and bias say.
    for (float t : {25.0f, 50.0f})
    {
        // At tick 25 the second vertex has x = 0.75 * 2 + 0.25 * 6 = 3.
        scene.Evaluate(t);
        const float u = t / 100.0f;
        ASSERT_EQ(blob->currentPositions, blob->deformedPositions.data());
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_NEAR(blob->currentPositions[v].x, (1 - u) * TRIANGLE_A[v].x + u * TRIANGLE_B[v].x, 1e-5f);
            EXPECT_NEAR(blob->currentPositions[v].y, (1 - u) * TRIANGLE_A[v].y + u * TRIANGLE_B[v].y, 1e-5f);
            EXPECT_NEAR(blob->currentPositions[v].z, (1 - u) * TRIANGLE_A[v].z + u * TRIANGLE_B[v].z, 1e-5f);
        }
    }
}

TEST(DeformTest, ASkinnedMeshFollowsItsBonesUnlessHidden)
{
    gl3dw::Scene file = fixture::WithMaterial();
    AddSkinned(file, "Skin");
    AddSkinned(file, "Hidden").hidden = true;
    file.AddAnimation().end = 100;
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file), 1);
    GL3D_MESH* skin = Mesh(scene, "Skin");
    GL3D_MESH* hidden = Mesh(scene, "Hidden");
    EXPECT_EQ(skin->useDisplayList, 0);

    scene.Evaluate(50.0f);
    ASSERT_EQ(skin->currentPositions, skin->deformedPositions.data());
    // Halfway along, the bone is at x 5 and shifts every vertex by that amount, leaving y alone.
    EXPECT_NEAR(skin->currentPositions[0].x, -1 + 5.0f, 1e-5f);
    EXPECT_NEAR(skin->currentPositions[1].x, 1 + 5.0f, 1e-5f);
    EXPECT_NEAR(skin->currentPositions[2].y, 1.0f, 1e-5f);
    // A hidden mesh is not deformed and keeps pointing at its undeformed positions.
    EXPECT_EQ(hidden->currentPositions, hidden->positions.data());

    // This flag asks for deformation despite hiding. At tick 30 the bone is at x 3, which takes
    // the first vertex from -1 to 2.
    hidden->updateHidden = 1;
    scene.Evaluate(30.0f);
    ASSERT_EQ(hidden->currentPositions, hidden->deformedPositions.data());
    EXPECT_NEAR(hidden->currentPositions[0].x, -1 + 3.0f, 1e-5f);
}

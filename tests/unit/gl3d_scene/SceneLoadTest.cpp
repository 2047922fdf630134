#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
GL3D_MESH* Mesh(GL3D_SCENE& scene, const char* name)
{
    return scene.FindMesh(name);
}
} // namespace

// Without cameras the scene makes one that frames every mesh and light: the box of the meshes'
// corners (after the animation has placed them) and the lights, seen from twice the largest radius.
TEST(SceneLoadTest, AFileWithoutCamerasGetsADefaultCameraFramingMeshesAndLights)
{
    gl3dw::Scene file = fixture::WithMaterial();
    fixture::AddTriangle(file, "Near");                // corners (-1, -1, 0) and (1, 1, 0), radius sqrt(2)
    fixture::AddTriangle(file, "Far").local.m[9] = 10; // moved 10 along x by its file matrix
    gl3dw::Mesh& big = fixture::AddTriangle(file, "Big");
    big.vertices = {{-3, 0, 0}, {3, 0, 0}, {0, 4, 0}}; // centre (0, 2, 0), radius sqrt(13)
    file.AddLight("Low").position = {0, 0, -20};
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file), 1);

    ASSERT_EQ(scene.Cameras().size(), 1u);
    GL3D_CAMERA* camera = scene.Cameras()[0];
    EXPECT_EQ(scene.currentCamera, camera);
    EXPECT_EQ(camera->name, "Default Camera");
    EXPECT_EQ(camera->fov, 1.5707964f);
    EXPECT_EQ(camera->roll, 0.0f);
    EXPECT_EQ(camera->aspect, 1.3333333f);
    EXPECT_EQ(camera->nearPlane, 10.0f);
    EXPECT_EQ(camera->farPlane, 100000.0f);
    // Box from (-3, -1, -20) to (11, 4, 0).
    EXPECT_NEAR(camera->target.x, 4.0f, 1e-5f);
    EXPECT_NEAR(camera->target.y, 1.5f, 1e-5f);
    EXPECT_NEAR(camera->target.z, -10.0f, 1e-5f);
    EXPECT_NEAR(camera->position.x, 4.0f, 1e-5f);
    EXPECT_NEAR(camera->position.z, -10.0f + 2.0f * std::sqrt(13.0f), 1e-4f);
}

TEST(SceneLoadTest, TheFirstCameraOfAFileIsCurrentWithItsAspectForced)
{
    gl3dw::Scene file = fixture::WithMaterial();
    file.AddCamera("One").fov = 1.0f;
    file.AddCamera("Two");
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file), 1);
    ASSERT_EQ(scene.Cameras().size(), 2u);
    EXPECT_EQ(scene.currentCamera, scene.Cameras()[0]);
    EXPECT_EQ(scene.Cameras()[0]->name, "One");
    EXPECT_EQ(scene.Cameras()[0]->aspect, 1.33333f);
    EXPECT_EQ(scene.Cameras()[0]->fov, 1.0f);
    EXPECT_EQ(scene.Cameras()[1]->aspect, 1.3333f);
    EXPECT_STREQ(scene.GetName(), "fixture.kvf");
}

TEST(SceneLoadTest, MeshesArePreparedAndTwoSidedOnesKeptOutOfDisplayLists)
{
    gl3dw::Scene file = fixture::WithMaterial();
    file.AddMaterial("Both sides").flags = 1;
    fixture::AddTriangle(file, "Plain").allFacesMaterial = 0;
    fixture::AddTriangle(file, "Card").allFacesMaterial = 1;
    gl3dw::Mesh& wide = fixture::AddTriangle(file, "Wide");
    wide.vertices.push_back({5, 5, 5});
    wide.faces.push_back({0, 1, 3, 0});
    file.AddDummy("Pivot");
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file), 1);

    GL3D_MESH* plain = Mesh(scene, "Plain");
    EXPECT_EQ(plain->useDisplayList, 1);
    EXPECT_EQ(Mesh(scene, "Card")->useDisplayList, 0);
    ASSERT_EQ(plain->groups.size(), 1u);
    EXPECT_EQ(plain->groups[0]->material, scene.Materials()[0]);
    // (P2 - P1) x (P1 - P0) = (-1, 2, 0) x (2, 0, 0) points down z.
    EXPECT_NEAR(plain->normals[0].z, -1.0f, 1e-6f);
    EXPECT_NEAR(plain->localBounds.radius, std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(plain->depthScratch.size(), 3u);
    EXPECT_EQ(scene.ProjectionScratch().capacity, 14u);
    EXPECT_EQ(scene.ProjectionScratch().coordinates.size(), 28u);
    EXPECT_EQ(scene.SortBuffers().capacity, 6u); // the largest mesh has 2 triangles, more than the 4 meshes
    EXPECT_TRUE(Mesh(scene, "Pivot")->groups.empty());
}

TEST(SceneLoadTest, TheDefinitionFileIsReadBeforeDisplayListsAreDecidedAndItsFailureFailsTheLoad)
{
    gl3dw::Scene file = fixture::WithMaterial();
    file.AddMaterial("Both sides").flags = 1;
    fixture::AddTriangle(file, "Card").allFacesMaterial = 1;
    fixture::AddTriangle(file, "Flag").allFacesMaterial = 1;
    fixture::WriteText("cards.def", "mesh\n{\n    meshName \"Card\"\n    dynamicMesh 0\n}\n");
    GL3D_SCENE scene;
    ASSERT_EQ(fixture::Load(scene, file, "cards.def"), 1);
    // The definition decided for Card: it stays in display lists although its material is two-sided.
    EXPECT_EQ(Mesh(scene, "Card")->useDisplayList, 1);
    EXPECT_EQ(Mesh(scene, "Card")->autoDisplayList, 0);
    EXPECT_EQ(Mesh(scene, "Flag")->useDisplayList, 0);

    GL3D_SCENE failed;
    EXPECT_EQ(fixture::Load(failed, file, "missing.def"), 0);
    EXPECT_EQ(failed.Meshes().size(), 2u);
    EXPECT_EQ(failed.SortBuffers().capacity, 0u); // nothing was prepared
}

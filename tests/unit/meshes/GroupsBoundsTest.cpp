/*
 * Checks how a mesh sorts its faces into material groups and how it measures its bounds. The
 * BuildGroups tests start from the faces of MakeStrip, set material numbers or spoil an index, and
 * then read the groups' index lists and links. The bounds test needs positions only.
 */
#include "MeshFixtures.h"

#include "GL3D/MeshSkeleton.h"

#include <cmath>

namespace
{
// Four faces over six vertices; the materials are only compared by address.
void MakeStrip(GL3D_MESH& mesh)
{
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    SetFaces(mesh, {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}, {{1, 4, 3}, 0}, {{4, 5, 3}, 0}});
}

// No object lives at these addresses, so a BuildGroups that read through a material pointer would
// break the tests.
GL3D_MATERIAL* const MATERIALS[3] = {reinterpret_cast<GL3D_MATERIAL*>(0x10),
                                     reinterpret_cast<GL3D_MATERIAL*>(0x20),
                                     reinterpret_cast<GL3D_MATERIAL*>(0x30)};

TEST(BuildGroups, GroupsFollowTheOrderOfFirstUse)
{
    GL3D_MESH mesh;
    MakeStrip(mesh);
    // Face 0 uses material 2, so that group comes first although 0 is the smaller number, and face
    // 2 joins it. The number 255 lies past the three materials and gets a group without one.
    mesh.faceMaterials = {2, 0, 2, 255};
    mesh.BuildGroups(MATERIALS, 3);
    ASSERT_EQ(mesh.groups.size(), 3u);
    const GL3D_MATGROUP& first = *mesh.groups[0];
    EXPECT_EQ(first.material, MATERIALS[2]);
    EXPECT_EQ(first.triangleCount, 2u);
    EXPECT_EQ(first.indices, (std::vector<uint16_t>{0, 1, 2, 1, 4, 3}));
    EXPECT_EQ(mesh.groups[1]->material, MATERIALS[0]);
    EXPECT_EQ(mesh.groups[1]->indices, (std::vector<uint16_t>{1, 3, 2}));
    EXPECT_EQ(mesh.groups[2]->material, nullptr);
    EXPECT_EQ(mesh.groups[2]->indices, (std::vector<uint16_t>{4, 5, 3}));
    EXPECT_EQ(first.next, mesh.groups[1].get());
    EXPECT_EQ(mesh.groups[2]->previous, mesh.groups[1].get());
    EXPECT_EQ(mesh.groups[2]->next, nullptr);
}

TEST(BuildGroups, WithoutNumbersOneUnmaterialledGroupAndNumbersPastTheListHaveNoMaterial)
{
    GL3D_MESH mesh;
    MakeStrip(mesh);
    mesh.BuildGroups(MATERIALS, 3);
    ASSERT_EQ(mesh.groups.size(), 1u);
    EXPECT_EQ(mesh.groups[0]->material, nullptr);
    EXPECT_EQ(mesh.groups[0]->triangleCount, 4u);

    // The second build on the same mesh has to replace the earlier group, leaving two and not
    // three.
    mesh.faceMaterials = {7, 7, 1, 1};
    mesh.BuildGroups(MATERIALS, 3);
    ASSERT_EQ(mesh.groups.size(), 2u);
    EXPECT_EQ(mesh.groups[0]->material, nullptr);
    EXPECT_EQ(mesh.groups[1]->material, MATERIALS[1]);
}

TEST(BuildGroups, FacesOutsideTheVerticesAreLeftOut)
{
    GL3D_MESH mesh;
    MakeStrip(mesh);
    // The vertices run from 0 to 5, so 6 is the first index out of range. The whole face is
    // dropped and the others keep their order.
    mesh.faces[1].index[2] = 6;
    mesh.BuildGroups(nullptr, 0);
    ASSERT_EQ(mesh.groups.size(), 1u);
    EXPECT_EQ(mesh.groups[0]->indices, (std::vector<uint16_t>{0, 1, 2, 1, 4, 3, 4, 5, 3}));
}

TEST(ComputeBounds, StaticMeshRadiusIsTheFarthestVertex)
{
    GL3D_MESH mesh;
    // The centre is the middle of the box, not the mean of the vertices. The radius is measured to
    // real vertices, so it is smaller than half the box diagonal, which would be sqrt(8.25).
    SetPositions(mesh, {{-1, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, -2, 1}});
    mesh.ComputeBounds();
    ExpectVector(mesh.localBounds.minimum, {-1, -2, 0});
    ExpectVector(mesh.localBounds.maximum, {3, 2, 1});
    ExpectVector(mesh.localBounds.centre, {1, 0, 0.5f});
    // Farthest from (1, 0, 0.5): (-1,0,0) and (3,0,0) at sqrt(4.25); (0,-2,1) at sqrt(5.25).
    EXPECT_NEAR(mesh.localBounds.radius, std::sqrt(5.25f), 1e-5f);
    EXPECT_EQ(mesh.currentBounds.radius, mesh.localBounds.radius);
    ExpectVector(mesh.currentBounds.centre, mesh.localBounds.centre, 0.0f);
}
} // namespace

#include "MeshFixtures.h"

#include <cmath>
#include <vector>

namespace
{
// Two triangles hinged on the edge 0-1: face A lies in the xy plane with (unnormalised) normal
// (0, 0, -1), face B in the xz plane with normal (0, 2, 0), twice A's area.
void MakeHinge(GL3D_MESH& mesh)
{
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}});
    SetFaces(mesh, {{{0, 1, 2}, 0}, {{0, 1, 3}, 0}});
}

const float S5 = std::sqrt(5.0f);

struct MaskCase
{
    const char* what;
    std::vector<uint32_t> masks; // empty: no smoothing groups
};

TEST(ComputeNormals, SharedVerticesGetTheAreaWeightedDirectionWhateverTheGroups)
{
    // The mean of a vertex's entry sums is parallel to the sum of all its face normals, so every
    // grouping gives the same directions; what differs is the path through the entry lists.
    const MaskCase cases[] = {
        {"no smoothing groups", {}},
        {"both faces in mask 0: an entry each", {0, 0}},
        {"masks 1 and 2: two entries", {1, 2}},
        {"masks 1 and 3 share a bit: one entry", {1, 3}},
        {"mask 0 after a grouped face", {4, 0}},
    };
    for (const MaskCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        GL3D_MESH mesh;
        MakeHinge(mesh);
        mesh.smoothingGroups = c.masks;
        mesh.ComputeNormals();
        ASSERT_EQ(mesh.normals.size(), 4u);
        ExpectVector(mesh.normals[0], {0, 2 / S5, -1 / S5});
        ExpectVector(mesh.normals[1], {0, 2 / S5, -1 / S5});
        ExpectVector(mesh.normals[2], {0, 0, -1});
        ExpectVector(mesh.normals[3], {0, 1, 0});
        EXPECT_EQ(mesh.currentNormals, mesh.normals.data());
    }
}

TEST(ComputeNormals, ALaterFaceJoinsTheEntryItSharesABitWith)
{
    // Three faces meet at vertex 0 with masks 1, 2 and 2: the third joins the second entry (B + C).
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    SetFaces(mesh, {{{0, 1, 2}, 0}, {{0, 1, 3}, 0}, {{0, 3, 2}, 0}});
    mesh.smoothingGroups = {1, 2, 2};
    mesh.ComputeNormals();
    // Face normals: (0,0,-1), (0,1,0), (1,0,0); the mean of A and (B + C) points along (1, 1, -1).
    const float s3 = std::sqrt(3.0f);
    ExpectVector(mesh.normals[0], {1 / s3, 1 / s3, -1 / s3});
}

TEST(ComputeNormals, ExtraVerticesCopyTheirSourceAndFeedIt)
{
    // Face B reaches vertex 0 through extra vertex 4, a copy made for another texture coordinate.
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 0}});
    SetFaces(mesh, {{{0, 1, 2}, 0}, {{4, 1, 3}, 0}});
    mesh.extraVertexCount = 1;
    mesh.extraSources = {0};
    mesh.ComputeNormals();
    ExpectVector(mesh.normals[0], {0, 2 / S5, -1 / S5});
    ExpectVector(mesh.normals[4], mesh.normals[0], 0.0f);
}

TEST(ComputeNormals, FacesOutsideTheVerticesAreSkipped)
{
    GL3D_MESH mesh;
    MakeHinge(mesh);
    mesh.faces.push_back({{0, 1, 9}, 0});
    mesh.faces.push_back({{0, 1, 3}, 0}); // an extra vertex index with no source
    mesh.faceCount = 4;
    mesh.extraVertexCount = 1;
    mesh.extraSources = {7};
    mesh.ComputeNormals();
    // Vertex 3 is now the bad extra vertex: face B no longer counts, vertex 0 sees face A alone.
    ExpectVector(mesh.normals[0], {0, 0, -1});
    ExpectVector(mesh.normals[3], {0, 0, 0});
}

TEST(ComputeNormals, NothingWithoutFaces)
{
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.ComputeNormals();
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_EQ(mesh.currentNormals, nullptr);
}
} // namespace

#include "MeshFixtures.h"

namespace
{
struct QuadCase
{
    const char* what;
    GL3D_TEXCOORD uv[4];
};

// A unit quad in the xy plane facing +z, as two triangles (0,1,2) and (0,2,3). Worked by hand for
// corner 0 of the first triangle with plain coordinates: E1 = (1,0,0), E2 = (1,1,0), du1 = du2 = 1,
// dv1 = 0, dv2 = 1; no negation (1 < 0 is false); du2 E1 - du1 E2 = (0,-1,0). Every other corner
// gives the same, and mirroring u negates both du and dv products, so the rule flips it back.
TEST(ComputeTangents, TexturedQuadGetsOneFrameAtEveryCorner)
{
    const QuadCase cases[] = {
        {"plain coordinates", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"u mirrored", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
        {"u repeated twice", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}},
    };
    for (const QuadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        GL3D_MESH mesh;
        SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        SetFaces(mesh, {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}});
        mesh.normals.assign(4, CVector3{0, 0, 1});
        mesh.texCoords.assign(c.uv, c.uv + 4);
        mesh.ComputeTangents();
        ASSERT_EQ(mesh.tangents.size(), 4u);
        EXPECT_EQ(mesh.bumpColours.size(), 4u); // room for the bump pass, made once here
        for (int v = 0; v < 4; ++v)
        {
            ExpectVector(mesh.tangents[v], {0, -1, 0});
            ExpectVector(mesh.binormals[v], {1, 0, 0}); // normal x tangent
        }
        EXPECT_EQ(mesh.hasTangents, 1);
    }
}

TEST(ComputeTangents, EdgesAreFlattenedOntoTheNormalsPlane)
{
    // Lift vertex 2 out of the plane: with the normals still +z the tangents stay in the xy plane.
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 4}, {0, 1, 0}});
    SetFaces(mesh, {{{0, 1, 2}, 0}});
    mesh.normals.assign(4, CVector3{0, 0, 1});
    mesh.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.ComputeTangents();
    ExpectVector(mesh.tangents[0], {0, -1, 0});
    ExpectVector(mesh.tangents[3], {0, 0, 0}); // untouched vertex: zero stays zero
    ExpectVector(mesh.binormals[3], {0, 0, 0});
}

TEST(ComputeTangents, NothingWithoutTextureCoordinates)
{
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    SetFaces(mesh, {{{0, 1, 2}, 0}});
    mesh.normals.assign(3, CVector3{0, 0, 1});
    mesh.ComputeTangents();
    EXPECT_TRUE(mesh.tangents.empty());
    EXPECT_EQ(mesh.hasTangents, 0);
}
} // namespace

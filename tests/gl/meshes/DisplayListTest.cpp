#include "GL3D/Mesh.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace
{
using support::ReadPixel;
using support::Rgb;

constexpr int SIZE = 64;

// How many pixels of the window are not black.
int LitPixels()
{
    return support::Screenshot(SIZE, SIZE).Differing({0, 0, 0}).count;
}

// Two triangles: a red one over the left half of the window and a green one over the right half,
// each in a material group of its own.
void MakeTwoHalves(GL3D_MESH& mesh)
{
    mesh.positions = {{0, 0, 0}, {0.5f, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh.vertexCount = 6;
    mesh.colours.resize(6);
    for (int v = 0; v < 3; ++v)
        mesh.colours[v] = {{1, 0, 0, 1}};
    for (int v = 3; v < 6; ++v)
        mesh.colours[v] = {{0, 1, 0, 1}};
    mesh.faces = {{{0, 1, 2}, 0}, {{3, 4, 5}, 0}};
    mesh.faceCount = 2;
    mesh.faceMaterials = {0, 1};
    GL3D_MATERIAL* const materials[2] = {nullptr, nullptr};
    mesh.BuildGroups(materials, 2);
    mesh.ComputeNormals();
    mesh.currentPositions = mesh.positions.data();
}

class MeshGl : public ::testing::Test
{
protected:
    support::GlWindow m_window{SIZE, SIZE, support::GlWindow::View::UNIT_SQUARE};
};

TEST_F(MeshGl, DisplayListsDrawEachGroupWithItsVertexColours)
{
    GL3D_MESH mesh;
    MakeTwoHalves(mesh);
    ASSERT_TRUE(mesh.BuildDisplayLists());
    ASSERT_EQ(mesh.groups.size(), 2u);
    for (auto& group : mesh.groups)
        ASSERT_TRUE(glIsList(group->displayList));
    EXPECT_NE(mesh.groups[0]->displayList, mesh.groups[1]->displayList);

    support::ClearScreen(0, 0, 0);
    glCallList(mesh.groups[1]->displayList);
    EXPECT_EQ(ReadPixel(10, 10), (Rgb{0, 0, 0})); // the red half is not in this list
    EXPECT_EQ(ReadPixel(50, 10), (Rgb{0, 255, 0}));
    glCallList(mesh.groups[0]->displayList);
    EXPECT_EQ(ReadPixel(10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshGl, NoDisplayListsWithoutGroups)
{
    GL3D_MESH mesh;
    mesh.positions = {{0, 0, 0}};
    mesh.vertexCount = 1;
    EXPECT_FALSE(mesh.BuildDisplayLists());
}

TEST_F(MeshGl, ListsAreDeletedWithTheMesh)
{
    GLuint list = 0;
    {
        GL3D_MESH mesh;
        MakeTwoHalves(mesh);
        ASSERT_TRUE(mesh.BuildDisplayLists());
        list = mesh.groups[0]->displayList;
        ASSERT_TRUE(glIsList(list));
    }
    EXPECT_FALSE(glIsList(list));
}

TEST_F(MeshGl, WireframeDrawsTheThreeEdgesOfEachTriangleFromTheCurrentArrays)
{
    GL3D_MESH mesh;
    MakeTwoHalves(mesh);
    // The current positions are what is drawn: the right triangle's copy goes to the top right, its
    // corners on pixel centres (40.5, 32.5), (60.5, 32.5), (60.5, 52.5).
    std::vector<CVector3> moved = mesh.positions;
    moved[3] = {40.5f / 64, 32.5f / 64, 0};
    moved[4] = {60.5f / 64, 32.5f / 64, 0};
    moved[5] = {60.5f / 64, 52.5f / 64, 0};
    mesh.currentPositions = moved.data();
    support::ClearScreen(0, 0, 0);
    glColor3f(1, 1, 1);
    mesh.DrawWireframe(*mesh.groups[1], 1);
    // Its bottom edge lies on row 32, its right edge on column 60, and its inside stays dark.
    EXPECT_EQ(ReadPixel(48, 32), (Rgb{255, 255, 255}));
    EXPECT_EQ(ReadPixel(60, 45), (Rgb{255, 255, 255}));
    EXPECT_EQ(ReadPixel(56, 38), (Rgb{0, 0, 0}));
    EXPECT_EQ(ReadPixel(58, 10), (Rgb{0, 0, 0})); // nothing where the loaded positions lie
}
} // namespace

namespace
{
TEST_F(MeshGl, WireframeWithAZeroFlagAssertsAndDrawsNothing)
{
    GL3D_MESH mesh;
    MakeTwoHalves(mesh);
    support::ClearScreen(0, 0, 0);
    glColor3f(1, 1, 1);
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    mesh.DrawWireframe(*mesh.groups[0], 0);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find("Assertion failed! -> File ("), std::string::npos);
    EXPECT_EQ(LitPixels(), 0);
    mesh.DrawWireframe(*mesh.groups[0], 1);
    EXPECT_GT(LitPixels(), 0);
}
} // namespace

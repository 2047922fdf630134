/*
 * Builds small mesh scenes with the gl3dw types, passes them through LoadScene and compares the
 * resulting GL3D_MESH with what was put in. QuadScene supplies a mesh with geometry, colours,
 * texture coordinates and materials; tests read it back as it is or change one list so that its
 * count no longer fits. A refused scene comes back as null with an error in the LogRecorder, which
 * has to exist before the load to catch it. Empty lists load with warnings, and unknown chunks are
 * passed over.
 */
#include "FileTestSupport.h"
#include "support/Messages.h"

#include "GL3D/Mesh.h"

#include <gtest/gtest.h>

namespace
{

// A quad of four base vertices and one extra copy of vertex 1 (as for a texture seam).
gl3dw::Scene QuadScene()
{
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Mesh& mesh = file.AddMesh("Quad");
    mesh.flags = 0x0103;
    // The file matrix is 12 floats in rows of three, with the translation in 9 to 11. The loader
    // widens it to 16 values, so 5, 6, 7 arrive at elements 12 to 14 of nodeMatrix.
    mesh.local.m[9] = 5;
    mesh.local.m[10] = 6;
    mesh.local.m[11] = 7;
    mesh.position = {5, 6, 7};
    mesh.scale = {2, 2, 2};
    mesh.rotation = {0, 0.6f, 0, 0.8f};
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}};
    // One entry for each vertex after the base ones: vertex 4 takes vertex 1 as its source.
    // Positions, normals and texture coordinates cover all 5 vertices, while colours cover only
    // the 5 - 1 = 4 base vertices.
    mesh.extraSources = {1};
    mesh.colours = {{255, 0, 0}, {0, 255, 51}, {0, 0, 255}, {255, 255, 255}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.faces = {{0, 1, 2, 9}, {0, 2, 3, 0}, {4, 2, 0, 1}};
    mesh.smoothingGroups = {1, 2, 0};
    mesh.texCoords = {{0, 0}, {1, 0.25f}, {1, 1}, {0, 1}, {0.5f, 0.75f}};
    mesh.faceMaterials = {0, 255, 0};
    return file;
}

} // namespace

TEST(GL3DFileMesh, HeaderFillsNameFlagsAndLocalTransform)
{
    LogRecorder log;
    const auto scene = LoadScene(QuadScene());
    ASSERT_TRUE(scene) << OnlyError(log);
    const GL3D_MESH& mesh = OnlyMesh(*scene);
    EXPECT_EQ(scene->FindObject("Quad", GL3DTYPE_MESH), &mesh);
    EXPECT_EQ(mesh.name, "Quad");
    EXPECT_EQ(mesh.flags, 0x0103u);
    EXPECT_EQ(mesh.hidden, 0u);
    EXPECT_EQ(mesh.dummy, 0u);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(mesh.nodeMatrix[i], expected[i]) << "element " << i;
    }
    EXPECT_EQ(mesh.position, CVector3(5, 6, 7));
    EXPECT_EQ(mesh.scale, CVector3(2, 2, 2));
    EXPECT_EQ(mesh.rotation.w, 0.8f);
    EXPECT_EQ(mesh.rotation.x, 0.0f);
    EXPECT_EQ(mesh.rotation.y, 0.6f);
    EXPECT_EQ(mesh.rotation.z, 0.0f);
    EXPECT_TRUE(log.Quiet());
}

TEST(GL3DFileMesh, HiddenComesFromFlagBitTwoOrTheDummyByte)
{
    gl3dw::Scene file = SceneWithMaterial();
    // Every one of the 16 bits except 0x0004 is set, so a loader that tested a wrong bit would
    // report this mesh as hidden.
    file.AddMesh("Visible").flags = 0xFFFB;
    file.AddMesh("Hidden").flags = 0x0004;
    file.AddDummy("DummyShown");
    file.AddDummy("DummyHidden").hidden = true;
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    // Dummies share the Meshes() list with real meshes, in the order they were added, hence
    // indices 2 and 3 below.
    ASSERT_EQ(scene->Meshes().size(), 4u);
    EXPECT_EQ(scene->Meshes()[0]->hidden, 0u);
    EXPECT_EQ(scene->Meshes()[0]->flags, 0xFFFBu);
    EXPECT_EQ(scene->Meshes()[1]->hidden, 1u);
    EXPECT_EQ(scene->Meshes()[2]->dummy, 1u);
    EXPECT_EQ(scene->Meshes()[2]->hidden, 0u);
    EXPECT_EQ(scene->Meshes()[3]->hidden, 1u);
    EXPECT_TRUE(scene->Meshes()[3]->positions.empty());
}

TEST(GL3DFileMesh, GeometryRoundTrips)
{
    LogRecorder log;
    const auto scene = LoadScene(QuadScene());
    ASSERT_TRUE(scene) << OnlyError(log);
    const GL3D_MESH& mesh = OnlyMesh(*scene);
    EXPECT_EQ(mesh.vertexCount, 5u);
    EXPECT_EQ(mesh.extraVertexCount, 1u);
    ASSERT_EQ(mesh.positions.size(), 5u);
    EXPECT_EQ(mesh.positions[2], CVector3(1, 1, 0));
    EXPECT_EQ(mesh.extraSources, std::vector<uint32_t>{1});
    ASSERT_EQ(mesh.normals.size(), 5u);
    EXPECT_EQ(mesh.normals[4], CVector3(0, 0, 1));
    EXPECT_EQ(mesh.faceCount, 3u);
    ASSERT_EQ(mesh.faces.size(), 3u);
    // Face 2 was written as {4, 2, 0, 1}: it uses the extra vertex 4, and its index order must
    // survive because it fixes the winding.
    EXPECT_EQ(mesh.faces[2].index[0], 4);
    EXPECT_EQ(mesh.faces[2].index[1], 2);
    EXPECT_EQ(mesh.faces[2].index[2], 0);
    EXPECT_EQ(mesh.faces[0].extra, 9) << "the fourth face value is kept";
    EXPECT_EQ(mesh.smoothingGroups, (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(mesh.faceMaterials, (std::vector<uint8_t>{0, 255, 0}));
    // currentPositions points into the mesh's own positions vector, so reallocating that vector
    // without resetting the pointer would leave it dangling.
    EXPECT_EQ(mesh.currentPositions, mesh.positions.data());
}

// v becomes 1 - v and u is kept: (1, 0.25) loads as (1, 0.75). Vertex 0 tells this from a mere
// change of sign, since its v of 0 must become 1.
TEST(GL3DFileMesh, TextureVIsFlipped)
{
    const auto scene = LoadScene(QuadScene());
    ASSERT_TRUE(scene);
    const GL3D_MESH& mesh = OnlyMesh(*scene);
    ASSERT_EQ(mesh.texCoords.size(), 5u);
    EXPECT_FLOAT_EQ(mesh.texCoords[1].u, 1.0f);
    EXPECT_FLOAT_EQ(mesh.texCoords[1].v, 0.75f);
    EXPECT_FLOAT_EQ(mesh.texCoords[4].u, 0.5f);
    EXPECT_FLOAT_EQ(mesh.texCoords[4].v, 0.25f);
    EXPECT_FLOAT_EQ(mesh.texCoords[0].v, 1.0f);
}

TEST(GL3DFileMesh, VertexColoursScaleBytesAndExtraVerticesCopyTheirSource)
{
    const auto scene = LoadScene(QuadScene());
    ASSERT_TRUE(scene);
    const GL3D_MESH& mesh = OnlyMesh(*scene);
    ASSERT_EQ(mesh.colours.size(), 5u);
    // Bytes are divided by 255, so 51 becomes 0.2. Alpha is 1, as the file colours have three
    // channels. The last row repeats row 1 because vertex 4 names vertex 1 as its source.
    const float expected[5][4] = {{1, 0, 0, 1}, {0, 1, 0.2f, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 1, 0.2f, 1}};
    for (int v = 0; v < 5; ++v)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(mesh.colours[v].rgba[c], expected[v][c], 1e-6f) << "vertex " << v << " channel " << c;
        }
    }
}

TEST(GL3DFileMesh, VertexColourCountMustMatchTheBaseVertices)
{
    LogRecorder log;
    gl3dw::Scene file = QuadScene();
    // A fifth colour makes the count equal to the total of 5 vertices, and the load must still
    // fail: only the 4 base vertices count here. std::get relies on the quad being the first
    // object of the first list.
    std::get<gl3dw::Mesh>(file.objectLists[0][0]).colours.push_back({1, 2, 3});
    EXPECT_EQ(LoadScene(file), nullptr);
    EXPECT_THAT(OnlyError(log),
                support::SaysFirst("Mesh Quad have incorrect number of vcolors, file (test.kvf)"));
}

TEST(GL3DFileMesh, TextureCoordinateCountMustMatchTheVertices)
{
    LogRecorder log;
    gl3dw::Scene file = QuadScene();
    // Unlike colours, texture coordinates are needed for the extra vertex too, so 4 of them do not
    // satisfy 5 vertices.
    std::get<gl3dw::Mesh>(file.objectLists[0][0]).texCoords.pop_back();
    EXPECT_EQ(LoadScene(file), nullptr);
    EXPECT_NE(OnlyError(log).find("mesh Quad has 4 texture coordinates for 5 vertices"), std::string::npos)
        << OnlyError(log);
}

TEST(GL3DFileMesh, FaceMaterialModeZeroGivesEveryFaceTheSameNumber)
{
    for (uint8_t number : {uint8_t{255}, uint8_t{0}})
    {
        gl3dw::Scene file = QuadScene();
        gl3dw::Mesh& mesh = std::get<gl3dw::Mesh>(file.objectLists[0][0]);
        // With the per-face list empty the writer stores mode 0 and the single number from
        // allFacesMaterial. The loader has to expand it to one entry for each of the quad's 3
        // faces.
        mesh.faceMaterials.clear();
        mesh.allFacesMaterial = number;
        const auto scene = LoadScene(file);
        ASSERT_TRUE(scene);
        EXPECT_EQ(OnlyMesh(*scene).faceMaterials, std::vector<uint8_t>(3, number));
    }
}

TEST(GL3DFileMesh, EmptyVertexAndFaceListsWarnAndLoad)
{
    LogRecorder log;
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Mesh& mesh = file.AddMesh("Empty");
    mesh.writeEmptyVertexList = true;
    mesh.writeEmptyFaceList = true;
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene) << OnlyError(log);
    EXPECT_TRUE(OnlyMesh(*scene).positions.empty());
    EXPECT_TRUE(OnlyMesh(*scene).faces.empty());
    EXPECT_TRUE(log.Errors().empty());
    // ElementsAre also fixes the order: the vertex warning comes before the face warning.
    EXPECT_THAT(log.Warnings(),
                testing::ElementsAre(support::SaysFirst("Mesh Empty has zero vertex count, file (test.kvf)"),
                                     support::SaysFirst("Mesh Empty have zero faces, file(test.kvf)")));
}

TEST(GL3DFileMesh, VertexLimitIsCheckedAtTheFaceList)
{
    // 65535 vertices load and 65536 are refused, so the number in the message is itself outside
    // the accepted range.
    for (uint32_t count : {65535u, 65536u})
    {
        LogRecorder log;
        gl3dw::Scene file = SceneWithMaterial();
        gl3dw::Mesh& mesh = file.AddMesh("Big");
        mesh.vertices.resize(count);
        // The count is checked at the face list, so the mesh needs one. Indices 0 to 2 are valid
        // for both counts and cannot be the reason for a refusal.
        mesh.faces = {{0, 1, 2, 0}};
        const auto scene = LoadScene(file);
        if (count == 65535)
        {
            ASSERT_TRUE(scene) << OnlyError(log);
            EXPECT_EQ(OnlyMesh(*scene).vertexCount, 65535u);
            EXPECT_TRUE(log.Quiet());
        }
        else
        {
            EXPECT_EQ(scene, nullptr);
            EXPECT_THAT(OnlyError(log),
                        support::SaysFirst(
                            "Too many vertices. Limit of 65536 exceeded. Mesh(Big) GL3DFILE(test.kvf)"));
        }
    }
}

TEST(GL3DFileMesh, UnknownSubChunksAreSkipped)
{
    gl3dw::Scene file = QuadScene();
    // The loader has to step over exactly the 5 payload bytes. The camera written after the mesh
    // shows whether it found the next object again.
    std::get<gl3dw::Mesh>(file.objectLists[0][0]).extraChunks.push_back({"ZZZZ", {1, 2, 3, 4, 5}});
    file.AddCamera("Cam");
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    EXPECT_EQ(OnlyMesh(*scene).faceCount, 3u);
    EXPECT_EQ(scene->Cameras().size(), 1u);
}

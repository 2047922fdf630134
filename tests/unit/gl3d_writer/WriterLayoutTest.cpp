/*
 * Compares the writer's output with bytes spelled out by hand in ExpectedBytes, one record type at
 * a time. Tests fill a Scene, call WriteScene and compare either the whole file or, with FindTag,
 * the part from one chunk to the end. Each chunk is a four-character tag and a 32-bit size that
 * includes those 8 bytes, so a nested size adds to all its parents. Further tests cover saving to
 * disk, references handed out by the Add helpers, and ChunkWriter on its own.
 */
#include "ExpectedBytes.h"

#include "gl3d_writer/ChunkWriter.h"
#include "gl3d_writer/Writer.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace gl3dw;

namespace
{

// Reads a little-endian value: EF BE AD DE gives 0xDEADBEEF. The top byte is cast before shifting
// because a byte of 0x80 or more would otherwise reach the sign bit of int. at() throws if fewer
// than four bytes are left.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
           static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
}

// Offset of the first occurrence of a four-character tag at or after `from`.
size_t FindTag(const std::vector<uint8_t>& bytes, std::string_view tag, size_t from = 0)
{
    // This is a plain byte search that knows nothing of chunk borders, so a name or payload
    // containing the same four characters would match too. `from` must not exceed the size.
    auto it = std::search(bytes.begin() + static_cast<long>(from), bytes.end(), tag.begin(), tag.end());
    return it == bytes.end() ? std::string_view::npos : static_cast<size_t>(it - bytes.begin());
}

} // namespace

TEST(GL3DWriterLayout, HeaderMainAndEnvironmentByteForByte)
{
    Scene scene;
    scene.environment = Environment{{0.1f, 0.2f, 0.3f}, {0.25f, 0.5f, 0.75f}};
    ExpectedBytes expected;
    // ENVT is 8 + 2 * 12 = 32 bytes for two vectors, and MAIN adds its own 8 to reach 40.
    expected.header().chunk("MAIN", 8 + 32).chunk("ENVT", 32).vec(0.1f, 0.2f, 0.3f).vec(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, HeaderCarriesChosenVersionAndHeaderSize)
{
    Scene scene;
    scene.version = 0x0400;
    scene.headerSize = 1000;
    ExpectedBytes expected;
    // The header size is stored as given and adds no padding: the header still takes 4 + 2 + 4 + 5
    // = 15 bytes although the field says 1000. An empty scene keeps its MAIN chunk, 8 bytes long.
    expected.text("KVLF").u16(0x0400).u32(1000).zeros(5).chunk("MAIN", 8);
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, MaterialRecordWithMapsInBitOrder)
{
    Scene scene;
    Material& m = scene.AddMaterial("Red");
    m.flags = 3;
    m.transparencyType = 2;
    m.diffuse = {1, 0, 0};
    m.specular = {0.5f, 0.5f, 0.5f};
    m.emission = {0, 0, 0.25f};
    m.transparency = 0.25f;
    m.wireSize = 2;
    // Set before the diffuse map on purpose of the comparison below: file order follows the mask
    // bits, not the order of assignment.
    m.reflectionMap = "env.jpg";
    m.diffuseMap = "red.tga";

    // In order: chunk header, "Red" with its zero, flags, transparency type, four colours,
    // transparency, wire size, 8 zero bytes, map mask, then two maps of 7 characters, a zero and 2
    // more bytes. That makes 108, so MTLS is 116 and MAIN 124.
    const uint32_t matd = 8 + 4 + 4 + 4 + 48 + 4 + 4 + 8 + 4 + (8 + 2) + (8 + 2);
    ExpectedBytes expected;
    expected.header().chunk("MAIN", 8 + 8 + matd).chunk("MTLS", 8 + matd).chunk("MATD", matd);
    expected.str("Red").u32(3).u32(2).vec(1, 1, 1).vec(1, 0, 0).vec(0.5f, 0.5f, 0.5f).vec(0, 0, 0.25f);
    // Mask 5 says which maps follow: bit 0 for the diffuse map and bit 2 for the reflection map.
    // Maps that are not set leave no bytes behind.
    expected.f32(0.25f).f32(2).zeros(8).u32(1 | 4);
    expected.str("red.tga").zeros(2).str("env.jpg").zeros(2);
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, CameraRecord)
{
    Scene scene;
    Camera& c = scene.AddCamera("C");
    c.position = {1, 2, 3};
    c.target = {4, 5, 6};
    c.fov = 0.5f;
    c.nearClip = 2;
    c.farClip = 900;
    c.roll = 0.125f;

    // Header 8, name 2, one byte, two positions 24, three floats 12, 8 zero bytes and the roll 4
    // make 59. The roll comes last, after the zeros.
    const uint32_t cam = 8 + 2 + 1 + 24 + 12 + 8 + 4;
    ExpectedBytes expected;
    expected.header().chunk("MAIN", 16 + cam).chunk("OBJS", 8 + cam).chunk("CAM ", cam).str("C").u8(0);
    expected.vec(1, 2, 3).vec(4, 5, 6).f32(0.5f).f32(2).f32(900).zeros(8).f32(0.125f);
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, SpotLightsCarryTwentyMoreBytesThanOmniLights)
{
    Scene scene;
    Light& omni = scene.AddLight("O");
    omni.linearDistance = 100;
    Light& spot = scene.AddLight("S");
    spot.flags = LIGHT_ON | LIGHT_SPOT;
    spot.target = {0, -1, 0};
    spot.hotspot = 30;
    spot.falloff = 60;

    // An omni light takes 47 bytes. A spot light appends its target (12) and two angles (8), so it
    // takes 67, and OBJS is 8 + 47 + 67 = 122.
    const uint32_t omniSize = 8 + 2 + 1 + 12 + 12 + 12;
    ExpectedBytes expected;
    expected.header().chunk("MAIN", 16 + omniSize + omniSize + 20).chunk("OBJS", 8 + omniSize * 2 + 20);
    expected.chunk("LIT ", omniSize).str("O").u8(1).vec(0, 0, 0).vec(1, 1, 1).f32(100).f32(0).f32(1);
    // The flag byte alone tells the two forms apart: 1 for the omni light, 9 for LIGHT_ON |
    // LIGHT_SPOT. A reader has to look at it before deciding whether 20 more bytes follow.
    expected.chunk("LIT ", omniSize + 20).str("S").u8(9).vec(0, 0, 0).vec(1, 1, 1).f32(0).f32(0).f32(1);
    expected.vec(0, -1, 0).f32(30).f32(60);
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, MeshSubChunksInReadingOrder)
{
    Scene scene;
    Mesh& mesh = scene.AddMesh("M");
    mesh.flags = 0x10;
    mesh.hidden = true;
    mesh.position = {1, 2, 3};
    mesh.rotation = {0, 0, 0.6f, 0.8f};
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.extraSources = {1};
    mesh.colours = {{255, 0, 128}, {1, 2, 3}, {4, 5, 6}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.faces = {{0, 3, 2, 7}};
    mesh.smoothingGroups = {5};
    mesh.texCoords = {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.25f}};
    mesh.allFacesMaterial = 255;

    ExpectedBytes body;
    // hidden has no byte of its own in a mesh; it is merged into the flags as 0x04, so 0x10
    // becomes 0x14. The quaternion is stored as x, y, z, w.
    body.str("M").u16(0x14).identity43().vec(1, 2, 3).vec(1, 1, 1).f32(0).f32(0).f32(0.6f).f32(0.8f);
    body.chunk("VRTS", 8 + 4 + 48).u32(4).vec(0, 0, 0).vec(1, 0, 0).vec(0, 1, 0).vec(1, 0, 0);
    body.chunk("EXVI", 8 + 4 + 4).u32(1).u32(1);
    // Three colours for four vertices: the extra vertex has none, its colour comes from its source
    // when loading.
    body.chunk("VCOL", 8 + 4 + 9).u32(3).u8(255).u8(0).u8(128).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6);
    // Normals carry no count, and neither do the smoothing groups below, so their lists must match
    // the vertex and face counts written earlier.
    body.chunk("NRML", 8 + 48).vec(0, 0, 1).vec(0, 0, 1).vec(0, 0, 1).vec(0, 0, 1);
    body.chunk("FACE", 8 + 4 + 8).u32(1).u16(0).u16(3).u16(2).u16(7);
    body.chunk("SMTH", 8 + 4).u32(5);
    // Texture coordinates go out unchanged, 0.25 staying 0.25; the flip of v belongs to the
    // loader.
    body.chunk("TCRD", 8 + 4 + 32).u32(4).f32(0).f32(0).f32(1).f32(0).f32(0).f32(1).f32(0.5f).f32(0.25f);
    // Mode 0 is followed by one number for the whole mesh, without a count.
    body.chunk("FMAT", 8 + 2).u8(0).u8(255);
    // The size comes from the hand-written body, not from the writer: 8 + 331 = 339 bytes.
    const auto meshSize = static_cast<uint32_t>(8 + body.b.size());

    ExpectedBytes expected;
    expected.header().chunk("MAIN", 16 + meshSize).chunk("OBJS", 8 + meshSize).chunk("MESH", meshSize);
    expected.b.insert(expected.b.end(), body.b.begin(), body.b.end());
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, FaceMaterialsPerFaceUseModeOneWithACount)
{
    Scene scene;
    Mesh& mesh = scene.AddMesh("M");
    mesh.faceMaterials = {2, 0, 255};
    const std::vector<uint8_t> bytes = WriteScene(scene);
    const size_t fmat = FindTag(bytes, "FMAT");
    ASSERT_NE(fmat, std::string_view::npos);
    ExpectedBytes expected;
    // Mode 1, a 32-bit count and one byte per face: 8 + 1 + 4 + 3 = 16. FMAT is the last chunk
    // here, so the comparison can run to the end of the file.
    expected.chunk("FMAT", 8 + 1 + 4 + 3).u8(1).u32(3).u8(2).u8(0).u8(255);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(fmat), bytes.end()), expected.b);
}

TEST(GL3DWriterLayout, DummyHasOneHiddenByteAndNoGeometry)
{
    Scene scene;
    Mesh& dummy = scene.AddDummy("D");
    dummy.hidden = true;
    // This vertex must not show up in the output. The 99 bytes below have room for the name, the
    // hidden byte and the transform only.
    dummy.vertices = {{1, 1, 1}};
    const uint32_t size = 8 + 2 + 1 + 48 + 12 + 12 + 16;
    ExpectedBytes expected;
    expected.header().chunk("MAIN", 16 + size).chunk("OBJS", 8 + size).chunk("DUMY", size).str("D").u8(1);
    expected.identity43().vec(0, 0, 0).vec(1, 1, 1).f32(0).f32(0).f32(0).f32(1);
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, SkeletonDerivesChildListsAndRootCount)
{
    Scene scene;
    Mesh& mesh = scene.AddMesh("S");
    // Bones start without a parent, so bone 0 stays a root while the next two lines make 1 and 2
    // its children.
    mesh.bones.resize(3);
    mesh.bones[1].parent = 0;
    mesh.bones[2].parent = 0;
    mesh.bones[2].positionKeys = {{10, {1, 2, 3}}};
    mesh.bones[2].rotationKeys = {{20, {0, 0, 0, 1}}};
    const std::vector<uint8_t> bytes = WriteScene(scene);

    ExpectedBytes expected;
    // Fixed part of a bone: parent, child count, matrix and two key counts, 64 bytes. The chunk
    // adds 4 for two 16-bit child indices, 16 for the position key and 20 for the rotation key: 8
    // + 8 + 192 + 40 = 248.
    const uint32_t bone = 4 + 4 + 48 + 4 + 4;
    expected.chunk("BONS", 8 + 8 + bone * 3 + 4 + 16 + 20).u32(3).u32(1);
    // Bone 0 is written with parent 0xFFFFFFFF and 2 children. Their indices follow the matrix and
    // precede the key counts, so a bone's length depends on its child count.
    expected.u32(0xFFFFFFFF).u32(2).identity43().u16(1).u16(2).u32(0).u32(0);
    expected.u32(0).u32(0).identity43().u32(0).u32(0);
    expected.u32(0).u32(0).identity43().u32(1).u32(10).vec(1, 2, 3).u32(1).u32(20).vec(0, 0, 0).f32(1);
    const size_t bons = FindTag(bytes, "BONS");
    ASSERT_NE(bons, std::string_view::npos);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(bons), bytes.end()), expected.b);
}

TEST(GL3DWriterLayout, BoneWeightsCarryBonePositionsOnlyInModeOne)
{
    for (bool withPositions : {true, false})
    {
        Scene scene;
        Mesh& mesh = scene.AddMesh("W");
        mesh.weightsHaveBonePositions = withPositions;
        // The second vertex has no weights but still needs its zero count, or the counts would no
        // longer line up with the vertices.
        mesh.boneWeights = {{{3, 0.25f, {1, 2, 3}}}, {}};
        const std::vector<uint8_t> bytes = WriteScene(scene);
        ExpectedBytes expected;
        // A weight takes 20 bytes with a position (index, weight, vector) and 8 without, giving
        // chunks of 41 and 29 bytes.
        expected.chunk("BONW", withPositions ? 8 + 1 + 4 + 4 + 20 + 4 : 8 + 1 + 4 + 4 + 8 + 4);
        expected.u8(withPositions ? 1 : 0).u32(2).u32(1).u32(3).f32(0.25f);
        if (withPositions)
        {
            expected.vec(1, 2, 3);
        }
        expected.u32(0);
        const size_t bonw = FindTag(bytes, "BONW");
        ASSERT_NE(bonw, std::string_view::npos);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(bonw), bytes.end()), expected.b)
            << "with positions " << withPositions;
    }
}

TEST(GL3DWriterLayout, TrackKeySizesFollowTheTrackTag)
{
    struct Case
    {
        const char* tag;
        uint32_t keySize;
    };
    // A key starts with its time and two ease values, 12 bytes. Three vectors add 36 for 48, three
    // floats add 12 for 24, and ROTT adds an angle, an axis and three quaternions, 4 + 12 + 48,
    // for 76.
    for (const Case c :
         {Case{"POST", 48}, Case{"SCLT", 48}, Case{"COLT", 48}, Case{"VIST", 24}, Case{"FOVT", 24},
          Case{"ROLT", 24}, Case{"FALT", 24}, Case{"HOTT", 24}, Case{"ROTT", 76}})
    {
        Scene scene;
        Node& node = scene.AddNode(NodeKind::Mesh, "N", 0);
        node.writeHeader = false;
        node.tracks.push_back({c.tag, 0x2001, 2, 4, {Key{}, Key{}}});
        const std::vector<uint8_t> bytes = WriteScene(scene);
        const size_t track = FindTag(bytes, c.tag);
        ASSERT_NE(track, std::string_view::npos) << c.tag;
        // 14 is the chunk header plus a 16-bit value, two single bytes and a 16-bit key count. Two
        // ROTT keys therefore make 14 + 152 = 166.
        EXPECT_EQ(U32At(bytes, track + 4), 14 + 2 * c.keySize) << c.tag;
        EXPECT_EQ(bytes.size(), track + 14 + 2 * c.keySize) << c.tag;
        // Offsets 10 and 11 are the two single bytes, after the 8-byte header and the 16-bit
        // 0x2001.
        EXPECT_EQ(bytes[track + 10], 2) << c.tag;
        EXPECT_EQ(bytes[track + 11], 4) << c.tag;
    }
}

TEST(GL3DWriterLayout, AnimationHeaderNodeHeaderAndKeysByteForByte)
{
    Scene scene;
    Animation& anim = scene.AddAnimation();
    anim.ticksPerFrame = 80;
    anim.framesPerSecond = 25;
    anim.start = 100;
    anim.end = 900;
    Node& node = scene.AddNode(NodeKind::Camera, "Cam", 7, 3);
    Key key;
    key.time = -5;
    key.easeTo = 0.5f;
    key.easeFrom = 0.25f;
    key.value = 1;
    key.valueIn = 2;
    key.valueOut = 3;
    node.tracks.push_back({"FOVT", 0x2001, 0, 0, {key}});
    Key rot;
    rot.time = 160;
    rot.angle = 7;
    rot.axis = {0, 1, 0};
    rot.rotation = {0.1f, 0.2f, 0.3f, 0.4f};
    // rotationOut and rotationIn get different numbers because their order in the file is the
    // reverse of the scalar keys: FOVT stores valueIn before valueOut, ROTT stores rotationOut
    // before rotationIn.
    rot.rotationOut = {1, 2, 3, 4};
    rot.rotationIn = {5, 6, 7, 8};
    Node& mesh = scene.AddNode(NodeKind::Mesh, "Box", 8);
    mesh.tracks.push_back({"ROTT", 0x2001, 0, 2, {rot}});

    // AHDR is 18 bytes: header, id with two zero bytes, a three-letter name with its zero, and the
    // parent. The camera node is 8 + 18 + 38 = 64 and the mesh node 8 + 18 + 90 = 116, so ANIM is
    // 24 + 64 + 116 = 204.
    const uint32_t ahdrCam = 8 + 4 + 4 + 2, fovt = 14 + 24, camNode = 8 + ahdrCam + fovt;
    const uint32_t ahdrBox = 8 + 4 + 4 + 2, rott = 14 + 76, boxNode = 8 + ahdrBox + rott;
    const uint32_t animSize = 8 + 16 + camNode + boxNode;
    ExpectedBytes expected;
    expected.header().chunk("MAIN", 8 + animSize).chunk("ANIM", animSize).u32(80).u32(25).u32(100).u32(900);
    expected.chunk("ADCM", camNode).chunk("AHDR", ahdrCam).u16(7).zeros(2).str("Cam").u16(3);
    expected.chunk("FOVT", fovt).u16(0x2001).u8(0).u8(0).u16(1);
    // Key times are signed; -5 is stored as 0xFFFFFFFB.
    expected.u32(static_cast<uint32_t>(-5)).f32(0.5f).f32(0.25f).f32(1).f32(2).f32(3);
    // A node added without a parent stores 0xFFFF in the place where the camera stores 3.
    expected.chunk("ADMH", boxNode).chunk("AHDR", ahdrBox).u16(8).zeros(2).str("Box").u16(0xFFFF);
    expected.chunk("ROTT", rott).u16(0x2001).u8(0).u8(2).u16(1);
    expected.u32(160).f32(0).f32(0).f32(7).vec(0, 1, 0).f32(0.1f).f32(0.2f).f32(0.3f).f32(0.4f);
    expected.f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(7).f32(8);
    EXPECT_EQ(WriteScene(scene), expected.b);
}

TEST(GL3DWriterLayout, MorphTrackNamesItsTargetsAndEighteenByteKeys)
{
    Scene scene;
    Node& node = scene.AddNode(NodeKind::Mesh, "M", 0);
    node.writeHeader = false;
    node.morph = MorphTrack{1, 4, {"A", "Bee"}, {{0, 0, 0, 0, 0}, {320, 1, 0.5f, -0.5f, 0.25f}}};
    const std::vector<uint8_t> bytes = WriteScene(scene);
    ExpectedBytes expected;
    // Both names are zero-terminated with no padding, so "A" takes 2 bytes and "Bee" 4. The key
    // count follows them, and a key is 4 + 2 + 12 = 18 bytes, which brings the chunk to 60.
    expected.chunk("MPHT", 8 + 4 + 4 + 2 + 4 + 2 + 36).u16(0x2001).u8(1).u8(4).u32(2).str("A").str("Bee");
    expected.u16(2).u32(0).u16(0).f32(0).f32(0).f32(0).u32(320).u16(1).f32(0.5f).f32(-0.5f).f32(0.25f);
    const size_t mpht = FindTag(bytes, "MPHT");
    ASSERT_NE(mpht, std::string_view::npos);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(mpht), bytes.end()), expected.b);
}

TEST(GL3DWriterLayout, SeveralLibrariesListsAndAnimationsStayApart)
{
    Scene scene;
    scene.AddMaterial("A");
    // The Add helpers append to the last library or list, so opening a new one here sends "B" to
    // the second MTLS chunk.
    scene.materialLibraries.emplace_back();
    scene.AddMaterial("B");
    scene.AddMesh("M1");
    scene.objectLists.emplace_back();
    scene.AddCamera("C1");
    scene.AddAnimation().end = 1;
    scene.AddAnimation().end = 2;
    scene.extraChunks.push_back({"XTRA", {1, 2}});
    const std::vector<uint8_t> bytes = WriteScene(scene);

    std::vector<std::string> topLevel;
    // The first chunk inside MAIN starts at 15 header bytes + 8 for MAIN itself = 23. Adding a
    // chunk's size leads to its neighbour, which only works if every size was patched correctly.
    for (size_t at = 23; at + 8 <= bytes.size(); at += U32At(bytes, at + 4))
    {
        topLevel.emplace_back(bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at) + 4);
        // A size of 0 would keep the loop on the same chunk for good, so this stops the test
        // before the next step.
        ASSERT_GE(U32At(bytes, at + 4), 8u);
    }
    EXPECT_EQ(topLevel, (std::vector<std::string>{"MTLS", "MTLS", "OBJS", "OBJS", "ANIM", "ANIM", "XTRA"}));
    // MAIN's size field is at 15 + 4 = 19 and must cover everything after the file header.
    EXPECT_EQ(U32At(bytes, 19), bytes.size() - 15);
}

TEST(GL3DWriterLayout, AddHelpersKeepEarlierReferencesValid)
{
    Scene scene;
    Mesh& first = scene.AddMesh("first");
    // No AddAnimation call is needed: the node lands in animations[0], which the helper provides.
    Node& node = scene.AddNode(NodeKind::Mesh, "first", 0);
    // A hundred more entries would force a std::vector to move its elements several times, leaving
    // `first` and `node` dangling. The containers have to keep elements in place, which the checks
    // below prove by writing through the references and reading through the scene.
    for (int i = 0; i < 100; ++i)
    {
        scene.AddMesh("m" + std::to_string(i));
        scene.AddNode(NodeKind::Mesh, "m", static_cast<uint16_t>(i + 1));
    }
    first.position = {9, 9, 9};
    node.objectId = 77;
    EXPECT_EQ(std::get<Mesh>(scene.objectLists[0][0]).position.x, 9);
    EXPECT_EQ(scene.animations[0].nodes[0].objectId, 77);
}

TEST(GL3DWriterLayout, SaveSceneWritesTheSameBytes)
{
    Scene scene;
    scene.AddMaterial("M").diffuseMap = "tex.tga";
    scene.AddLight("L");
    const std::string path = std::string(MS_BINARY_DIR) + "/gl3d_writer_save_test.kvf";
    ASSERT_TRUE(SaveScene(scene, path));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function.
    std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, WriteScene(scene));
    std::filesystem::remove(path);
    std::string why;
    EXPECT_FALSE(SaveScene(scene, std::string(MS_BINARY_DIR) + "/no/such/folder/x.kvf", &why));
    EXPECT_EQ(why, std::strerror(ENOENT));
    // The bytes are held until the file is closed: a disk that is full fails then, not later unseen.
    EXPECT_FALSE(SaveScene(scene, "/dev/full", &why));
    EXPECT_EQ(why, std::strerror(ENOSPC));
}

TEST(GL3DChunkWriter, NestedChunksArePatchedAndTagsPadded)
{
    ChunkWriter out;
    // A three-letter tag is filled up with a space to four characters. BeginChunk returns a handle
    // for the matching EndChunk, and the inner chunk has to be closed first.
    const size_t outer = out.BeginChunk("LIT");
    const size_t inner = out.BeginChunk("ABCD");
    out.I32(-1);
    out.EndChunk(inner);
    out.String("");
    out.EndChunk(outer);
    ExpectedBytes expected;
    // The inner chunk is 8 + 4 = 12 bytes. The outer one adds its own 8 and the single zero byte
    // of the empty string, 21 in all.
    expected.chunk("LIT ", 8 + 12 + 1).chunk("ABCD", 12).u32(0xFFFFFFFF).u8(0);
    EXPECT_EQ(out.Data(), expected.b);
    // Offset 4 is the outer chunk's size field; the value there is overwritten in place.
    out.PatchU32(4, 0xDEADBEEF);
    EXPECT_EQ(U32At(out.Data(), 4), 0xDEADBEEFu);
}

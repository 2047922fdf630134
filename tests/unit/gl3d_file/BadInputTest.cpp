/*
 * Starts from one valid scene that uses every chunk kind, serialises it with the writer, damages
 * the bytes and checks that the reader either loads the result or gives up with one error. Some
 * tests patch a chosen field at an offset found by tag search, others build short chunks by hand
 * with RawFile, and the last three sweep sizes, cut points and random bytes. Each load needs its
 * own LogRecorder, created before it, so that errors return to the test and are counted from zero.
 */
#include "FileTestSupport.h"

#include "GL3D/Mesh.h"

#include "gl3d_writer/ChunkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

// Returns the index of the first match at or after `from`, or bytes.size() when there is none, so
// callers compare with the size before using it. `from` must not exceed the size. The search knows
// nothing of chunk structure and would also match the same letters inside a name or payload.
size_t FindTag(const std::vector<uint8_t>& bytes, std::string_view tag, size_t from = 0)
{
    const auto it = std::search(bytes.begin() + static_cast<long>(from), bytes.end(), tag.begin(), tag.end());
    return static_cast<size_t>(it - bytes.begin());
}

// Overwrites four bytes in place, low byte first, as the format stores them: 0x10000 becomes 00 00
// 01 00. The vector never grows, and at() throws if the field would reach past the end.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
    }
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v)
{
    bytes.at(at) = static_cast<uint8_t>(v);
    bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

// Every chunk kind of the format, with a mesh that has every sub-chunk.
gl3dw::Scene RichScene()
{
    // The parts depend on each other: patched cases below quote this mesh's name, its vertex and
    // bone counts and the length of its morph target names, so changing one here means recomputing
    // their offsets and messages.
    gl3dw::Scene file;
    file.environment = gl3dw::Environment{};
    file.AddMaterial("Mat").diffuseMap = "a.tga";
    gl3dw::Mesh& mesh = file.AddMesh("Quad");
    // The fourth vertex repeats the position of vertex 1, which is what extraSources names. Only
    // the first three have colours, since the extra one copies its colour from its source, while
    // normals and texture coordinates cover all four.
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}};
    mesh.extraSources = {1};
    mesh.colours = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    mesh.normals.resize(4);
    mesh.faces = {{0, 1, 2, 0}, {3, 2, 0, 0}};
    mesh.smoothingGroups = {1, 1};
    mesh.texCoords.resize(4);
    mesh.faceMaterials = {0, 255};
    mesh.bones.resize(2);
    mesh.bones[1].parent = 0;
    mesh.bones[1].positionKeys = {{0, {}}};
    mesh.bones[1].rotationKeys = {{0, {}}};
    mesh.boneWeights = {{{0, 1, {}}}, {{1, 1, {}}}};
    file.AddDummy("Dummy");
    file.AddCamera("Cam");
    file.AddLight("Spot").flags = gl3dw::LIGHT_ON | gl3dw::LIGHT_SPOT;
    file.AddAnimation();
    gl3dw::Node& node = file.AddNode(gl3dw::NodeKind::Mesh, "Quad", 1);
    node.tracks = {
        {"POST", 0x2001, 0, 0, {{}, {}}}, {"ROTT", 0x2001, 0, 0, {{}}}, {"VIST", 0x2001, 0, 0, {{}}}};
    // Two targets with four-letter names take five bytes each in the file, counting the closing
    // zero. The morph key case below relies on that length.
    node.morph = gl3dw::MorphTrack{0, 0, {"Quad", "Quad"}, {{0, 1, 0, 0, 0}, {10, 0, 0, 0, 0}}};
    file.AddNode(gl3dw::NodeKind::Camera, "Cam", 2).tracks = {{"FOVT", 0x2001, 0, 0, {{}}}};
    return file;
}

} // namespace

// Guards the other tests: if the undamaged scene were refused or drew a warning, a refusal after
// damage would prove nothing.
TEST(GL3DFileBadInput, TheRichFixtureLoadsCleanly)
{
    LogRecorder log;
    const auto scene = LoadScene(RichScene());
    ASSERT_TRUE(scene) << OnlyError(log);
    EXPECT_TRUE(log.Quiet());
    // The fixture calls AddMesh only once, so this count also covers an object that was added
    // another way.
    EXPECT_EQ(scene->Meshes().size(), 2u);
}

// Patches a single field per case, so the refusal can be tied to that field by its message.
// Offsets count from the chunk's tag, which makes 8 the first byte after the tag and size.
TEST(GL3DFileBadInput, CountsAndIndicesThatDoNotFitAreRefused)
{
    struct Case
    {
        const char* name;
        const char* tag; // the chunk patched (its first occurrence)
        size_t at;       // offset of the patched field from the chunk start
        uint32_t value;
        int width;           // 2 or 4 bytes
        const char* message; // a part of the message expected
    };
    // Several counts are picked to defeat a 32-bit multiplication: 0x40000001 extra vertices of 4
    // bytes wrap to 4, exactly the size of the one real entry. Others sit just past a limit, such
    // as face index 4 in a mesh with vertices 0 to 3. The morph key offset adds up to 32: names
    // start at 16, two of them take 5 bytes each, and 6 more bytes come before the target index.
    const Case cases[] = {
        {"vertex count overflow", "VRTS", 8, 0xFFFFFFFF, 4, "4294967295 vertices of mesh Quad run past"},
        {"vertex count one too many", "VRTS", 8, 5, 4, "5 vertices of mesh Quad run past"},
        {"face count that wraps when multiplied", "FACE", 8, 0x20000000, 4, "faces of mesh Quad run past"},
        {"extra vertex count overflow", "EXVI", 8, 0x40000001, 4, "extra vertices of mesh Quad run past"},
        {"colour count overflow", "VCOL", 8, 0xFFFFFFFF, 4, "vertex colours of mesh Quad run past"},
        {"texture coordinate count overflow", "TCRD", 8, 0x20000000, 4, "texture coordinates of mesh Quad"},
        {"negative face material count", "FMAT", 9, 0xFFFFFFFF, 4, "-1 face materials of mesh Quad"},
        {"face index past the vertices", "FACE", 12, 4, 2, "a face names a vertex outside the vertex list"},
        {"extra vertex source past the vertices", "EXVI", 12, 99, 4, "copies the colour of vertex 99"},
        {"bone count overflow", "BONS", 8, 0x7FFFFFFF, 4, "2147483647 bones of mesh Quad run past"},
        {"bone child past the bones", "BONS", 16 + 4 + 4 + 48, 7, 2, "has child 7, outside its 2 bones"},
        {"weight count overflow", "BONW", 13, 0x7FFFFFFF, 4, "bone weights of mesh Quad run past"},
        {"track key count past the chunk", "POST", 12, 0xFFFF, 2, "65535 keys of 48 bytes run past"},
        {"morph target count overflow", "MPHT", 12, 0xFFFFFFFF, 4, "4294967295 morph target names run past"},
        {"morph key naming a missing target", "MPHT", 16 + 5 + 5 + 2 + 4, 5, 2, "morph key 0 names target 5"},
        {"chunk size below its header", "CAM ", 4, 7, 4, "Chunk \"CAM \""},
        {"chunk size past its parent", "VRTS", 4, 0x10000, 4, "size 65536 does not fit inside its parent"},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        std::vector<uint8_t> bytes = gl3dw::WriteScene(RichScene());
        const size_t chunk = FindTag(bytes, c.tag);
        // FindTag reports a missing tag as the size of the file, and patching from there would
        // throw instead of naming the case.
        ASSERT_LT(chunk, bytes.size()) << c.name;
        if (c.width == 2)
        {
            Put16(bytes, chunk + c.at, static_cast<uint16_t>(c.value));
        }
        else
        {
            Put32(bytes, chunk + c.at, c.value);
        }
        EXPECT_EQ(LoadBytes(bytes), nullptr) << c.name;
        // OnlyError gives a placeholder unless exactly one error was logged, so this search also
        // fails when the reader reports nothing or reports twice.
        EXPECT_NE(OnlyError(log).find(c.message), std::string::npos) << c.name << ": " << OnlyError(log);
        EXPECT_EQ(OnlyError(log).rfind("GL3D_File::Load(test.kvf) -> Chunk \"", 0), 0u) << c.name;
    }
}

// Ends a chunk right after a name's last letter, with a zero byte further on in the buffer. A
// reader that looked for the end of the string beyond its chunk would accept the name.
TEST(GL3DFileBadInput, UnterminatedStringsAreRefused)
{
    const auto unterminated = [](const char* tag)
    {
        return RawFile(
            [tag](gl3dw::ChunkWriter& out)
            {
                // The comparison goes through string_view because comparing two char pointers with
                // == would compare addresses, not text.
                const size_t outer = out.BeginChunk(std::string_view(tag) == "AHDR" ? "ANIM" : "OBJS");
                if (std::string_view(tag) == "AHDR")
                {
                    // These bytes fill the animation header, so that the walk over child chunks
                    // begins at the node chunk and reaches the name.
                    out.Zeros(16);
                    const size_t node = out.BeginChunk("ADMH");
                    const size_t header = out.BeginChunk("AHDR");
                    out.U32(1);
                    out.Tag("Name");
                    out.EndChunk(header);
                    out.EndChunk(node);
                }
                else
                {
                    const size_t object = out.BeginChunk(tag);
                    // Tag writes the four letters without a closing zero, whereas String adds one.
                    out.Tag("Name");
                    out.EndChunk(object);
                }
                out.EndChunk(outer);
                out.String("trailing zero past the chunk");
            });
    };
    for (const char* tag : {"MESH", "DUMY", "CAM ", "LIT ", "AHDR"})
    {
        LogRecorder log;
        // RawFile counted the trailing text as part of the main chunk. Since that chunk starts at
        // offset 15 and keeps its size at 19, storing the position of the text minus 15 makes it
        // end just before the text.
        std::vector<uint8_t> bytes = unterminated(tag);
        // The text after the main chunk ends in a zero that must not end the name.
        Put32(bytes, 19, static_cast<uint32_t>(FindTag(bytes, "trailing") - 15));
        EXPECT_EQ(LoadBytes(bytes), nullptr) << tag;
        EXPECT_NE(OnlyError(log).find(std::string("Chunk \"") + tag + "\""), std::string::npos)
            << tag << ": " << OnlyError(log);
    }
}

// Gives each fixed-size record fewer bytes than it needs, with correct chunk sizes all around, so
// that only the check on the record itself can refuse the file.
TEST(GL3DFileBadInput, ShortFixedRecordsAreRefused)
{
    struct Case
    {
        const char* outer; // null: directly inside the main chunk
        const char* tag;
        size_t payload;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "ENVT", 20, "the environment colours runs past"},
        {nullptr, "ANIM", 8, "the animation header runs past"},
        {"OBJS", "CAM ", 30, "the camera record runs past"},
        {"OBJS", "MESH", 60, "the object header runs past"},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        const std::vector<uint8_t> bytes = RawFile(
            [&c](gl3dw::ChunkWriter& out)
            {
                const size_t outer = c.outer ? out.BeginChunk(c.outer) : 0;
                const size_t chunk = out.BeginChunk(c.tag);
                // The letter and the zero after it form a complete name where the chunk begins
                // with one, so the failure comes from the record that follows. A camera payload of
                // 30 leaves 28 bytes after the name. The payload must be at least 1, or the
                // subtraction below would wrap.
                out.U8('N');
                out.Zeros(c.payload - 1);
                out.EndChunk(chunk);
                if (c.outer)
                {
                    out.EndChunk(outer);
                }
            });
        EXPECT_EQ(LoadBytes(bytes), nullptr) << c.tag;
        EXPECT_NE(OnlyError(log).find(c.message), std::string::npos) << c.tag << ": " << OnlyError(log);
    }
}

TEST(GL3DFileBadInput, MeshOfSizeZeroIsSkipped)
{
    LogRecorder log;
    const std::vector<uint8_t> bytes = RawFile(
        [](gl3dw::ChunkWriter& out)
        {
            const size_t objects = out.BeginChunk("OBJS");
            // Written by hand because EndChunk would store the real size, which is at least the 8
            // bytes of the header.
            out.Tag("MESH");
            out.U32(0);
            out.EndChunk(objects);
        });
    const auto scene = LoadBytes(bytes);
    ASSERT_TRUE(scene) << OnlyError(log);
    EXPECT_TRUE(scene->Meshes().empty());
    EXPECT_TRUE(log.Quiet());
}

// Every size field of the file set to values that do not fit: the reader must refuse each file with
// one message and never crash or hang.
TEST(GL3DFileBadInput, CorruptSizesAnywhereAreRefused)
{
    const std::vector<uint8_t> good = gl3dw::WriteScene(RichScene());
    const char* tags[] = {"MAIN", "ENVT", "MTLS", "MATD", "OBJS", "MESH", "VRTS", "EXVI", "VCOL", "NRML",
                          "FACE", "SMTH", "TCRD", "FMAT", "BONS", "BONW", "DUMY", "CAM ", "LIT ", "ANIM",
                          "ADMH", "ADCM", "AHDR", "POST", "ROTT", "VIST", "MPHT", "FOVT"};
    int refused = 0;
    for (const char* tag : tags)
    {
        const size_t chunk = FindTag(good, tag);
        ASSERT_LT(chunk, good.size()) << tag;
        // Rebuilds the little-endian size that the writer stored, so that the list below can
        // include its two nearest neighbours.
        const uint32_t size =
            good[chunk + 4] | good[chunk + 5] << 8 | good[chunk + 6] << 16 | good[chunk + 7] << 24;
        // Sizes below 8 cannot hold the chunk's own header, the neighbours shift its end by one
        // byte, and the two largest would overflow a careless offset sum.
        for (uint32_t bad : {0u, 1u, 7u, size - 1, size + 1, 0x7FFFFFFFu, 0xFFFFFFFFu})
        {
            LogRecorder log;
            std::vector<uint8_t> bytes = good;
            Put32(bytes, chunk + 4, bad);
            const auto scene = LoadBytes(bytes);
            if (!scene)
            {
                ++refused;
                EXPECT_EQ(log.Errors().size(), 1u) << tag << " size " << bad;
            }
        }
    }
    // The sweep makes 28 tags times 7 sizes, 196 files. A file that still loads is tolerated, and
    // this floor keeps the test from passing if the reader began to accept most of them.
    EXPECT_GT(refused, 150);
}

// Cut at every length, with the main chunk claiming just what is left: only a cut that falls between
// two top-level chunks leaves a file that still holds together.
TEST(GL3DFileBadInput, EveryTruncationIsRefusedUnlessItEndsBetweenTopLevelChunks)
{
    const std::vector<uint8_t> good = gl3dw::WriteScene(RichScene());
    int loaded = 0;
    for (size_t size = 0; size < good.size(); ++size)
    {
        LogRecorder log;
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(size));
        // From 23 bytes on, the main chunk's size field is whole and is rewritten to match the
        // cut, so the refusal has to come from a chunk further in. For shorter files Put32 would
        // throw.
        if (size >= 23)
        {
            Put32(bytes, 19, static_cast<uint32_t>(size - 15));
        }
        if (LoadBytes(bytes))
        {
            ++loaded;
            EXPECT_TRUE(log.Errors().empty()) << size;
        }
        else
        {
            EXPECT_EQ(log.Errors().size(), 1u) << size;
        }
    }
    EXPECT_EQ(loaded, 2) << "cuts after the material library and after the object list";
}

// Random byte damage to a file with every chunk kind: each damaged file either still holds
// together or is refused with exactly one message; none may crash the reader.
TEST(GL3DFileBadInput, RandomDamageIsLoadedOrRefusedWithOneMessage)
{
    const std::vector<uint8_t> good = gl3dw::WriteScene(RichScene());
    uint32_t seed = 12345;
    // A fixed seed makes every run damage the same bytes, so a failing round can be repeated. The
    // low 8 bits are dropped because they repeat after short periods in a generator of this kind.
    const auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int refused = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bytes = good;
        const uint32_t hits = 1 + next() % 4;
        for (uint32_t i = 0; i < hits; ++i)
        {
            // Positions start at 23, which leaves the file header and the main chunk's tag and
            // size intact. Otherwise many rounds would stop at those first checks.
            const size_t at = 23 + next() % (bytes.size() - 23);
            // About a third of the hits write 0xFF, which tends to turn counts, indices and sizes
            // into extreme values. The rest take a fresh random byte.
            bytes[at] = static_cast<uint8_t>(next() % 3 == 0 ? 0xFF : next());
        }
        LogRecorder log;
        if (!LoadBytes(bytes))
        {
            ++refused;
            EXPECT_EQ(log.Errors().size(), 1u) << "round " << round;
        }
    }
    // Shows that the damage reaches fields the reader checks: with no floor, a reader that
    // accepted everything would pass.
    EXPECT_GT(refused, 300);
}

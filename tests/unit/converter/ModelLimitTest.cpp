// The stage size limit: triangles counted from each format's own counts before the model is read,
// counts that never exceed what the importer reads, and a model over the limit refused by convert and
// by new with its name, its count and the limit, and nothing written.
#include "ConvertSupport.h"

#include "converter/ModelLimit.h"
#include "converter/TriangleCount.h"

#include <assimp/postprocess.h>

#include <cstdio>
#include <fstream>

using namespace convert_test;
namespace fs = std::filesystem;

namespace
{
// Each test starts with an empty "limit" folder and loses it afterwards, so a file that one test
// leaves behind cannot satisfy or upset another. The tests ask TempFolder("limit") for the path
// again wherever they need it, which works because the same name gives the same folder.
class ModelLimitTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(TempFolder("limit")); }
    void TearDown() override { fs::remove_all(TempFolder("limit")); }

    static fs::path Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given, which the length fields of the GLB and 3DS
        // builders and the "\r\n" endings in ObjQuads depend on. The unnamed stream closes at the
        // end of its statement, so the file is complete before its path is returned.
        const fs::path path = TempFolder("limit") / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// Only the header speaks of `faces`; three vertices follow and no face rows, so a right count can
// only have come from the header.
std::string Ply(uint64_t faces)
{
    return "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
           "element face " +
           std::to_string(faces) +
           "\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n";
}

// A glTF whose one primitive has `corners` indices (its buffers are not needed for the count).
std::string GltfJson(uint64_t corners, int mode = 4)
{
    // Accessor 1 holds the indices, and `mode` decides what they make: 3,000,003 corners as a list
    // (4) are 1,000,001 triangles, while a strip (5) needs just 1,000,003, since each corner after
    // the first two adds one.
    return R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"mode":)" +
           std::to_string(mode) +
           R"(}]}],"accessors":[{"count":3,"type":"VEC3","componentType":5126},{"count":)" +
           std::to_string(corners) +
           R"(,"type":"SCALAR","componentType":5125}],"buffers":[{"uri":"data:application/octet-stream;base64,AAAA","byteLength":3}]})";
}

std::string Glb(const std::string& json)
{
    std::string chunk = json;
    // GLB chunks end on a multiple of four bytes, and JSON is padded with spaces: 205 bytes become
    // 208. This has to come before the lengths below are taken, as they include the padding.
    chunk.resize((chunk.size() + 3) / 4 * 4, ' ');
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The 20 is the 12-byte file header plus the 8-byte header of the JSON chunk. No binary chunk
    // follows, because counting needs only the JSON.
    return "glTF" + le32(2) + le32(uint32_t(20 + chunk.size())) + le32(uint32_t(chunk.size())) + "JSON" +
           chunk;
}

// 3DS: `objects` triangle meshes of 65,535 faces each, their vertex and face data left out.
std::string ThreeDs(int objects)
{
    auto chunk = [](uint16_t id, const std::string& body)
    {
        // A chunk's length includes its own 6-byte header and the chunks nested in it, so the
        // bodies are built from the inside out.
        const uint32_t length = uint32_t(6 + body.size());
        return std::string{char(id),          char(id >> 8),      char(length),
                           char(length >> 8), char(length >> 16), char(length >> 24)} +
               body;
    };
    std::string editor;
    // The innermost body is nothing but a two-byte face count, 0xFFFF or 65,535. Sixteen objects
    // make 1,048,560 triangles, over the limit, where fifteen would make 983,025 and stay under
    // it; the counts must therefore be summed over the objects.
    for (int i = 0; i < objects; ++i)
        editor += chunk(0x4000, "part" + std::to_string(i) + '\0' +
                                    chunk(0x4100, chunk(0x4120, std::string{char(0xFF), char(0xFF)})));
    return chunk(0x4D4D, chunk(0x3D3D, editor));
}

// A quad counts as two triangles: 500,000 quads and one triangle give 1,000,001.
std::string ObjQuads(uint64_t quads, uint64_t triangles)
{
    std::string text = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n# f 1 2 3 is no face in a comment\n";
    for (uint64_t i = 0; i < quads; ++i)
        text += "f 1 2 3 4\n";
    // These faces are indented, use the "v/vt" form and end in "\r\n", so the counter has to cope
    // with all three.
    for (uint64_t i = 0; i < triangles; ++i)
        text += "  f 1/1 2/2 3/3\r\n";
    return text;
}
} // namespace

TEST_F(ModelLimitTest, EachCountedFormatIsMeasuredFromItsOwnCounts)
{
    // This is 1,000,001. The Collada, FBX and OFF texts below spell their numbers out (600,000 +
    // 400,001, or 3,000,003 corners / 3), so they must be changed along with the limit.
    const uint64_t over = converter::MAX_MODEL_TRIANGLES + 1;
    struct Case
    {
        const char* name;
        std::string bytes;
        uint64_t triangles;
    } cases[] = {
        {"quads.obj", ObjQuads(over / 2, over % 2), over},
        {"faces.ply", Ply(over), over},
        {"list.gltf", GltfJson(3 * over), over},
        {"strip.gltf", GltfJson(over + 2, 5), over},
        {"binary.glb", Glb(GltfJson(3 * over)), over},
        {"mesh.dae",
         "<COLLADA><geometry><mesh><triangles material=\"m\" count=\"600000\"><p>0 1 2</p></triangles>"
         "<polylist count=\"400001\"><vcount>3</vcount></polylist><lines count=\"9\"/></mesh></geometry>"
         "</COLLADA>",
         over},
        {"text.fbx",
         "; FBX 7.4.0 project file\nGeometry: 1, \"Geometry::\", \"Mesh\" {\n"
         "\tPolygonVertexIndex: *3000003 {\n\t\ta: 0,1,-3\n\t}\n}\n",
         over},
        {"parts.3ds", ThreeDs(16), 16 * 65535},
        {"sloped.off", "OFF\n# a comment\n3 1000001 0\n0 0 0\n", over},
    };
    for (const Case& c : cases)
    {
        const fs::path path = Write(c.name, c.bytes);
        EXPECT_EQ(converter::CountTriangles(path.string()), c.triangles) << c.name;
        const std::string refusal = converter::ModelSizeRefusal(path.string());
        EXPECT_NE(refusal.find("1,000,000"), std::string::npos) << c.name << ": " << refusal;
    }
    // The limit itself is still allowed: exactly 1,000,000 triangles bring no refusal, whether
    // counted as PLY faces or as glTF corners.
    EXPECT_EQ(converter::ModelSizeRefusal(Write("limit.ply", Ply(converter::MAX_MODEL_TRIANGLES)).string()),
              "");
    EXPECT_EQ(converter::ModelSizeRefusal(
                  Write("limit.gltf", GltfJson(3 * converter::MAX_MODEL_TRIANGLES)).string()),
              "");
}

TEST_F(ModelLimitTest, AFormatThatCannotBeCountedIsLimitedBySize)
{
    const fs::path big = TempFolder("limit") / "stage.x";
    std::ofstream(big) << "xof 0303txt 0032\n";
    fs::resize_file(big, converter::MAX_UNCOUNTED_MODEL_BYTES + 1); // sparse: nothing large is written
    // No value means "cannot be counted", which differs from a count of zero and makes the file's
    // size decide.
    EXPECT_EQ(converter::CountTriangles(big.string()), std::nullopt);
    const std::string refusal = converter::ModelSizeRefusal(big.string());
    EXPECT_NE(refusal.find("32 MiB"), std::string::npos) << refusal;
    // The same file, one byte shorter, sits exactly on the size limit and is accepted.
    fs::resize_file(big, converter::MAX_UNCOUNTED_MODEL_BYTES);
    EXPECT_EQ(converter::ModelSizeRefusal(big.string()), "");
}

// The count is the least the importer finds, and exactly what it finds where the format writes
// triangles: a model is never let through on a count too low by more than its polygons' corners.
TEST_F(ModelLimitTest, CountsOfTheSampleModelsNeverExceedWhatTheImporterReads)
{
    // Counts the models that really were compared, so that the test cannot pass by skipping nearly
    // all of them.
    int compared = 0;
    for (const char* folder : {"OBJ", "STL", "PLY", "OFF", "glTF2", "Collada", "FBX", "3DS"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(MODELS) / folder))
        {
            const std::optional<uint64_t> counted = converter::CountTriangles(entry.path().string());
            // Two samples are broken on purpose: faces that index past the vertices, which the
            // importer leaves out.
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !counted || name == "IndexOutOfRange.gltf" ||
                name == "invalid.off")
                continue;
            // The importer owns the scene it returns, so it has to outlive the counting below; a
            // new one for each model frees the last scene.
            Assimp::Importer importer;
            std::string error;
            const aiScene* scene = converter::ImportScene(importer, entry.path().string(), error);
            if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
                continue;
            uint64_t triangles = 0;
            // Only faces with three corners are added up, so points and lines in a sample do not
            // raise the importer's figure.
            for (unsigned m = 0; m < scene->mNumMeshes; ++m)
                for (unsigned f = 0; f < scene->mMeshes[m]->mNumFaces; ++f)
                    triangles += scene->mMeshes[m]->mFaces[f].mNumIndices == 3;
            // A count may fall short, as when a PLY header counts a polygon as one face, but one
            // that is too high could refuse a model within the limit. The three formats below must
            // match exactly.
            EXPECT_LE(*counted, triangles) << entry.path();
            const std::string format = folder;
            if (format == "OBJ" || format == "STL" || format == "glTF2")
            {
                EXPECT_EQ(*counted, triangles) << entry.path();
            }
            ++compared;
        }
    EXPECT_GT(compared, 50);
}

TEST_F(ModelLimitTest, ConvertAndNewRefuseAStageOverTheLimitAndWriteNothing)
{
    const fs::path model = Write("stage.ply", Ply(converter::MAX_MODEL_TRIANGLES + 1));
    const fs::path scene = TempFolder("limit") / "scene.kvf", show = TempFolder("limit") / "show";
    const std::string tool = std::string(MS_BINARY_DIR) + "/tools/showtool/showtool ";
    const std::string music = std::string(MS_BINARY_DIR) + "/demo-show/groove.ogg";
    for (const std::string& command :
         {tool + "convert " + model.string() + " " + scene.string(),
          tool + "new " + show.string() + " --music " + music + " --stage " + model.string()})
    {
        // popen reads standard output alone, so standard error is joined to it to catch the
        // message on either.
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char line[1024];
        // Reads to the end before pclose, so the tool can finish writing; a line longer than the
        // buffer arrives in pieces and is joined again.
        while (fgets(line, sizeof line, pipe))
            output += line;
        const int status = pclose(pipe);
        // A tool killed by a signal has no exit status, so a crash does not pass for a refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command << "\n" << output;
        for (const std::string& said :
             {model.string() + ": the model holds 1,000,001 triangles",
              std::string("the 1,000,000 a stage may have"), std::string("frames a second")})
            EXPECT_NE(output.find(said), std::string::npos) << command << "\n" << output;
    }
    // Checked after both commands have run: neither the scene, the show folder nor a Textures
    // folder beside the scene may exist.
    EXPECT_FALSE(fs::exists(scene));
    EXPECT_FALSE(fs::exists(show));
    EXPECT_FALSE(fs::exists(TempFolder("limit") / "Textures"));
}

// showtool convert as an author runs it, and the converter's limits: files Assimp cannot read are
// refused with a message naming them, what the format cannot carry is listed, and a mesh past
// 65,535 vertices becomes several meshes that load and sit where the one did.
#include "ConvertSupport.h"
#include "GltfFixture.h"

#include <array>
#include <cstdio>
#include <fstream>

using namespace convert_test;
using gltf_fixture::GltfFile;
namespace fs = std::filesystem;

namespace
{
struct ToolRun
{
    // Stays -1 when the tool could not be started or did not exit normally, which matches neither
    // the 0 nor the 1 the tests expect.
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Goes through the shell, so `arguments` is split at spaces and a path with a space in it would
// need its own quotes.
ToolRun Showtool(const std::string& arguments)
{
    const std::string command =
        std::string(MS_BINARY_DIR) + "/tools/showtool/showtool " + arguments + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 512> buffer;
    // A line longer than the buffer arrives in pieces of at most 511 characters, which appending
    // joins again. Reading on to the end of the output before pclose lets the tool write all it
    // has without being cut off.
    while (fgets(buffer.data(), int(buffer.size()), pipe))
        run.output += buffer.data();
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ConvertCommandTest : public ::testing::Test
{
protected:
    // TempFolder only works out the path, with the process id in it, so the folder has to be made
    // here. It is not registered for removal at exit either, which leaves that to TearDown.
    void SetUp() override { fs::create_directories(TempFolder("command")); }
    void TearDown() override { fs::remove_all(TempFolder("command")); }
};

// 23,334 separate triangles, 70,002 vertices of which none can be shared, on a moved node.
GltfFile BigMesh()
{
    std::vector<float> positions;
    // Triangle i spans x from i to i + 0.25, so neighbours never touch: triangle 0 ends at 0.25
    // and triangle 1 starts at 1. Quarters are exact in a float at this size, so the test can
    // compare positions for equality.
    for (int i = 0; i < 23334; ++i)
        for (float p : {float(i), 0.0f, 0.0f, i + 0.25f, 1.0f, 0.0f, float(i), 1.0f, 0.0f})
            positions.push_back(p);
    GltfFile file;
    const int mesh = file.Add(
        "meshes", {{"primitives", {{{"attributes", {{"POSITION", file.Floats(positions, "VEC3", true)}}}}}}});
    file.Node({{"name", "Big"}, {"mesh", mesh}, {"translation", {5, 6, 7}}});
    return file;
}
} // namespace

TEST_F(ConvertCommandTest, WritesTheSceneAndListsWhatWasNotConverted)
{
    const fs::path output = TempFolder("command") / "scene.kvf";
    const ToolRun run =
        Showtool("convert " + std::string(MODELS) + "/Collada/cube_with_2UVs.DAE " + output.string());
    // Leaving something out is reported but is no failure: the exit code is still 0.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("not converted: mesh"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("texture coordinate sets"), std::string::npos) << run.output;
    ASSERT_TRUE(fs::exists(output));
    const ToolRun check = Showtool("scene " + output.string());
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(ConvertCommandTest, FilesThatCannotBeReadOrWrittenEndWithAMessage)
{
    std::ofstream(TempFolder("command") / "junk.obj") << "this is no model\x01\x02\x03";
    // The temporary stream creates the file and closes it at once, with nothing in it. missing.dae
    // is deliberately never made.
    std::ofstream(TempFolder("command") / "empty.3ds");
    for (const std::string input : {"missing.dae", "junk.obj", "empty.3ds"})
    {
        const std::string path = (TempFolder("command") / input).string();
        // The same input goes through the library call and then the tool, so both the returned
        // error and the printed one must name the path.
        const converter::ConvertResult result = converter::ConvertFile(path, {});
        EXPECT_FALSE(result.ok) << input;
        EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
        const ToolRun run = Showtool("convert " + path + " " + (TempFolder("command") / "out.kvf").string());
        EXPECT_EQ(run.exitCode, 1) << input;
        EXPECT_NE(run.output.find("showtool convert: can't read " + path), std::string::npos) << run.output;
    }
    // All three runs were given this one output path, so a single check covers them.
    EXPECT_FALSE(fs::exists(TempFolder("command") / "out.kvf"));

    // The input is a readable model here, so the failure comes from the output, whose parent
    // folders do not exist.
    const ToolRun unwritable =
        Showtool("convert " + std::string(MODELS) + "/3DS/RotatingCube.3DS " +
                 (TempFolder("command") / "no" / "such" / "folder" / "out.kvf").string() + " --textures " +
                 (TempFolder("command") / "Textures").string());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.output.find("can't write"), std::string::npos) << unwritable.output;
}

// The limit of 65,535 is divisible by three, so the first mesh is filled exactly with 21,845 whole
// triangles. The other 1,489 triangles, 4,467 vertices, go to Big.2, and there must be no Big.3.
TEST_F(ConvertCommandTest, MeshesPastTheVertexLimitAreSplitIntoMeshesThatLoad)
{
    BigMesh().Save(TempFolder("command") / "big.gltf");
    const auto converted = ConvertAndLoad((TempFolder("command") / "big.gltf").string());
    ASSERT_TRUE(converted->loaded);
    GL3D_SCENE& engine = converted->engine;
    auto* first = engine.FindMesh("Big");
    auto* second = engine.FindMesh("Big.2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine.FindObject("Big.3", GL3DTYPE_MESH), nullptr);
    EXPECT_EQ(first->vertexCount, 65535u);
    EXPECT_EQ(first->vertexCount + second->vertexCount, 70002u);
    EXPECT_EQ(first->faceCount + second->faceCount, 23334u);
    EXPECT_EQ(ParentName(engine, *KeyframeNode(engine, "Big.2", KFNODE_MESH)), "Big");

    // The second part holds the last triangles, in place, and moves with the first.
    engine.Evaluate(0);
    // The last triangle is i = 23333, and its second corner was written as (i + 0.25, 1, 0).
    const GL3D_FACE& last = second->faces[second->faceCount - 1];
    EXPECT_EQ(second->positions[last.index[1]], CVector3(23333.25f, 1, 0));
    // Elements 12 to 14 hold the translation. The node's (5, 6, 7) has its z negated by the
    // mirroring into the engine's space, and Big.2, though a child of Big, must not be moved by it
    // twice.
    EXPECT_EQ(
        CVector3((*second->currentMatrix)[12], (*second->currentMatrix)[13], (*second->currentMatrix)[14]),
        CVector3(5, 6, -7));
}

TEST_F(ConvertCommandTest, GeometryThatIsNotANumberIsRefusedNamingTheMesh)
{
    const fs::path folder = TempFolder("command");
    const struct
    {
        // The bad value sits in a different vertex and coordinate in each case, and infinity is
        // refused with the same words as NaN. The "o Stage" line supplies the mesh name the
        // message must give.
        const char* name;
        const char* model;
    } cases[] = {
        {"nan.obj", "o Stage\nv nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"inf.obj", "o Stage\nv 0 0 0\nv 1 0 0\nv 0 inf 0\nf 1 2 3\n"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(folder / c.name) << c.model;
        // Each case has its own output, such as nan.obj.kvf, so a file left by one cannot be
        // mistaken for the other's.
        const fs::path output = folder / (std::string(c.name) + ".kvf");
        const ToolRun run = Showtool("convert " + (folder / c.name).string() + " " + output.string());
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.output.find(std::string(c.name) + ": the mesh Stage has a vertex that is not a number"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(output)) << c.name;
    }
}

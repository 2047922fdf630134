/*
 * Runs the built "showtool scene" through a shell and checks its exit code, standard output and
 * standard error. A small scene built in memory is saved to a scratch folder before each test,
 * both on its own and inside a folder that stands for an archive. The tests then have the tool
 * report on it as JSON or text, from a plain file, a folder or a zip, and feed it damaged and
 * missing files. The expected numbers come from the values that ShowScene sets, so a change there
 * has to be carried into the tests.
 */
#include "gl3d_writer/Writer.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace
{
struct ToolRun
{
    // Stays -1 unless the command ends by a normal exit, so a crash can't pass for the expected
    // code 0 or 1.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs showtool with the arguments (each single-quoted for the shell) in the given folder.
ToolRun Showtool(const fs::path& folder, const std::vector<std::string>& arguments)
{
    // popen hands back standard output alone, so standard error goes through a file and the two
    // can be checked apart.
    const fs::path errFile = folder / "stderr.txt";
    // The cd lets tests name files relative to the folder. The quoting is plain: a single quote
    // inside the folder or an argument would end it early.
    std::string command = "cd '" + folder.string() + "' && '" SHOWTOOL "' scene";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // The shell opens this file after the cd, so the folder has to be an absolute path.
    command += " 2>'" + errFile.string() + "'";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t n;
    // Reads to the end before closing, so a long report can't fill the pipe and stall the tool.
    // Bytes are appended by count, which keeps those that aren't valid UTF-8.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    // pclose waits for the command to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errStream(errFile);
    run.err.assign(std::istreambuf_iterator<char>(errStream), {});
    return run;
}

gl3dw::Key VectorKey(int32_t time, gl3dw::Vec3 value)
{
    gl3dw::Key key;
    key.time = time;
    key.vector = value;
    return key;
}

// A box that moves along x from 0 to 100 over ticks 0..1000, a lid hanging from it, a camera and a
// spot light.
gl3dw::Scene ShowScene(const std::string& boxName = "Box")
{
    gl3dw::Scene scene;
    gl3dw::Material& wood = scene.AddMaterial("Wood");
    wood.diffuseMap = "wood.tga";
    // The JSON test expects these two as one pass with opacity 1 - 0.25 = 0.75 and a fixed blend
    // pair.
    wood.transparencyType = 2;
    wood.transparency = 0.25f;
    gl3dw::Mesh& box = scene.AddMesh(boxName);
    box.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    box.faces = {{0, 1, 2, 0}, {1, 3, 2, 0}};
    box.allFacesMaterial = 0;
    scene.AddDummy("Lid");
    gl3dw::Camera& camera = scene.AddCamera("Front");
    camera.position = {0, 0, -100};
    camera.target = {0, 0, 0};
    gl3dw::Light& spot = scene.AddLight("Sun");
    spot.flags = gl3dw::LIGHT_ON | gl3dw::LIGHT_SPOT;
    spot.position = {0, 50, 0};
    spot.colour = {1, 0.5f, 0.25f};
    gl3dw::Animation& anim = scene.AddAnimation();
    anim.start = 0;
    anim.end = 1000;
    gl3dw::Track move;
    move.tag = "POST";
    // Halfway, at tick 500, the box is at x = 50, which is what the JSON test looks for.
    move.keys = {VectorKey(0, {0, 0, 0}), VectorKey(1000, {100, 0, 0})};
    scene.AddNode(gl3dw::NodeKind::Mesh, boxName, 0).tracks = {move};
    gl3dw::Track lift;
    lift.tag = "POST";
    // Two equal keys hold the lid 2 above its parent. Its world position at tick 500 is therefore
    // (50, 2, 0): x from the box, y its own.
    lift.keys = {VectorKey(0, {0, 2, 0}), VectorKey(1000, {0, 2, 0})};
    scene.AddNode(gl3dw::NodeKind::Mesh, "Lid", 1, 0).tracks = {lift};
    return scene;
}

// Gives each test a fresh folder with scene.kvf at its top and a copy under show/Scenes, the
// source for the archive test. TearDown also runs after a failed assertion, so tests needn't clean
// up themselves.
class ShowtoolSceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = support::MakeScratchDir("showtool_scene", support::ScratchOwner::PROCESS);
        fs::create_directories(m_folder / "show" / "Scenes");
        ASSERT_TRUE(gl3dw::SaveScene(ShowScene(), (m_folder / "scene.kvf").string()));
        fs::copy_file(m_folder / "scene.kvf", m_folder / "show" / "Scenes" / "scene.kvf");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};
} // namespace

TEST_F(ShowtoolSceneTest, JsonDescribesTheSceneEvaluatedAtTheGivenTime)
{
    const ToolRun run = Showtool(m_folder, {"scene.kvf", "--at", "500t", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = json::parse(run.out);
    std::vector<std::string> members;
    for (const auto& [key, value] : report.items())
        members.push_back(key);
    // The whole list is compared, so a member added to or dropped from the report's top level
    // fails here.
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<std::string>{"cameras", "end", "framesPerSecond", "lights", "materials",
                                                 "meshes", "seconds", "start", "ticksPerFrame", "time"}));
    EXPECT_EQ(report["start"], 0);
    EXPECT_EQ(report["end"], 1000);
    EXPECT_EQ(report["ticksPerFrame"], 160.0);
    EXPECT_EQ(report["framesPerSecond"], 30.0);
    EXPECT_EQ(report["time"], 500.0);
    // 160 ticks a frame at 30 frames a second make 4800 ticks a second.
    EXPECT_DOUBLE_EQ(report["seconds"].get<double>(), 500.0 / 4800.0);
    // Without the unit, a time is seconds: 0.1 s is 480 ticks.
    const ToolRun inSeconds = Showtool(m_folder, {"scene.kvf", "--at", "0.1", "--json"});
    ASSERT_EQ(inSeconds.exitCode, 0) << inSeconds.err;
    EXPECT_EQ(json::parse(inSeconds.out)["time"], 480.0);

    ASSERT_EQ(report["cameras"].size(), 1u);
    const json& camera = report["cameras"][0];
    EXPECT_EQ(camera["name"], "Front");
    EXPECT_EQ(camera["position"], json::array({0.0, 0.0, -100.0}));
    EXPECT_NEAR(camera["aspect"].get<double>(), 1.33333, 1e-5);
    EXPECT_EQ(camera["near"], 10.0);

    ASSERT_EQ(report["lights"].size(), 1u);
    EXPECT_EQ(report["lights"][0]["type"], "spot");
    EXPECT_EQ(report["lights"][0]["on"], true);
    EXPECT_EQ(report["lights"][0]["colour"], json::array({1.0, 0.5, 0.25, 1.0}));

    ASSERT_EQ(report["materials"].size(), 1u);
    const json& pass = report["materials"][0]["passes"][0];
    EXPECT_EQ(pass["texture"], "Textures\\wood.tga");
    EXPECT_DOUBLE_EQ(pass["opacity"].get<double>(), 0.75);
    EXPECT_EQ(pass["blend"], json::array({0x302, 1}));

    ASSERT_EQ(report["meshes"].size(), 2u);
    const json& box = report["meshes"][0];
    EXPECT_EQ(box["name"], "Box");
    EXPECT_EQ(box["dummy"], false);
    EXPECT_EQ(box["vertices"], 4);
    EXPECT_EQ(box["faces"], 2);
    EXPECT_EQ(box["groups"], 1);
    EXPECT_TRUE(box["parent"].is_null());
    EXPECT_DOUBLE_EQ(box["position"][0].get<double>(), 50.0);
    // The 16 numbers hold the translation from index 12 on: x at 12, y at 13.
    EXPECT_DOUBLE_EQ(box["world"][12].get<double>(), 50.0);
    const json& lid = report["meshes"][1];
    EXPECT_EQ(lid["dummy"], true);
    EXPECT_EQ(lid["parent"], "Box");
    EXPECT_EQ(lid["world"].size(), 16u);
    EXPECT_DOUBLE_EQ(lid["world"][12].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(lid["world"][13].get<double>(), 2.0);
}

TEST_F(ShowtoolSceneTest, TextNamesEveryObjectAndTheHierarchyAtTheStartTime)
{
    const ToolRun run = Showtool(m_folder, {"scene.kvf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Without --at the scene is evaluated at its start, tick 0. The last string spans lines, so it
    // also checks that the lid is indented under the box.
    for (const char* expected :
         {"Cameras (1):", "\"Front\"", "Lights (1):", "\"Sun\"", "\"spot\"", "Materials (1):", "\"Wood\"",
          "Meshes (2):", "\"Box\"", "\"Lid\"", "evaluated at 0",
          "Hierarchy:\n  \"Box\" mesh (node 0)\n    \"Lid\" mesh (node 1)"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

TEST_F(ShowtoolSceneTest, ScenesAreReadFromInsideFolderAndZipArchives)
{
    // Packed from inside show, so entry names begin with Scenes, and written one level up, where
    // the tool is run.
    const std::string zip = "show.zip";
    const std::string pack = "cd '" + (m_folder / "show").string() +
                             "' && '" MS_CMAKE_COMMAND "' -E tar cf ../" + zip + " --format=zip Scenes";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    // The part after the colon is the path inside the archive. The zip is asked with a forward
    // slash and different letter case, and must still find the entry.
    for (const std::string& file : {std::string("show:Scenes\\scene.kvf"), zip + ":scenes/SCENE.kvf"})
    {
        const ToolRun run = Showtool(m_folder, {file, "--json"});
        ASSERT_EQ(run.exitCode, 0) << file << run.err;
        EXPECT_EQ(json::parse(run.out)["meshes"][0]["name"], "Box") << file;
    }
    const ToolRun missing = Showtool(m_folder, {zip + ":Scenes\\other.kvf"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("there is no Scenes\\other.kvf in show.zip"), std::string::npos)
        << missing.err;
}

TEST_F(ShowtoolSceneTest, ABrokenOrMissingFileGivesAClearMessageAndAFailingExit)
{
    std::ifstream in(m_folder / "scene.kvf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t vertices = bytes.find("VRTS");
    ASSERT_NE(vertices, std::string::npos);
    const uint32_t huge = 0x10000000;
    // Overwrites four bytes, eight past the start of the tag, with 268,435,456, far more than the
    // small file could hold.
    std::memcpy(&bytes[vertices + 8], &huge, 4);
    std::ofstream(m_folder / "broken.kvf", std::ios::binary) << bytes;

    const ToolRun broken = Showtool(m_folder, {"broken.kvf", "--json"});
    EXPECT_EQ(broken.exitCode, 1); // the reader's fatal report, as any failed work
    // Nothing may reach standard output on failure, not even the beginning of a JSON report.
    EXPECT_TRUE(broken.out.empty()) << broken.out;
    EXPECT_NE(broken.err.find("broken.kvf"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("VRTS"), std::string::npos) << broken.err;

    gl3dw::Scene shortHeader = ShowScene();
    // The file still saves, but the tool must report that it holds no scene instead of printing an
    // empty report.
    shortHeader.headerSize = 14;
    ASSERT_TRUE(gl3dw::SaveScene(shortHeader, (m_folder / "short.kvf").string()));
    const ToolRun empty = Showtool(m_folder, {"short.kvf"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("short.kvf holds no scene"), std::string::npos) << empty.err;

    const ToolRun missing = Showtool(m_folder, {"nothing.kvf"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("can't open nothing.kvf"), std::string::npos) << missing.err;
}

TEST_F(ShowtoolSceneTest, NamesThatAreNotUtf8GoOutReplacedInJsonAndAsTheyAreInText)
{
    // A lone E9 byte at the end of a name is not valid UTF-8.
    ASSERT_TRUE(gl3dw::SaveScene(ShowScene("Caf\xE9"), (m_folder / "latin1.kvf").string()));
    // This variable hides the json alias, hence the full type name below.
    const ToolRun json = Showtool(m_folder, {"latin1.kvf", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["meshes"][0]["name"], "Caf\xEF\xBF\xBD"); // U+FFFD in place of the stray byte
    const ToolRun text = Showtool(m_folder, {"latin1.kvf"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\"Caf\xE9\""), std::string::npos) << text.out;
}

/*
 * Runs showtool check as a separate process on altered copies of the demo show and compares what
 * it prints and its exit status. The fixture makes a fresh copy for a test, the test changes files
 * under Archive(), and only then does Check or ExpectWarnings start the tool, which sees just what
 * is on the disk by then. ExpectWarnings compares whole lines and their number, while Has compares
 * only how a line starts. The messages are spelled out here, so a change to the tool's wording has
 * to be made here too.
 */
#include "gl3d_writer/Writer.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Bytes = std::vector<char>;

// Takes the bytes unchanged, white space and line ends included. A file that cannot be opened
// gives an empty vector.
Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    // The stream is a temporary: it empties an existing file on opening and is closed at the end
    // of this statement, so the bytes are in the file before showtool is started.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A copy of the demo show, its archive as a folder, in a scratch folder of the test's name.
class CheckAuthor : public testing::Test
{
protected:
    void SetUp() override
    {
        m_show = support::MakeScratchDir(std::string("check_author_") +
                                             testing::UnitTest::GetInstance()->current_test_info()->name(),
                                         support::ScratchOwner::PROCESS);
        // A packed archive is not copied, because the folder copied below takes the name
        // Brisalta.vfs beside the show's other files.
        for (const auto& entry : fs::directory_iterator(DEMO_SHOW))
            if (entry.path().extension() != ".vfs")
                fs::copy(entry.path(), m_show);
        // Without the recursive option the files in subfolders such as Textures and Pictures would
        // not come along.
        fs::copy(DEMO_ARCHIVE, Archive(), fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_show); }
    // A folder under the name of an archive: the tests change single files in it without packing
    // the show again.
    fs::path Archive() const { return m_show / "Brisalta.vfs"; }

    // showtool check's problem lines (standard output, without the count), its exit status and its whole
    // output.
    std::vector<std::string> Check(int& exitCode, std::string& out, const std::string& options = "") const
    {
        // The single quotes keep a path with spaces one argument. Standard error is dropped, so it
        // does not mix with the test's own output.
        const std::string command =
            "'" SHOWTOOL "' check " + options + " '" + m_show.string() + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        out.clear();
        std::array<char, 4096> block;
        size_t got;
        // Reads until the tool closes its output, before pclose waits for it: a tool with more to
        // write than the pipe holds would otherwise never finish normally.
        while ((got = std::fread(block.data(), 1, block.size(), pipe)) > 0)
            out.append(block.data(), got);
        const int status = pclose(pipe);
        // The exit status is valid only after a normal exit; anything else becomes -1, which
        // equals neither the 0 nor the 1 the tests expect.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::vector<std::string> lines;
        // Each round takes the text up to the next line feed, so text after the last one is not
        // looked at. From "error: a", "warning: b" and a count line, the first two are kept with
        // their prefixes, in the order printed.
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            if (out.compare(at, 7, "error: ") == 0 || out.compare(at, 9, "warning: ") == 0)
                lines.push_back(out.substr(at, end - at));
        return lines;
    }
    // Runs check, which must pass (warnings only) with exactly the expected lines, in any order.
    void ExpectWarnings(const std::vector<std::string>& expected) const
    {
        int exitCode = -1;
        std::string all;
        const std::vector<std::string> lines = Check(exitCode, all);
        EXPECT_EQ(exitCode, 0) << all;
        for (const std::string& line : expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "no line\n"
                                                                                << line << "\nin\n"
                                                                                << all;
        // As the expected lines differ from each other and each was looked for above, an equal
        // count also rules out an additional line and a repeated one.
        EXPECT_EQ(lines.size(), expected.size()) << all;
    }
    fs::path m_show;
};

// Adds a 320 x 240 rectangle of two triangles, centred on the z axis at depth z. Stage goes on
// through the returned reference, to clear the texture coordinates or put other vertices in.
gl3dw::Mesh& Quad(gl3dw::Scene& scene, const char* name, float z, bool facingTheCamera, uint8_t material)
{
    gl3dw::Mesh& mesh = scene.AddMesh(name);
    mesh.vertices = {{-160, -120, z}, {160, -120, z}, {160, 120, z}, {-160, 120, z}};
    mesh.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise as the camera at the origin, looking along +z, sees them.
    mesh.faces = facingTheCamera ? std::vector<gl3dw::Face>{{0, 1, 2, 0}, {0, 2, 3, 0}}
                                 : std::vector<gl3dw::Face>{{0, 2, 1, 0}, {0, 3, 2, 0}};
    mesh.allFacesMaterial = material;
    return mesh;
}

// A stage of the show's objects before one camera at the origin; Box48 stands behind it.
gl3dw::Scene Stage(bool surfaceFacesTheCamera, bool fadeHasUvs)
{
    gl3dw::Scene scene;
    // The order counts: the meshes below choose their material by number, 0 for the slide surface,
    // 1 for the fade mesh and 2 for the boxes.
    for (const char* name : {"slideshow", "slideshow_fade", "equalizer"})
        scene.AddMaterial(name).diffuseMap = "box.tga";
    Quad(scene, "SlideShow", 600, surfaceFacesTheCamera, 0);
    // The fade mesh lies one unit nearer to the camera than the surface at 600, and faces it
    // whatever surfaceFacesTheCamera says.
    gl3dw::Mesh& fade = Quad(scene, "SlideShowFade", 599, true, 1);
    if (!fadeHasUvs)
        fade.texCoords.clear();
    for (int i = 1; i <= 48; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof name, "Box%02d", i);
        // The boxes stand in a row, 4 wide with gaps of 2: Box01 starts at x = -138, Box24 at 0
        // and Box47 at 138. Only Box48 gets a negative z, behind a camera that looks along +z.
        const float z = i == 48 ? -400.0f : 500.0f, x = float(i - 24) * 6;
        // The corners come in the same order as in Quad, so the faces and texture coordinates made
        // there still fit.
        Quad(scene, name, z, true, 2).vertices = {
            {x, -100, z}, {x + 4, -100, z}, {x + 4, -90, z}, {x, -90, z}};
    }
    // Both cameras get the same target, so what one of them cannot see is hidden from the other as
    // well.
    for (const char* name : {"Front", "Side"})
    {
        gl3dw::Camera& camera = scene.AddCamera(name);
        camera.target = {0, 0, 1};
    }
    return scene;
}

// Looks for a line that begins with the given text. rfind with position 0 tries the start of the
// line only, so a test can leave out the end of a long message.
bool Has(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

TEST_F(CheckAuthor, StageWhoseSurfaceTheCamerasCannotSee)
{
    const std::string away = "warning: scene.kvf: the slide surface 'SlideShow' faces away from every camera";
    const std::string noUvs = "warning: scene.kvf: the fade mesh 'SlideShowFade' has no texture coordinates";
    // Expected in both cases below, since Stage puts Box48 behind the cameras whatever its
    // arguments are.
    const std::string box =
        "warning: scene.kvf: 1 equalizer box(es) are seen by no camera at the scene's start "
        "(Box48)";
    // The first case has both faults and must give both warnings; the second has neither, and must
    // give neither.
    const struct
    {
        bool facing, uvs;
        bool wantAway, wantNoUvs;
    } cases[] = {{false, false, true, true}, {true, true, false, false}};
    for (const auto& c : cases)
    {
        // Replaces the demo's scene, and in the second round the scene of the first.
        ASSERT_TRUE(gl3dw::SaveScene(Stage(c.facing, c.uvs), (Archive() / "scene.kvf").string()));
        int exitCode = -1;
        std::string all;
        const std::vector<std::string> lines = Check(exitCode, all);
        EXPECT_EQ(exitCode, 0) << all;
        EXPECT_EQ(Has(lines, away), c.wantAway) << all;
        EXPECT_EQ(Has(lines, noUvs), c.wantNoUvs) << all;
        EXPECT_TRUE(Has(lines, box)) << all;
        // The fade mesh faces the cameras in both cases, so a surface that is turned away must not
        // be reported under the fade mesh's name.
        EXPECT_FALSE(Has(lines, "warning: scene.kvf: the fade mesh 'SlideShowFade' faces away")) << all;
    }
}

// A camera looking up into the empty sky sees none of the show; the two looking at it are fine, and the
// show does not open on the one that sees nothing.
TEST_F(CheckAuthor, CameraThatSeesNeitherTheSurfaceNorTheBoxes)
{
    gl3dw::Scene scene = Stage(true, true);
    // Straight up is at right angles to +z, where the surface and the first 47 boxes are, and
    // Box48 lies the other way.
    scene.AddCamera("Up").target = {0, 1, 0};
    ASSERT_TRUE(gl3dw::SaveScene(scene, (Archive() / "scene.kvf").string()));
    int exitCode = -1;
    std::string all;
    const std::vector<std::string> lines = Check(exitCode, all);
    EXPECT_EQ(exitCode, 0) << all;
    const std::string sees =
        "warning: scene.kvf: camera 'Up' sees neither the slide surface nor the equalizer "
        "boxes at the scene's start (it stands inside the model or looks away); move it";
    EXPECT_TRUE(Has(lines, sees)) << all;
    EXPECT_FALSE(Has(lines, "warning: scene.kvf: camera 'Front'")) << all;
    EXPECT_FALSE(Has(lines, "warning: scene.kvf: camera 'Side'")) << all;
}

// The demo's TGA files are stored top row first under a top-left origin flag; clearing the flag gives
// the file ImageMagick writes from the same picture.
void AsImageMagickWritesIt(const fs::path& tga)
{
    Bytes bytes = ReadBytes(tga);
    // A TGA header is 18 bytes long, and its last byte, number 17, holds the origin flag. ASSERT
    // returns from the function it stands in, so this helper has to be void.
    ASSERT_GT(bytes.size(), 18u);
    // Only bit 0x20 goes, and the rows stay as they were: 0x28 becomes 0x08, and 0x20 becomes 0.
    bytes[17] = char(bytes[17] & ~0x20);
    WriteBytes(tga, bytes);
}

// The demo's 24-bit panel picture with an alpha channel of its own, opaque everywhere.
void WithOwnAlpha(const fs::path& tga)
{
    const Bytes rgb = ReadBytes(tga);
    // Type 2 is uncompressed true colour and byte 16 the bits per pixel. The loop below relies on
    // both, as it takes the data as plain groups of three bytes from byte 18 on.
    ASSERT_EQ(rgb[2], 2);
    ASSERT_EQ(rgb[16], 24);
    Bytes rgba(rgb.begin(), rgb.begin() + 18);
    rgba[16] = 32;
    // 0x20 keeps the top-left origin, so that this picture does not bring the origin warning too;
    // the 8 stands for eight alpha bits per pixel.
    rgba[17] = char(0x28);
    // Each pixel gets a fourth byte: 10 20 30 becomes 10 20 30 255. The condition stops before a
    // group of fewer than three bytes.
    for (size_t i = 18; i + 2 < rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], char(0xff)});
    WriteBytes(tga, rgba);
}

TEST_F(CheckAuthor, PanelPicturesAndNotesThatWouldShowWrongly)
{
    const fs::path textures = Archive() / "Textures";
    AsImageMagickWritesIt(textures / "ui_ctrl.tga");
    AsImageMagickWritesIt(textures / "ui_ctrl_a.tga");
    WithOwnAlpha(textures / "ui_text.tga");
    const fs::path config = Archive() / "musicshow.txt";
    Bytes text = ReadBytes(config);
    // The demo's own entry, replaced below by two for the same file: the first has amplification
    // 150, over the limit of 100, and the second gives none, so the range is reported once.
    const std::string groove = "soundFile \"groove.ogg\" 60";
    std::string edited(text.begin(), text.end());
    ASSERT_NE(edited.find(groove), std::string::npos) << edited;
    // Listed twice, its notes are still one problem.
    edited.replace(edited.find(groove), groove.size(),
                   "soundFile \"groove.ogg\" 150\n soundFile \"groove.ogg\"");
    WriteBytes(config, Bytes(edited.begin(), edited.end()));
    std::ofstream(Archive() / "groove.txt", std::ios::binary) << "\xC3\x9C"
                                                                 "ber\r\n5 \xE2\x82\xAC, \xE6\x97\xA5\r\n";
    ExpectWarnings(
        {"warning: Textures\\ui_ctrl.tga has a bottom-left origin flag without the TGA 2.0 footer, as "
         "ImageMagick "
         "writes files whose rows are stored top first: written so, it is drawn upside down. Write it with "
         "a "
         "top-left origin, for example: convert IN.png -orient TopLeft OUT.tga",
         "warning: Textures\\ui_ctrl_a.tga has a bottom-left origin flag without the TGA 2.0 footer, as "
         "ImageMagick writes files whose rows are stored top first: written so, it is drawn upside down. "
         "Write it "
         "with a top-left origin, for example: convert IN.png -orient TopLeft OUT.tga",
         "warning: Textures\\ui_text.tga has an alpha channel of its own, which its mask "
         "Textures\\ui_text_a.tga "
         "replaces: the mask gives the alpha. Save the picture without alpha, or remove the mask to use the "
         "picture's own",
         "warning: groove.txt holds 2 character(s) outside Latin-1, the first on line 2; the text box shows "
         "each as '?'. Write them with Latin-1 letters or leave them out",
         "warning: musicshow.txt: soundFile \"groove.ogg\" amplification 150 is out of its range (0 to 100); "
         "100 is used instead"});
}

TEST_F(CheckAuthor, PictureFilesTheShowNeverLoads)
{
    const fs::path pictures = Archive() / "Pictures";
    // Each name breaks another rule: 1.jpg has too few digits, 012.jpg is the first number past
    // the 12 pictures 0 to 11, and 003.png shares its number with a JPEG. The content is the same
    // JPEG in all three, as only the names matter here.
    for (const char* name : {"1.jpg", "012.jpg", "003.png"})
        fs::copy_file(pictures / "000.jpg", pictures / name);
    ExpectWarnings(
        {"warning: Pictures\\1.jpg is never loaded: the show loads the pictures Pictures\\000.jpg, "
         "Pictures\\001.jpg and so on (numbers of three digits or more, .jpg or .png); rename it",
         "warning: Pictures\\012.jpg is never loaded: numSlidePics in musicshow.txt is 12, so the show "
         "tries the "
         "numbers below it only; raise numSlidePics",
         "warning: Pictures\\003.png is never loaded: the JPEG of the same number is loaded in its place; "
         "remove "
         "one of the two"});
}

TEST_F(CheckAuthor, ArchivePackedInsideAFolder)
{
    // Frees the name Brisalta.vfs for a real zip file and leaves a folder to pack.
    fs::rename(Archive(), m_show / "Brisalta");
    // Packing from within the show's folder makes the entries begin with Brisalta/, the one top
    // folder that the message must name.
    const std::string zip =
        "cd '" + m_show.string() + "' && '" MS_CMAKE_COMMAND "' -E tar cf Brisalta.vfs --format=zip Brisalta";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    int exitCode = -1;
    std::string all;
    const std::vector<std::string> lines = Check(exitCode, all);
    EXPECT_NE(exitCode, 0) << all;
    // Stops the test here if there is no line, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "error: Can't open file musicshow.txt: everything in the archive is inside the folder "
              "'Brisalta', and the show's files must be at its top. Pack the folder's content "
              "instead, for example with: showtool pack Brisalta Brisalta.vfs");
}

// For scripts: the same problems as one JSON object, each with its file, its line where the text gives
// one and what to do apart from what is wrong; the count agrees, and -q leaves the warnings out.
TEST_F(CheckAuthor, JsonListsEachProblemWithItsFileLineAndFix)
{
    fs::copy_file(Archive() / "Pictures" / "000.jpg", Archive() / "Pictures" / "1.jpg");
    std::ofstream(Archive() / "groove.txt", std::ios::binary) << "fine\r\n5 \xE2\x82\xAC\r\n";
    fs::remove(Archive() / "Textures" / "ui_ctrl_but.tga");
    int exitCode = -1;
    std::string out;
    Check(exitCode, out, "--json");
    EXPECT_EQ(exitCode, 1) << out;
    const nlohmann::json report = nlohmann::json::parse(out);
    EXPECT_EQ(report["summary"], (nlohmann::json{{"errors", 1}, {"warnings", 2}}));
    std::map<std::string, nlohmann::json> byFile;
    // Keyed by file, so the order of the problems does not matter; one without a file goes under
    // the empty name. Two problems of one file would share an entry, and the size checked next
    // would then fall short of three.
    for (const nlohmann::json& problem : report["problems"])
        byFile[problem["file"].is_null() ? "" : problem["file"].get<std::string>()] = problem;
    ASSERT_EQ(byFile.size(), 3u) << report.dump(2);
    // The whole object is compared, so an additional key fails as well. The line is null because a
    // picture has no text lines, and the advice stands in fix instead of at the end of the
    // message.
    EXPECT_EQ(byFile["Pictures\\1.jpg"],
              (nlohmann::json{{"severity", "warning"},
                              {"file", "Pictures\\1.jpg"},
                              {"line", nullptr},
                              {"message", "Pictures\\1.jpg is never loaded: the show loads the pictures "
                                          "Pictures\\000.jpg, Pictures\\001.jpg and so on (numbers of three "
                                          "digits or more, .jpg or .png)"},
                              {"fix", "rename it"}}));
    EXPECT_EQ(byFile["groove.txt"]["line"], 2);
    EXPECT_EQ(byFile["groove.txt"]["fix"], "Write them with Latin-1 letters or leave them out");
    const nlohmann::json& missing = byFile["Textures\\ui_ctrl_but.tga"];
    EXPECT_EQ(missing["severity"], "error") << report.dump(2);
    // The same words as the last sentence of ui::PanelPictureFailure, so the two change together.
    EXPECT_EQ(missing["fix"],
              "Put the control panel's pictures back (showtool new makes them), pack the show "
              "again with showtool pack, and look it over with showtool check")
        << report.dump(2);

    const std::vector<std::string> quiet = Check(exitCode, out, "-q");
    ASSERT_EQ(quiet.size(), 1u) << out;
    EXPECT_EQ(quiet[0].rfind("error: ", 0), 0u);
    // The error line and its line feed are the entire output: with -q neither the warnings nor a
    // count may appear.
    EXPECT_EQ(out, quiet[0] + "\n");
}
} // namespace

// A module's sync file takes "order row" lines and a stream's "at SECONDS" lines; lines of the other
// kind would be cuts that never come.
TEST_F(CheckAuthor, SyncLinesOfTheOtherKindOfTrack)
{
    // Appending keeps what the demo's file already holds, so only the two added lines are of the
    // wrong kind.
    std::ofstream(Archive() / "tecnoballz.sync.txt", std::ios::app | std::ios::binary)
        << "at 3\r\nat 4.5\r\n";
    // One line of each kind: "at 1.5" suits a stream, so only "0 0" is counted in the warning.
    std::ofstream(Archive() / "groove.sync.txt", std::ios::binary) << "0 0\r\nat 1.5\r\n";
    std::ofstream(Archive() / "over-theme.sync.txt", std::ios::binary) << "// none yet\r\n";
    ExpectWarnings(
        {"warning: tecnoballz.sync.txt holds 2 \"at SECONDS\" line(s), which a module does not "
         "use: a module's sync points are \"order row\" lines",
         "warning: groove.sync.txt holds 1 \"order row\" line(s), which a stream does not use: a "
         "stream's sync points are \"at SECONDS\" lines",
         "warning: over-theme.sync.txt holds no sync point (a line of two numbers: order and row)"});
}

TEST_F(CheckAuthor, NotesAndSyncFilesThePlayerCannotReadAreWarnedAboutOnce)
{
    // Sparse: past the 256 MiB the player reads of one file, and cheap to make.
    for (const char* name : {"tecnoballz.sync.txt", "tecnoballz.txt"})
        fs::resize_file(Archive() / name, (uint64_t(256) << 20) + 1);
    // 256 MiB is 268435456 bytes; the files are made one byte longer, the smallest size over the
    // limit.
    const std::string tooLarge = " holds 268435457 bytes, more than the 256 MiB a file of the archive may "
                                 "have. The show goes on without it.";
    ExpectWarnings({"warning: tecnoballz.sync.txt cannot be read: tecnoballz.sync.txt" + tooLarge,
                    "warning: tecnoballz.txt cannot be read: tecnoballz.txt" + tooLarge});
}

TEST_F(CheckAuthor, AFileThePlaylistNamesAgainIsJudgedOnce)
{
    const fs::path config = Archive() / "musicshow.txt";
    const Bytes text = ReadBytes(config);
    std::string edited(text.begin(), text.end());
    const std::string groove = "soundFile \"groove.ogg\" 60";
    ASSERT_NE(edited.find(groove), std::string::npos) << edited;
    std::string again;
    // Names a missing track and an existing one three times each, to show that neither brings its
    // warning more than once.
    for (int i = 0; i < 3; ++i)
        again += "soundFile \"missing.xm\"\n soundFile \"tecnoballz.mod\" 40\n ";
    // The groove entry is put back after the added ones, so the playlist keeps the track it had.
    edited.replace(edited.find(groove), groove.size(), again + groove);
    WriteBytes(config, Bytes(edited.begin(), edited.end()));
    std::ofstream(Archive() / "tecnoballz.sync.txt", std::ios::app | std::ios::binary) << "at 3\r\n";
    ExpectWarnings({"warning: track 'missing.xm' does not exist; the show skips it",
                    "warning: tecnoballz.sync.txt holds 1 \"at SECONDS\" line(s), which a module does not "
                    "use: a module's sync points are \"order row\" lines"});
}

// fuzz_seeds OUT: writes the seed corpora of the fuzz targets into OUT/<target>/: scene files made
// with the GL3D writer, small definition, sync and text files, TGA and JPEG pictures, and ZIP
// archives made with libzip. scripts/fuzz adds the demo show's own text files.
#include "gl3d_writer/Writer.h"
#include "ImageFixtures.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Creates the target's folder on first use and replaces a file of the same name. Binary mode keeps
// the \r\n and \n endings exactly as the seeds spell them.
void Save(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Builds the string from the byte range, not from a C string, so zero bytes inside a picture or
// scene survive.
void Save(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    Save(folder, name, std::string(bytes.begin(), bytes.end()));
}

// Puts many kinds of object into one scene, so that a single seed leads the reader through
// materials, a skinned mesh, a dummy, a camera, a light and animation nodes.
gl3dw::Scene FullScene()
{
    gl3dw::Scene scene;
    scene.environment = gl3dw::Environment{{}, {0.2f, 0.2f, 0.2f}};
    gl3dw::Material& material = scene.AddMaterial("Default");
    material.diffuseMap = "Textures\\wall.tga";
    material.opacityMap = "Textures\\wall_a.tga";
    gl3dw::Mesh& mesh = scene.AddMesh("Box");
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Two triangles sharing the edge between vertices 1 and 2 cover the unit square.
    mesh.faces = {{0, 1, 2, 7}, {1, 3, 2, 7}};
    mesh.smoothingGroups = {1, 1};
    mesh.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh.faceMaterials = {0, 0};
    gl3dw::Bone root;
    root.positionKeys = {{0, {0, 0, 0}}, {10, {1, 0, 0}}};
    root.rotationKeys = {{0, {}}};
    gl3dw::Bone child;
    child.parent = 0;
    // The bones are copied into the list here, so their keys and parent must be set before this
    // line. The child's parent 0 is the root's place in the list, which fixes the order.
    mesh.bones = {root, child};
    mesh.boneWeights = {{{0, 1.0f, {}}, {1, 0.5f, {}}}, {{1, 0.5f, {}}}};
    scene.AddDummy("Pivot");
    scene.AddCamera("Camera01");
    gl3dw::Light& light = scene.AddLight("Spot");
    light.flags = gl3dw::LIGHT_ON | gl3dw::LIGHT_SPOT;
    light.hotspot = 20;
    light.falloff = 30;
    gl3dw::Animation& animation = scene.AddAnimation();
    animation.end = 100;
    // The nodes refer to objects by name: Box, Camera01 and Spot must match the names added above.
    gl3dw::Node& node = scene.AddNode(gl3dw::NodeKind::Mesh, "Box", 0);
    gl3dw::Key key;
    // The first track holds the same default key twice, so its two keys do not differ in time; the
    // other two tracks have a single key.
    node.tracks = {
        {"POST", 0x2001, 0, 0, {key, key}}, {"ROTT", 0x2001, 0, 0, {key}}, {"VIST", 0x2001, 0, 0, {key}}};
    node.morph = gl3dw::MorphTrack{0, 0, {"Box"}, {{0, 0, 0, 0, 0}}};
    scene.AddNode(gl3dw::NodeKind::Camera, "Camera01", 1);
    scene.AddNode(gl3dw::NodeKind::SpotLight, "Spot", 2);
    return scene;
}

void GL3DSeeds(const fs::path& out)
{
    Save(out, "full.gl3d", gl3dw::WriteScene(FullScene()));
    gl3dw::Scene small;
    small.AddMaterial("Default");
    Save(out, "material.gl3d", gl3dw::WriteScene(small));
}

// The def_file target writes each input out both as musicshow.txt and as scene.def, so either seed
// passes through both readers. The first has \r\n line ends and the second plain \n.
void DefinitionSeeds(const fs::path& out)
{
    Save(out, "config.txt",
         "parameters\r\n{\r\n    autoSecPause 2.5\r\n    slideShowTime 4\r\n    numSlidePics 3\r\n"
         "    audioFiles\r\n    {\r\n        soundFile \"a.mod\" 60\r\n        soundFile \"b.ogg\"\r\n    "
         "}\r\n}\r\n");
    // Default, Lamp and Box are the names def_file.cpp gives the objects in its scene, so these
    // blocks find something to refine. The tcMod line has a plain word, a number, a bracketed
    // group and a quoted string, matching the queries made in Query.
    Save(out, "scene.def",
         "shader\n{\n    shaderMaterial \"Default\"\n    twoSided 1\n    pass\n    {\n        map \"a.tga\"\n"
         "        blendFunc GL_ONE GL_ONE\n        tcMod scroll 0.5 [1 2] \"x\"\n    }\n}\n"
         "light\n{\n    lightName \"Lamp\"\n    multiplier 2\n}\n"
         "mesh\n{\n    meshName \"Box\"\n    hidden 1\n    shadowDef\n    {\n        light \"Lamp\"\n    "
         "}\n}\n"
         "effectsDefinition\n{\n    attachEffect\n    {\n        effectName \"glow\"\n"
         "        attachPos 0 GL3DTYPE_MESH \"Box\"\n    }\n}\n");
}

void TextSeeds(const fs::path& sync, const fs::path& text)
{
    // Mixes both line endings, negative numbers, 65535, a trailing comment and a line that holds
    // no numbers.
    Save(sync, "positions.txt", "0 0\r\n1 16\n-1 32\r\n65535 -1 // comment\nnot a line\n");
    // Covers \r\n, \n and a lone \r, then a line of over 1100 characters and an empty line at the
    // end.
    Save(text, "notes.txt", "first\r\nsecond\nthird\rX" + std::string(1100, 'a') + "\n\n");
}

void ImageSeeds(const fs::path& out)
{
    for (int bits : {8, 24, 32})
        for (bool rle : {false, true})
        {
            // The rle flag also sets the third layout field, so the two vary together: three
            // depths by two settings give six files, from tga8.tga to tga32rle.tga.
            const fixtures::TgaLayout layout{bits, rle, rle};
            Save(out, "tga" + std::to_string(bits) + (rle ? "rle" : "") + ".tga",
                 fixtures::MakeTga(5, 3, layout));
        }
    Save(out, "photo.jpg", fixtures::MakeJpeg(8, 8, fixtures::Gradient, 80));
    // Red in the left four columns and blue in the right four. Both ink files below encode this
    // same picture.
    const auto primaries = [](int x, int) {
        return x < 4 ? fixtures::Rgba{255, 0, 0, 255} : fixtures::Rgba{0, 0, 255, 255};
    };
    Save(out, "cmyk.jpg", fixtures::MakeCmykJpeg(8, 8, primaries, fixtures::InkFile::AdobeCmyk));
    Save(out, "ycck.jpg", fixtures::MakeCmykJpeg(8, 8, primaries, fixtures::InkFile::AdobeYcck));
}

void AddEntry(zip_t* archive, const char* name, const std::string& text, bool store)
{
    // libzip reads a buffer source only when the archive is closed, after the caller's string may
    // be gone, so the entry needs its own copy. The last argument of zip_source_buffer hands that
    // copy to libzip, which releases it with free; it must therefore come from malloc. The extra
    // byte is the terminator and is not part of the entry, whose length is text.size().
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    zip_source_t* source = zip_source_buffer(archive, copy, text.size(), 1);
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    // Entries not stored keep libzip's default compression, so the archives hold both stored and
    // compressed data.
    if (store)
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
}

void ArchiveSeeds(const fs::path& out)
{
    // libzip does not create missing folders, and this seed does not go through Save.
    fs::create_directories(out);
    int error = 0;
    // Truncating drops the entries of an earlier run, so each run starts from an empty archive.
    zip_t* archive = zip_open((out / "show.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    AddEntry(archive, "musicshow.txt", "parameters\r\n{\r\n}\r\n", false);
    // An explicit folder entry; Music below exists only through the path of its file.
    zip_dir_add(archive, "Textures", 0);
    AddEntry(archive, "Textures/ui_ctrl.tga", std::string(64, 'x'), true);
    AddEntry(archive, "Music/A.MOD", std::string(300, '\0'), false);
    // The archive is written to disk here, so the entries' buffers must last until this call.
    zip_close(archive);
}
// A small whole show: configuration, a scene with the show's objects, pictures, panel images (one with
// its mask), a sync file and notes.
void ShowSeeds(const fs::path& out)
{
    fs::create_directories(out);
    gl3dw::Scene scene;
    gl3dw::Material& slides = scene.AddMaterial("slideshow");
    slides.diffuseMap = "Textures\\wall.tga";
    slides.opacityMap = "Textures\\wall_a.tga";
    scene.AddMaterial("slideshow_fade");
    for (const char* name : {"SlideShowFade", "Box01", "Box02"})
    {
        gl3dw::Mesh& mesh = scene.AddMesh(name);
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.faces = {{0, 1, 2, 7}};
        mesh.faceMaterials = {0};
    }
    scene.AddCamera("Camera01");
    scene.AddCamera("Camera02");
    const fixtures::TgaLayout rgb{24, false, false};
    const fixtures::TgaLayout grey{8, false, false};
    int error = 0;
    zip_t* archive = zip_open((out / "show.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The text starts with a UTF-8 byte order mark, which the configuration in DefinitionSeeds
    // lacks.
    AddEntry(archive, "musicshow.txt",
             "\xEF\xBB\xBFparameters\r\n{\r\n  autoSecPause 2\r\n  slideShowTime 3\r\n  numSlidePics 3\r\n"
             "  currentSlide 1\r\n  audioFiles\r\n  {\r\n    soundFile \"a.mod\" 60\r\n    soundFile "
             "\"b.ogg\"\r\n  }\r\n}\r\n",
             false);
    const std::vector<uint8_t> kvf = gl3dw::WriteScene(scene);
    AddEntry(archive, "scene.kvf", std::string(kvf.begin(), kvf.end()), false);
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(8, 8, fixtures::Gradient, 80);
    // Number 001 is absent although the configuration sets numSlidePics to 3, so the seed includes
    // a gap in the numbering.
    for (const char* name : {"Pictures/000.jpg", "Pictures/002.jpg"})
        AddEntry(archive, name, std::string(jpeg.begin(), jpeg.end()), true);
    for (const char* name :
         {"Textures/ui_ctrl.tga", "Textures/ui_text.tga", "Textures/ui_ctrl_but.tga", "Textures/wall.tga"})
    {
        const std::vector<uint8_t> tga = fixtures::MakeTga(5, 3, rgb);
        AddEntry(archive, name, std::string(tga.begin(), tga.end()), true);
    }
    // The 8-bit masks share the stem of their picture plus _a: ui_ctrl and wall have one, ui_text
    // and ui_ctrl_but do not.
    for (const char* name : {"Textures/ui_ctrl_a.tga", "Textures/wall_a.tga"})
    {
        const std::vector<uint8_t> tga = fixtures::MakeTga(5, 3, grey);
        AddEntry(archive, name, std::string(tga.begin(), tga.end()), true);
    }
    // The sync file and the notes carry the stem of a.mod from the playlist. Neither a.mod nor
    // b.ogg is in the archive itself.
    AddEntry(archive, "a.sync.txt", "0 0\r\n1 16\r\n", false);
    AddEntry(archive, "a.txt", "Track a\r\nby someone\r\n", false);
    zip_close(archive);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
        return 2;
    }
    // The folder names below are the names of the targets the seeds are meant for; TextSeeds fills
    // two of them.
    const fs::path out = argv[1];
    GL3DSeeds(out / "gl3d_file");
    DefinitionSeeds(out / "def_file");
    TextSeeds(out / "sync_file", out / "text_lines");
    ImageSeeds(out / "image");
    ArchiveSeeds(out / "archive");
    ShowSeeds(out / "show");
    return 0;
}

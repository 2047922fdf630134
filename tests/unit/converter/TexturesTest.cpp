// Texture maps of converted scenes land in the textures folder in a form the engine loads: TGA
// and JPEG files as they are, PNG files and embedded images as a TGA when they have alpha and a
// JPEG when they do not; a map whose file is missing is reported and left out.
#include "ConvertSupport.h"
#include "GltfFixture.h"

#include "GL3D/Material.h"
#include "GL3D/MatPass.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <SDL.h>
#include <SDL_image.h>

using namespace convert_test;
using gltf_fixture::GltfFile;
namespace fs = std::filesystem;

namespace
{
// Reads in binary, so that no line end is translated and two files can be compared byte for byte.
// A file that cannot be opened reads as an empty string.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 4x2 picture; with `alpha`, its second pixel is half transparent.
void WritePng(const fs::path& path, bool alpha)
{
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any machine, which the
    // indexing below relies on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    // Red is 30 times the pixel's number, so that a test can tell the pixels apart: pixel 1 has
    // 30, pixel 3 has 90, and the last has 210, which still fits a byte.
    for (int i = 0; i < 8; ++i)
    {
        pixels[i * 4 + 0] = uint8_t(i * 30);
        pixels[i * 4 + 1] = 200;
        pixels[i * 4 + 2] = 10;
        // Reads as (alpha && i == 1) ? 128 : 255, so without `alpha` every pixel is opaque.
        pixels[i * 4 + 3] = alpha && i == 1 ? 128 : 255;
    }
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// A 1x1 uncompressed TGA, which the converter must copy byte for byte.
void WriteTga(const fs::path& path)
{
    const uint8_t bytes[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 9, 8, 7};
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// One quad per material, each material with a base colour map of its own.
GltfFile TexturedScene(const std::vector<std::pair<std::string, std::string>>& materials)
{
    GltfFile file;
    for (size_t m = 0; m < materials.size(); ++m)
    {
        // The file starts empty and gains one image and one texture a round, so both have index m
        // and can refer to each other by it. Material and mesh use the index that Add returns.
        file.Add("images", {{"uri", materials[m].second}});
        file.Add("textures", {{"source", m}});
        const int material =
            file.Add("materials", {{"name", materials[m].first},
                                   {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", m}}}}}});
        const int mesh =
            file.Add("meshes", {{"primitives", {gltf_fixture::QuadPrimitive(file, material, float(m))}}});
        file.Node({{"name", "Quad" + std::to_string(m)}, {"mesh", mesh}});
    }
    return file;
}

class TexturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sources lie in "model" and the converter writes to "Textures" beside it, so a file
        // found there was put there by the conversion.
        fs::create_directories(TempFolder("textures") / "model");
        WritePng(TempFolder("textures") / "model" / "clear.png", true);
        WritePng(TempFolder("textures") / "model" / "wall.png", false);
        WriteTga(TempFolder("textures") / "model" / "stone.tga");
    }
    void TearDown() override { fs::remove_all(TempFolder("textures")); }

    fs::path Textures() const { return TempFolder("textures") / "Textures"; }
};

std::string BaseTexture(GL3D_SCENE& scene, const char* material)
{
    auto* found = scene.FindMaterial(material);
    if (!found || found->passes.empty() || !found->passes[0]->BaseTextureName())
        return "<none>";
    return found->passes[0]->BaseTextureName();
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The sizes are compared first, because they are unsigned: for "a" and ".jpg", 1 - 4 would
    // wrap to a huge position.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

TEST_F(TexturesTest, MapsAreCopiedOrConvertedToWhatTheEngineLoads)
{
    GltfFile file = TexturedScene({{"clear", "clear.png"}, {"wall", "wall.png"}, {"stone", "stone.tga"}});
    file.Save(TempFolder("textures") / "model" / "scene.gltf");
    const auto converted =
        ConvertAndLoad((TempFolder("textures") / "model" / "scene.gltf").string(), Textures().string());
    ASSERT_TRUE(converted->loaded);

    EXPECT_TRUE(EndsWith(BaseTexture(converted->engine, "clear"), "clear.tga"));
    EXPECT_TRUE(EndsWith(BaseTexture(converted->engine, "wall"), "wall.jpg"));
    EXPECT_TRUE(EndsWith(BaseTexture(converted->engine, "stone"), "stone.tga"));
    EXPECT_EQ(Bytes(Textures() / "stone.tga"), Bytes(TempFolder("textures") / "model" / "stone.tga"));

    SDL_Surface* clear = IMG_Load((Textures() / "clear.tga").c_str());
    ASSERT_NE(clear, nullptr) << IMG_GetError();
    // The loader may choose another pixel layout for a TGA, so the picture is brought to RGBA
    // bytes before it is indexed. The conversion returns a new surface, and both are freed.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(clear, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    EXPECT_EQ(rgba->w, 4);
    EXPECT_EQ(rgba->h, 2);
    // Four bytes a pixel: byte 4 + 3 is the alpha of pixel 1, byte 4 its red (1 * 30) and byte 12
    // the red of pixel 3 (3 * 30 = 90). Exact values can be expected because the TGA loses
    // nothing.
    EXPECT_EQ(pixels[4 + 3], 128); // the half transparent pixel keeps its alpha
    EXPECT_EQ(pixels[4 + 0], 30);
    EXPECT_EQ(pixels[3 * 4 + 0], 90);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(clear);

    // JPEG is lossy, so this picture is checked for loading and width and not for its colours.
    SDL_Surface* wall = IMG_Load((Textures() / "wall.jpg").c_str());
    ASSERT_NE(wall, nullptr) << IMG_GetError();
    EXPECT_EQ(wall->w, 4);
    SDL_FreeSurface(wall);
    EXPECT_TRUE(converted->result.notes.empty());
}

TEST_F(TexturesTest, EmbeddedImagesAreWrittenOutAndMissingFilesReported)
{
    // The opaque picture goes into the glTF file itself as a data URI, so it has no file name of
    // its own and should come out as a JPEG.
    const std::string png = Bytes(TempFolder("textures") / "model" / "wall.png");
    const std::string uri =
        "data:image/png;base64," + gltf_fixture::Base64(std::vector<uint8_t>(png.begin(), png.end()));
    GltfFile file = TexturedScene({{"inside", uri}, {"lost", "lost.png"}});
    file.Save(TempFolder("textures") / "model" / "scene.gltf");
    const auto converted =
        ConvertAndLoad((TempFolder("textures") / "model" / "scene.gltf").string(), Textures().string());
    ASSERT_TRUE(converted->loaded);

    // The name of the written file is taken from the material, since the test does not fix it;
    // just its ending and its presence in the textures folder are required.
    const std::string inside = BaseTexture(converted->engine, "inside");
    EXPECT_TRUE(EndsWith(inside, ".jpg")) << inside;
    EXPECT_TRUE(fs::exists(Textures() / fs::path(inside).filename()));
    EXPECT_EQ(BaseTexture(converted->engine, "lost"), "<none>");
    // Exactly one note: the missing file is reported and the embedded image adds nothing. The size
    // is asserted before notes[0] is read.
    ASSERT_EQ(converted->result.notes.size(), 1u);
    EXPECT_NE(converted->result.notes[0].find("lost.png"), std::string::npos) << converted->result.notes[0];
}

// A model made on another system names its maps by that system's paths: they are found by their file
// name beside the model, or in a folder given to look in; one found nowhere is reported by its name.
TEST_F(TexturesTest, MapsStoredByForeignOrAbsolutePathsAreFoundByTheirFileName)
{
    const fs::path elsewhere = TempFolder("textures") / "elsewhere";
    fs::create_directories(elsewhere);
    WritePng(elsewhere / "moss.png", false);
    GltfFile file = TexturedScene({{"stone", "D:\\projects\\castle\\maps\\stone.tga"},
                                   {"moss", "/home/someone/maps/moss.png"},
                                   {"lost", "D:\\projects\\castle\\maps\\lost.png"}});
    file.Save(TempFolder("textures") / "model" / "scene.gltf");
    converter::ConvertOptions options{Textures().string()};
    options.lookForTextures = {elsewhere.string()};
    const converter::ConvertResult result =
        converter::ConvertFile((TempFolder("textures") / "model" / "scene.gltf").string(), options);
    ASSERT_TRUE(result.ok) << result.error;
    std::map<std::string, std::string> maps;
    for (const auto& library : result.scene.materialLibraries)
        for (const gl3dw::Material& material : library)
            maps[material.name] = material.diffuseMap.value_or("<none>");
    EXPECT_EQ(maps["stone"], "stone.tga");
    EXPECT_EQ(maps["moss"], "moss.jpg");
    EXPECT_EQ(maps["lost"], "<none>");
    EXPECT_EQ(Bytes(Textures() / "stone.tga"), Bytes(TempFolder("textures") / "model" / "stone.tga"));
    EXPECT_TRUE(fs::exists(Textures() / "moss.jpg"));
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_NE(result.notes[0].find("lost.png"), std::string::npos) << result.notes[0];
}

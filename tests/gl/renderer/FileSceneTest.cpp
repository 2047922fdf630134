#include "RenderFixture.h"

#include "unit/gl3d_scene/SceneFixture.h"

#include <filesystem>
#include <fstream>

namespace render
{
namespace
{
// An uncompressed 24-bit TGA stored bottom row first, as TGA files usually are: the top half
// of the picture red, the bottom half green, the left quarter darker.
void WriteTga(const std::filesystem::path& path)
{
    constexpr int SIZE = 16;
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = SIZE;
    bytes[14] = SIZE;
    bytes[16] = 24;
    for (int row = 0; row < SIZE; ++row) // row 0 is the bottom of the picture
    {
        for (int x = 0; x < SIZE; ++x)
        {
            const uint8_t level = x < SIZE / 4 ? 128 : 255;
            const bool top = row >= SIZE / 2;
            const uint8_t bgr[3] = {0, uint8_t(top ? 0 : level), uint8_t(top ? level : 0)};
            bytes.insert(bytes.end(), bgr, bgr + 3);
        }
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// A scene file as an exporter writes it: a camera at the origin looking along +z and a textured
// square 200 wide at depth 512, its corners counter-clockwise as the camera sees them.
gl3dw::Scene TexturedSquare()
{
    gl3dw::Scene file;
    gl3dw::Material& material = file.AddMaterial("Picture");
    material.diffuse = {1, 1, 1};
    material.diffuseMap = "square.tga";
    gl3dw::Mesh& mesh = file.AddMesh("Square");
    mesh.vertices = {{-100, -100, DEPTH}, {100, -100, DEPTH}, {100, 100, DEPTH}, {-100, 100, DEPTH}};
    mesh.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; // v grows upwards in the file
    mesh.faces = {{0, 1, 2, 0}, {0, 2, 3, 0}};
    mesh.allFacesMaterial = 0;
    gl3dw::Camera& camera = file.AddCamera("Camera");
    camera.target = {0, 0, 1};
    camera.fov = 1.5707964f;
    return file;
}

TEST(FileScene, ALoadedSceneIsDrawnUprightAndFacingTheCamera)
{
    Device();
    WriteTga(fixture::Folder() / "Textures" / "square.tga");
    fixture::WriteScene("square.kvf", TexturedSquare());
    GL3D_SCENE scene;
    scene.SetTextureFolder("Textures");
    ASSERT_TRUE(scene.Load("square.kvf", nullptr));
    scene.LoadTextures(0, 0xFFFFFFFF, 0x8051);
    ASSERT_NE(scene.Materials()[0]->passes[0]->texture, nullptr);
    scene.Evaluate(scene.UpdateTime());
    glClearColor(0, 0, 0, 1);
    scene.Render(Device());
    EXPECT_PRED3(Near, ReadPixel(562, 434), (Rgb{255, 0, 0}), 3) << ReadPixel(562, 434);
    EXPECT_PRED3(Near, ReadPixel(562, 334), (Rgb{0, 255, 0}), 3) << ReadPixel(562, 334);
    EXPECT_PRED3(Near, ReadPixel(430, 434), (Rgb{128, 0, 0}), 3) << ReadPixel(430, 434);
    EXPECT_PRED3(Near, ReadPixel(512, 600), (Rgb{0, 0, 0}), 0) << ReadPixel(512, 600);
    scene.Clear();
}
} // namespace
} // namespace render

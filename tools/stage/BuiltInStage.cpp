/*
 * Puts the standard stage together as named files in memory, and paints the built-in artwork on a
 * canvas from back to front, each shape over the ones before it.
 */
#include "BuiltInStage.h"

#include "Canvas.h"
#include "gl3d_writer/Writer.h"
#include "ImageFiles.h"
#include "PanelImages.h"
#include "SceneTextures.h"
#include "StageScene.h"

#include <cmath>

namespace stage
{
std::vector<platform::StoredFile> BuiltInStageFiles()
{
    std::vector<platform::StoredFile> files;
    files.push_back({"scene.kvf", gl3dw::WriteScene(BuildStageScene(StandardLayout()))});
    // Each list is copied into the loop variable because the elements of a braced list are const;
    // the copy's bytes can then be moved out.
    for (std::vector<platform::StoredFile> textures : {SceneTextureFiles(), PanelImageFiles()})
        for (platform::StoredFile& file : textures)
            files.push_back({"Textures/" + file.name, std::move(file.bytes)});
    return files;
}

// Night blue to violet, a row of bars as an equalizer draws them, and a quaver above them.
std::vector<uint8_t> BuiltInArtwork()
{
    constexpr int WIDTH = 1024, HEIGHT = 768, BARS = 24;
    Canvas canvas(WIDTH, HEIGHT);
    canvas.VerticalGradient(0, 0, WIDTH, HEIGHT, 0.0f, {0.04f, 0.06f, 0.18f, 1}, {0.30f, 0.10f, 0.38f, 1});
    for (int i = 0; i < BARS; ++i)
    {
        // Bars are 24 wide at steps of 33, leaving gaps of 9; the last one runs from 871 to 895.
        const float left = 112 + i * 33.0f;
        // The product of the waves stays within -1 and 1, so heights stay within 60 and 240; bar 0
        // is 150 high and starts at row 540.
        const float height = 60 + 180 * (0.5f + 0.5f * std::sin(i * 0.7f) * std::cos(i * 0.23f));
        canvas.VerticalGradient(left, 690 - height, left + 24, 690, 4.0f, {1.0f, 0.85f, 0.30f, 0.95f},
                                {0.95f, 0.25f, 0.10f, 0.95f});
    }
    const Colour note{0.85f, 0.90f, 1.0f, 1};
    canvas.Disc(470, 330, 46, note);
    canvas.RoundedRect(500, 120, 514, 330, 6.0f, note);
    canvas.Triangle(514, 120, 514, 190, 590, 215, note);
    return TgaBytes(canvas, 3);
}
} // namespace stage

/*
 * Paints the stage's textures from one table, PAINTINGS, which pairs each file name with its
 * painter and its format on disk. SceneTextureFiles runs all the painters and returns the results
 * in table order, while WriteSceneTextures runs a painter only for a file that is absent. A new
 * texture therefore needs just a painter and a table row.
 */
#include "SceneTextures.h"

#include "Canvas.h"
#include "ImageFiles.h"
#include "StageScene.h"

#include <filesystem>

namespace stage
{
namespace
{
Canvas Floor()
{
    Canvas c(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            // Tiles are 32 pixels wide and alternate by parity: pixel (40, 10) gives 1 + 0, a
            // light tile, and (40, 40) gives 1 + 1, a dark one. Eight tiles per side, an even
            // number, let the pattern continue unbroken where the texture repeats.
            const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
            const bool seam = x % 32 == 0 || y % 32 == 0;
            c.At(x, y) = seam   ? Colour{0.45f, 0.55f, 0.75f, 1}
                         : dark ? Colour{0.10f, 0.12f, 0.18f, 1}
                                : Colour{0.20f, 0.23f, 0.32f, 1};
        }
    return c;
}

Canvas BoxFace()
{
    Canvas c(64, 64, {0.05f, 0.05f, 0.08f, 1});
    c.VerticalGradient(3, 3, 61, 61, 6.0f, {1.0f, 0.85f, 0.30f, 1}, {0.95f, 0.25f, 0.10f, 1});
    return c;
}

Canvas Sky()
{
    Canvas c(256, 256);
    c.VerticalGradient(0, 0, 256, 256, 0.0f, {0.02f, 0.03f, 0.10f, 1}, {0.25f, 0.10f, 0.35f, 1});
    return c;
}

Canvas Frame()
{
    Canvas c(128, 128, {0.6f, 0.65f, 0.75f, 1});
    c.RoundedRect(8, 8, 120, 120, 4.0f, {0.15f, 0.17f, 0.22f, 1});
    return c;
}

struct Painting
{
    const char* name;
    bool jpeg; // on disk
    Canvas (*paint)();
};

// The names are pointers defined in StageScene.cpp from string literals, so they are set before
// this table is filled at start-up.
const Painting PAINTINGS[] = {{FLOOR_TEXTURE, true, Floor},
                              {BOX_TEXTURE, false, BoxFace},
                              {SKY_TEXTURE, true, Sky},
                              {FRAME_TEXTURE, false, Frame}};
} // namespace

std::vector<platform::StoredFile> SceneTextureFiles()
{
    std::vector<platform::StoredFile> files;
    for (const Painting& painting : PAINTINGS)
        files.push_back({painting.name, TgaBytes(painting.paint(), 3)});
    return files;
}

bool WriteSceneTextures(const std::string& folder)
{
    auto missing = [&](const char* name) { return !std::filesystem::exists(folder + "/" + name); };
    for (const Painting& painting : PAINTINGS)
    {
        const std::string path = folder + "/" + painting.name;
        // The existence test comes first, so a kept file is neither painted nor overwritten. The
        // first failed write ends the run and leaves the files already written.
        if (missing(painting.name) &&
            !(painting.jpeg ? WriteJpeg(path, painting.paint(), 90) : WriteTga(path, painting.paint(), 3)))
            return false;
    }
    return true;
}
} // namespace stage

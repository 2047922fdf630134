// The equalizer boxes from a known spectrum, and flat again after a reset.
#include "show/Equalizer.h"
#include "GL3D/Mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Owns the meshes and offers them as the array of raw pointers that the equalizer functions take.
// The meshes are allocated singly, so the pointers stay valid while the vector grows, but not
// beyond the life of this object.
struct Boxes
{
    Boxes()
    {
        for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
        {
            meshes.push_back(std::make_unique<GL3D_MESH>());
            // Each box gets its own x, so a lost or swapped position shows up.
            meshes.back()->position = CVector3{float(i), 0.0f, 0.0f};
            pointers[i] = meshes.back().get();
        }
    }
    std::vector<std::unique_ptr<GL3D_MESH>> meshes;
    EqualizerBoxes pointers{};
};

TEST(Equalizer, EveryBoxFollowsItsBin)
{
    Boxes boxes;
    // Four bins more than there are boxes. Bin 10 holds 0.1, which makes box 10 1 + 45 * 0.1 = 5.5
    // high.
    float spectrum[SHOW_EQUALIZER_BOXES + 4] = {};
    for (int i = 0; i < SHOW_EQUALIZER_BOXES + 4; ++i)
        spectrum[i] = 0.01f * float(i);
    ScaleEqualizer(boxes.pointers, spectrum);
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
    {
        const GL3D_MESH& box = *boxes.meshes[i];
        EXPECT_FLOAT_EQ(box.scale.x, 1.1f);
        EXPECT_FLOAT_EQ(box.scale.y, 1.0f + 45.0f * spectrum[i]) << "box " << i;
        EXPECT_FLOAT_EQ(box.scale.z, 1.1f);
        // The node matrix is rebuilt: scale on the diagonal, the position kept.
        EXPECT_FLOAT_EQ(box.nodeMatrix.m[5], box.scale.y) << "box " << i;
        EXPECT_FLOAT_EQ(box.nodeMatrix.m[12], float(i));
    }
}

TEST(Equalizer, ResetFlattensEveryBox)
{
    Boxes boxes;
    float spectrum[SHOW_EQUALIZER_BOXES];
    std::fill(std::begin(spectrum), std::end(spectrum), 0.5f);
    // Raises every box to 1 + 45 * 0.5 = 23.5 first, so the reset has something to undo.
    ScaleEqualizer(boxes.pointers, spectrum);
    ResetEqualizer(boxes.pointers);
    for (const auto& box : boxes.meshes)
    {
        EXPECT_FLOAT_EQ(box->scale.y, 1.0f);
        EXPECT_FLOAT_EQ(box->nodeMatrix.m[5], 1.0f);
        EXPECT_FLOAT_EQ(box->nodeMatrix.m[0], 1.1f);
    }
}
} // namespace

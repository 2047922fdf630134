/*
 * Stretches each box along its second axis in proportion to its own spectrum bin, with height 1 as
 * the resting state.
 */
#include "show/Equalizer.h"
#include "GL3D/Mesh.h"

namespace
{
constexpr float BOX_WIDTH = 1.1f;
constexpr float BOX_HEIGHT_PER_MAGNITUDE = 45.0f;

void SetHeight(GL3D_MESH& box, float height)
{
    box.scale = CVector3{BOX_WIDTH, height, BOX_WIDTH};
    box.UpdateLocalMatrix();
}
} // namespace

void ScaleEqualizer(const EqualizerBoxes& boxes, const float* spectrum)
{
    // A magnitude of 0.2 gives 1 + 45 * 0.2 = 10.
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
        SetHeight(*boxes[i], 1.0f + BOX_HEIGHT_PER_MAGNITUDE * spectrum[i]);
}

void ResetEqualizer(const EqualizerBoxes& boxes)
{
    for (GL3D_MESH* box : boxes)
        SetHeight(*box, 1.0f);
}

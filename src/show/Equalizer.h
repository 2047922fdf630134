// The equalizer: the scene's 48 boxes stretched upwards by the lowest 48 bins of the music's
// spectrum, and flattened again when the music stops. Relies on the meshes' node matrices.
#pragma once
#include "show/ShowObjects.h"

using EqualizerBoxes = std::array<GL3D_MESH*, SHOW_EQUALIZER_BOXES>;

// spectrum: at least SHOW_EQUALIZER_BOXES magnitudes, lowest frequency first, around 0..1.
void ScaleEqualizer(const EqualizerBoxes& boxes, const float* spectrum);
void ResetEqualizer(const EqualizerBoxes& boxes);

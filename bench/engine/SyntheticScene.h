// The large synthetic scene of the frame benchmarks, written with the project's GL3D writer: animated
// mesh nodes in groups of five (a moving root with four turning children), the last fifth of them
// transparent and half of those two-sided, and a skinned sheet of 20,000 vertices on 30 bones, all in
// front of one camera. Either part can be left out, to time nodes and skinning on their own.
#pragma once
#include "gl3d_writer/Model.h"

namespace bench
{
constexpr int SYNTHETIC_NODES = 1000;
constexpr int SYNTHETIC_TRANSPARENT = 200;
constexpr int SKIN_COLUMNS = 200, SKIN_ROWS = 100; // 20,000 vertices
constexpr int SKIN_BONES = 30;

gl3dw::Scene MakeSyntheticScene(bool withNodes, bool withSkin);
} // namespace bench

// Shadow declarations of a mesh: the lights that would cast its shadow onto other meshes ("shadowDef"
// blocks) and the light of a stencil shadow volume. Nothing here draws shadows; the records are read
// from a mesh's definition block and their lights resolved by name when the scene is prepared.
// Relies on the definition-file reader and the log's assertion.
#pragma once
#include "OpenGL/Vector3.h"

#include <cstdint>
#include <string>

class CDefFile;
struct CLineRange;
class GL3D_LIGHT;

struct GL3D_SHADOWDEF
{
    // Reads the keys of one "shadowDef" block; absent keys keep their values. A map size above 1023
    // fails the engine assertion.
    void LoadShader(CDefFile& parser, const CLineRange& block, char* scratch);

    GL3D_LIGHT* light = nullptr; // not owned
    uint32_t mapSize = 256;      // texels on each side, below 1024
    std::string lightName;
    CVector3 localLightPos{0.0f, 1.0f, 0.0f};
    float shadowFactor = 0.5f; // 1 - intensity
    float lightFocus = 1.0f;
    float scaleBias = 1.0f;
    uint8_t useLocalLight = 0;
};

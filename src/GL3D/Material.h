// What a mesh face is drawn with: fixed-function lighting colours, a few flags and an ordered list of
// render passes. Made by the scene file reader with one pass, refined by a scene definition block,
// its textures loaded once after all definitions, and, when a pass animates, updated every frame.
// Relies on the definition-file reader, the render passes and the log.
#pragma once
#include "GL3D/MatPass.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDefFile;
struct CLineRange;
class GL3D_LIGHT;

enum : uint32_t
{
    GL3D_MATERIAL_TWOSIDED = 1,
    GL3D_MATERIAL_WIREFRAME = 2,
};

class GL3D_MATERIAL
{
public:
    GL3D_MATERIAL();
    virtual ~GL3D_MATERIAL();
    GL3D_MATERIAL(const GL3D_MATERIAL&) = delete;
    GL3D_MATERIAL& operator=(const GL3D_MATERIAL&) = delete;

    // Reads the material keys and its "pass" blocks: the i-th block refines the i-th pass or, past the
    // existing passes, appends a new one. Always succeeds; the definition name only appears in messages.
    bool LoadShader(CDefFile& parser, const char* definitionName, const CLineRange& block, char* scratch);
    void AddPass(std::unique_ptr<GL3D_MATPASS> pass);
    uint32_t PassCount() const { return static_cast<uint32_t>(passes.size()); }

    // Loads every pass's textures (failures leave the pass untextured) and resolves bump lights by
    // name through findLight; a bump light that does not exist is a fatal error.
    void LoadTexture(const std::function<GL3D_LIGHT*(const char*)>& findLight);
    bool IsTransparent() const;

    // Per frame: every pass steps its flip-book and rebuilds its track-driven texture matrix.
    virtual void Update(float timeInFrames, float framesStepped);

    std::string name;
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float emission[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::unique_ptr<GL3D_MATPASS>> passes; // drawn in order
    uint32_t flags = 0;                                // GL3D_MATERIAL_*
    float wireSize = 1.0f;
    uint8_t animated = 0;
    uint8_t multiTexture = 0;
    uint32_t doNotSort = 0;
};

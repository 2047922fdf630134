/*
 * Fills a mesh's settings from one definition block. On/off keys go through two tables of member
 * pointers, and the keys with other value types or side effects are read one by one. A key missing
 * from the block leaves its field as it was, whereas the list of shadow definitions is rebuilt on
 * each load.
 */
#include "GL3D/Mesh.h"

#include "core/DefFile.h"

#include <algorithm>

namespace
{
// Two entry types are needed because a pointer to member carries the field's type: uint8_t and
// uint32_t flags cannot share one table.
struct BoolKey8
{
    const char* key;
    uint8_t GL3D_MESH::*field;
};

struct BoolKey32
{
    const char* key;
    uint32_t GL3D_MESH::*field;
};

// The spellings are the definition files' own.
constexpr BoolKey8 BOOL_KEYS8[] = {
    {"recieveProjectedLight", &GL3D_MESH::receiveProjectedLight},
    {"recieveShadows", &GL3D_MESH::receiveShadows},
    {"vertexLight", &GL3D_MESH::vertexLight},
};

constexpr BoolKey32 BOOL_KEYS32[] = {
    {"castShadow", &GL3D_MESH::castShadow}, {"drawAfterShadow", &GL3D_MESH::drawAfterShadow},
    {"hidden", &GL3D_MESH::hidden},         {"updateHidden", &GL3D_MESH::updateHidden},
    {"doNotSort", &GL3D_MESH::doNotSort},
};
} // namespace

bool GL3D_MESH::LoadShader(CDefFile& parser, const CLineRange& block, char* scratch)
{
    for (const BoolKey8& entry : BOOL_KEYS8)
    {
        if (parser.FindKey(entry.key, &block))
            this->*entry.field = parser.GetBool(0) ? 1 : 0;
    }
    for (const BoolKey32& entry : BOOL_KEYS32)
    {
        if (parser.FindKey(entry.key, &block))
            this->*entry.field = parser.GetBool(0) ? 1 : 0;
    }
    if (parser.FindKey("visibility", &block))
        visibility = std::clamp(parser.GetFloat(0), 0.0f, 1.0f);
    // The value is stored inverted: dynamicMesh 1 gives useDisplayList 0. The key's presence alone
    // clears autoDisplayList, even when its value is false.
    if (parser.FindKey("dynamicMesh", &block))
    {
        autoDisplayList = 0;
        useDisplayList = parser.GetBool(0) ? 0 : 1;
    }
    if (parser.FindKey("bumpScale", &block))
        bumpScale = parser.GetFloat(0);
    if (parser.FindKey("bumpBias", &block))
        bumpBias = parser.GetFloat(0);
    // A stencil shadow that already exists is kept, and none is created without a light name.
    if (!stencilShadow && parser.FindKey("stencilShadow", &block))
    {
        const float focus = parser.GetFloat(0);
        const char* light = parser.GetQuotedString(1, scratch, 512);
        if (light && light[0])
        {
            stencilShadow = std::make_unique<GL3D_SHADOWDEF>();
            stencilShadow->localLightPos = CVector3{0.0f, 0.0f, 0.0f};
            stencilShadow->lightFocus = focus;
            stencilShadow->lightName = light;
        }
    }
    const int count = parser.CountBlocks("shadowDef", &block);
    SetShadowDefCount(static_cast<uint32_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        CLineRange def;
        // FindBlock is asked for blocks from 1, the array starts at 0. A block not found leaves a
        // default entry, so later ones keep their index.
        if (parser.FindBlock("shadowDef", &def, &block, i + 1))
            shadowDefs[i].LoadShader(parser, def, scratch);
    }
    return true;
}

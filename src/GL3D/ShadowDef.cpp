/*
 * Reads one shadow block key by key into the record, checking or clamping some values and keeping
 * the light by name only.
 */
#include "GL3D/ShadowDef.h"

#include "core/DefFile.h"
#include "core/Log.h"

#include <algorithm>
#include <cstdio>

void GL3D_SHADOWDEF::LoadShader(CDefFile& parser, const CLineRange& block, char* scratch)
{
    if (parser.FindKey("useLocalLight", &block))
        useLocalLight = parser.GetBool(0) ? 1 : 0;
    if (parser.FindKey("localLightPos", &block))
    {
        CVector3 p = localLightPos;
        // Starting from the old position lets a short value such as "2 5" replace x and y and keep
        // z; an empty value gives a negative result and changes nothing.
        if (std::sscanf(parser.GetValue(), "%f %f %f", &p.x, &p.y, &p.z) >= 0)
            localLightPos = p;
    }
    if (parser.FindKey("shadowMapSize", &block))
    {
        const int size = parser.GetInt(0);
        // A negative size passes this assertion and is refused by the test below, since the cast
        // would make it huge.
        ASSERT(size <= 1023);
        if (size >= 0 && size <= 1023) // a refused size keeps the one before
            mapSize = static_cast<uint32_t>(size);
    }
    if (parser.FindKey("shadowLight", &block))
    {
        const char* name = parser.GetQuotedString(0, scratch, 512);
        lightName = name ? name : "";
    }
    if (parser.FindKey("lightFocus", &block))
        lightFocus = parser.GetFloat(0);
    // Stored inverted: intensity 0.3 becomes 0.7, and 1.5 is clamped to 1 and becomes 0.
    if (parser.FindKey("shadowIntensity", &block))
        shadowFactor = 1.0f - std::clamp(parser.GetFloat(0), 0.0f, 1.0f);
    if (parser.FindKey("scaleBias", &block))
        scaleBias = parser.GetFloat(0);
}

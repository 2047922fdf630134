/*
 * Keeps a process-wide list of effect prototypes and makes new effects by asking the matching one
 * to clone itself. A prototype must be registered before its name can be found, and DestroyEffects
 * empties the list.
 */
#include "GL3D/Effect.h"

#include "platform/clock/Clock.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
std::vector<std::unique_ptr<GL3D_EFFECT>> g_registry;
bool g_seeded = false;
} // namespace

GL3D_EFFECT::GL3D_EFFECT(const char* effectName, uint32_t pointCount)
    : name(effectName ? effectName : ""), attachPointCount(pointCount), attachPositions(pointCount),
      attachPoints(pointCount)
{
}

// The attach arrays are sized but not copied, and index and enabled fall back to their defaults.
GL3D_EFFECT::GL3D_EFFECT(const GL3D_EFFECT& prototype)
    : name(prototype.name), attachPointCount(prototype.attachPointCount),
      attachPositions(prototype.attachPointCount), attachPoints(prototype.attachPointCount)
{
}

void GL3D_EFFECT::SetAttachPoint(uint32_t slot, int32_t kind, void* object)
{
    attachPoints[slot].kind = kind;
    attachPoints[slot].object = object;
}

void RegisterEffect(GL3D_EFFECT* prototype)
{
    if (prototype)
        g_registry.emplace_back(prototype);
}

void InitEffects()
{
    if (g_seeded)
        return;
    // DestroyEffects leaves this flag set, so a later InitEffects does not restart the random
    // sequence.
    g_seeded = true;
    srand(platform::GetClock().Milliseconds());
}

void DestroyEffects()
{
    g_registry.clear();
}

GL3D_EFFECT* CreateEffect(const char* name)
{
    if (!name)
        return nullptr;
    for (const auto& prototype : g_registry)
        if (prototype->name == name)
            return prototype->Clone();
    return nullptr;
}

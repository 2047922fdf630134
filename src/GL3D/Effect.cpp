#include "GL3D/Effect.h"

#include "platform/clock/Clock.h"

#include <cstdlib>
#include <cstring>

namespace
{
GL3D_EFFECT* g_registry = nullptr;
bool g_seeded = false;
} // namespace

GL3D_EFFECT::GL3D_EFFECT(const char* effectName, uint32_t pointCount)
    : name(effectName ? effectName : ""), attachPointCount(pointCount), attachPositions(pointCount),
      attachPoints(pointCount)
{
}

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
    if (!prototype)
        return;
    prototype->next = nullptr;
    GL3D_EFFECT** link = &g_registry;
    while (*link)
        link = &(*link)->next;
    *link = prototype;
}

void InitEffects()
{
    if (g_seeded)
        return;
    g_seeded = true;
    srand(platform::GetClock().Milliseconds());
}

void DestroyEffects()
{
    while (g_registry)
    {
        GL3D_EFFECT* next = g_registry->next;
        delete g_registry;
        g_registry = next;
    }
}

GL3D_EFFECT* CreateEffect(const char* name)
{
    if (!name)
        return nullptr;
    for (GL3D_EFFECT* prototype = g_registry; prototype; prototype = prototype->next)
        if (prototype->name == name)
            return prototype->Clone();
    return nullptr;
}

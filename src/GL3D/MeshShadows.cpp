/*
 * Sizes a mesh's list of shadow definitions and turns the light names in them, and in the optional
 * stencil shadow, into light pointers.
 */
#include "core/Advice.h"
#include "GL3D/Mesh.h"

#include "core/Log.h"

void GL3D_MESH::SetShadowDefCount(uint32_t n)
{
    // Existing definitions are reset to their defaults, not kept.
    shadowDefs.assign(n, GL3D_SHADOWDEF{});
}

void GL3D_MESH::PrepareShadows(const std::function<GL3D_LIGHT*(const char*)>& findLight)
{
    for (GL3D_SHADOWDEF& def : shadowDefs)
    {
        // A definition that uses a local light keeps its pointer; for the others, no name simply
        // means no light.
        if (!def.useLocalLight)
            def.light = def.lightName.empty() || !findLight ? nullptr : findLight(def.lightName.c_str());
    }
    if (!stencilShadow)
        return;
    // Unlike the definitions above, a stencil shadow must name a light.
    if (stencilShadow->lightName.empty())
    {
        GetLog()->Error("GL3D_MESH::PrepareShadows() -> Light not specified for stencil shadow volume: a "
                        "stencilShadow line names no light. %s",
                        advice::SCENE_DEFINITION);
        return;
    }
    stencilShadow->light = findLight ? findLight(stencilShadow->lightName.c_str()) : nullptr;
    if (!stencilShadow->light)
        GetLog()->Error("GL3D_MESH::PrepareShadows() -> Light not found '%s': the scene has no light of that "
                        "name. %s",
                        stencilShadow->lightName.c_str(), advice::SCENE_DEFINITION);
}

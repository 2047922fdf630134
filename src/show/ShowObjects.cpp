/*
 * Looks up by name the scene objects the show needs and stores plain pointers to them in
 * ShowSceneObjects. FindShowObjects runs each search before it combines the results, so one
 * failure does not hide the others. A missing object leaves a null pointer in its place.
 */
#include "show/ShowObjects.h"
#include "core/Advice.h"
#include "core/Log.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include <cstdio>

namespace
{
// The first pass of a material, or none after the material's or the pass's message.
GL3D_MATPASS* FindFirstPass(const GL3D_SCENE& scene, const char* material)
{
    auto* found = scene.FindMaterial(material);
    if (found == nullptr)
    {
        GetLog()->Error("Failed to find '%s' material. %s", material, advice::SCENE_PARTS);
        return nullptr;
    }
    if (found->passes.empty())
    {
        GetLog()->Error(
            "Failed to find '%s' material pass: the material has no texture pass to draw with. %s", material,
            advice::SCENE_PARTS);
        return nullptr;
    }
    // The material still owns the pass, so the pointer holds no longer than the material keeps it.
    return found->passes.front().get();
}

bool FindBoxes(const GL3D_SCENE& scene, ShowSceneObjects& objects)
{
    bool all = true;
    // Index 0 is "Box01" and 47 is "Box48". A missing box leaves null in its own slot, so the
    // others keep their index.
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
    {
        const std::string name = EqualizerBoxName(i);
        objects.boxes[i] = scene.FindMesh(name.c_str());
        if (objects.boxes[i] == nullptr)
        {
            GetLog()->Error("Can't find equalizer mesh '%s' (one of the equalizer's boxes). %s", name.c_str(),
                            advice::SCENE_PARTS);
            all = false;
        }
    }
    return all;
}
} // namespace

bool FindShowObjects(const GL3D_SCENE& scene, ShowSceneObjects& objects)
{
    objects.slidePass = FindFirstPass(scene, SLIDE_MATERIAL);
    objects.fadePass = FindFirstPass(scene, FADE_MATERIAL);
    objects.fadeMesh = scene.FindMesh(FADE_MESH);
    if (objects.fadeMesh == nullptr)
        GetLog()->Error("Failed to find 'slideshowfade' mesh (the one the pictures' fade is drawn on). %s",
                        advice::SCENE_PARTS);
    // Called ahead of the return: inside its && chain an earlier null would skip the search for
    // the boxes and their messages.
    const bool boxes = FindBoxes(scene, objects);
    return objects.slidePass != nullptr && objects.fadePass != nullptr && objects.fadeMesh != nullptr &&
           boxes;
}

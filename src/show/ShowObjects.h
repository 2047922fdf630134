// The objects a scene must hold for the show: the slide surface's two materials with their first
// passes, the cross-fade mesh, and the 48 equalizer boxes. Both the player and the show author's check
// look them up here, so that a scene that lacks one gets the same message from either.
// Relies on the scene container and the log.
#pragma once
#include "show/SceneNames.h"

#include <array>

class GL3D_SCENE;
class GL3D_MATPASS;
class GL3D_MESH;

struct ShowSceneObjects
{
    GL3D_MATPASS* slidePass = nullptr; // first pass of "slideshow": the picture shown
    GL3D_MATPASS* fadePass = nullptr;  // first pass of "slideshow_fade": the picture fading in
    GL3D_MESH* fadeMesh = nullptr;     // "SlideShowFade"
    std::array<GL3D_MESH*, SHOW_EQUALIZER_BOXES> boxes{};
};

// Reports every missing object through the log's Error, which ends the program unless the log has been
// told otherwise; then the search goes on, so that a checking caller hears of all of them. True when
// every object was found.
bool FindShowObjects(const GL3D_SCENE& scene, ShowSceneObjects& objects);

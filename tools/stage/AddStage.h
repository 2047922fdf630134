// Makes a user's scene a stage for the show: adds what the show needs and the scene lacks, placed by
// the scene's bounds, and keeps every object the scene already has by those names as it is. Added
// when missing: the slide surface (a mesh with the "slideshow" material) standing behind the model,
// the fade mesh "SlideShowFade" just in front of the slide surface (a copy of the model's own surface
// when it has one), the equalizer boxes Box01..Box48 in a row in front of the model, and, for a scene
// with fewer than two cameras, the standard cameras framing the surface (after the scene's own).
#pragma once
#include "gl3d_writer/Model.h"

#include <string>
#include <vector>

namespace stage
{
// One line per added object (one for all the boxes), saying what it is and where it stands.
std::vector<std::string> AddMissingStage(gl3dw::Scene& scene);
} // namespace stage

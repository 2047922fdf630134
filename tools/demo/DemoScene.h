// Builds the demo show's scene in the GL3D writer's model: the stage with its floor and backdrop,
// the slide screen ("SlideShow" with the "slideshow" material and "SlideShowFade" with
// "slideshow_fade" just in front of it), the 48 equalizer boxes Box01..Box48, a spinning hub with
// orbiting children (a three-level hierarchy), and four cameras on keyframed paths. Textures are
// named as demo_assets paints them.
#pragma once
#include "gl3d_writer/Model.h"

namespace demo
{
gl3dw::Scene BuildDemoScene();
}

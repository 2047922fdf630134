// The names by which the show finds its objects in a scene: the slide surface's two materials, the
// cross-fade mesh and the equalizer boxes. The player looks them up, and the tools that build a show's
// scene or check one name them from here.
#pragma once
#include <cstdio>
#include <string>

constexpr const char* SLIDE_MATERIAL = "slideshow";     // its first pass shows the picture
constexpr const char* FADE_MATERIAL = "slideshow_fade"; // its first pass shows the picture fading in
constexpr const char* FADE_MESH = "SlideShowFade";      // carries the fade material over the slide surface
constexpr int SHOW_EQUALIZER_BOXES = 48;

// "Box01" to "Box48" for index 0 to 47.
inline std::string EqualizerBoxName(int index)
{
    char name[24]; // room for any int, so the compiler can prove no cut
    std::snprintf(name, sizeof name, "Box%02d", index + 1);
    return name;
}

// Paints the slide show's pictures: Julia sets of 1024x768 pixels, each with its own parameter and
// palette, written as Pictures/000.jpg, 001.jpg, ...
#pragma once
#include <string>

namespace demo
{
bool WritePictures(const std::string& picturesFolder, int count);
}

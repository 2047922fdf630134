// The text of a message box laid out for it: SDL's boxes on X11 draw each line as one run, as wide as
// it is, so a long message would run past the screen's edges. Lines are broken at spaces to a width
// that any screen shows whole. Relies on nothing but the standard library.
#pragma once
#include <cstddef>
#include <string>

namespace platform
{
constexpr size_t BOX_LINE_CHARACTERS = 90;

// The text with each line longer than `width` bytes broken at its last space within it (a word longer
// than the width stays whole on a line of its own); the line breaks it had are kept.
std::string WrapForBox(const std::string& text, size_t width = BOX_LINE_CHARACTERS);
} // namespace platform

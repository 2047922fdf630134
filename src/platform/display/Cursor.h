// The mouse pointer: shown and hidden by a display counter (each hide takes one away, each show gives
// one back; the pointer is visible while the counter is 0 or more, and it starts at 0), and its
// position in the pixels of a window's drawing surface (where the window is drawn at a scaled output's
// own pixels, the window system's coordinates are scaled to them).
#pragma once

namespace platform
{
class DisplayWindow;

// Returns the counter after the change.
int ChangeCursorCount(bool show);
// Asks the window system where the pointer is and goes on without waiting: the next GetCursorPosition
// for that window takes the answer, which has come meanwhile, instead of waiting for a round trip to
// the X server. Nothing elsewhere, where SDL's own record of the pointer is read at once.
void AskCursorPosition(const DisplayWindow& window);
// False when the pointer's position is not known (no display).
bool GetCursorPosition(const DisplayWindow& window, int& x, int& y);
} // namespace platform

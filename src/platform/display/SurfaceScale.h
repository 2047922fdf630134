// Window coordinates and drawing-surface pixels. On a scaled (HiDPI) output the window system sizes
// windows and places the pointer in coordinates of its own, while OpenGL draws in the pixels of the
// window's surface, a multiple of them; on an unscaled output the two are the same. Plain arithmetic:
// DisplayWindow::Scale gives the window's own.
#pragma once

namespace platform
{
struct SurfaceScale
{
    int windowWidth = 1, windowHeight = 1; // the client area in window coordinates
    int pixelWidth = 1, pixelHeight = 1;   // its drawing surface in pixels

    // A place or a size in window coordinates as surface pixels, and back (rounded down).
    int PixelsX(int x) const;
    int PixelsY(int y) const;
    int WindowX(int x) const;
    int WindowY(int y) const;
    // The same scale in both (an unknown surface, of a zero size, counts as unscaled).
    bool SameAs(const SurfaceScale& other) const;
};
} // namespace platform

// The drawing area: the part of a window's client area that the picture takes. With a shape given it is
// the largest rectangle of that aspect centred in the client area (the bars beside it or above and below
// it stay black); without one it is the whole client area. Plain arithmetic; nothing is drawn here.
#pragma once

struct DrawingArea
{
    int left = 0, top = 0; // client pixels from the top-left corner
    int width = 0, height = 0;

    bool operator==(const DrawingArea&) const = default;
};

// aspectWidth or aspectHeight 0: the whole client area.
DrawingArea FitDrawingArea(int clientWidth, int clientHeight, int aspectWidth, int aspectHeight);

// The drawing area: the largest rectangle of the asked shape, centred in the client area, or all of it.
#include "OpenGL/DrawingArea.h"

#include <gtest/gtest.h>

TEST(DrawingArea, IsTheLargestCentredRectangleOfTheShape)
{
    struct Case
    {
        int clientWidth, clientHeight, aspectWidth, aspectHeight;
        DrawingArea area;
    };
    // The tighter side sets the scale and the spare space is halved, rounding down: 1366x768 at
    // 1024:768 keeps the height, takes width 768 * 1024 / 768 = 1024, and starts at (1366 - 1024)
    // / 2 = 171. One spare pixel therefore gives offset 0, as with 800x601. In 3x1 the width 4 / 3
    // is cut to 1. A zero in the shape selects the whole client area.
    const Case cases[] = {
        {1024, 768, 4, 3, {0, 0, 1024, 768}},
        {1920, 1080, 4, 3, {240, 0, 1440, 1080}},
        {1280, 1024, 4, 3, {0, 32, 1280, 960}},
        {1366, 768, 1024, 768, {171, 0, 1024, 768}},
        {800, 601, 4, 3, {0, 0, 800, 600}},
        {801, 600, 4, 3, {0, 0, 800, 600}},
        {1000, 600, 4, 3, {100, 0, 800, 600}},
        {640, 1000, 4, 3, {0, 260, 640, 480}},
        {3, 1, 4, 3, {1, 0, 1, 1}},
        {1920, 1080, 0, 0, {0, 0, 1920, 1080}},
        {1920, 1080, 4, 0, {0, 0, 1920, 1080}},
        {0, 0, 4, 3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const DrawingArea got = FitDrawingArea(c.clientWidth, c.clientHeight, c.aspectWidth, c.aspectHeight);
        EXPECT_TRUE(got == c.area) << got.left << "," << got.top << " " << got.width << "x" << got.height
                                   << " for " << c.clientWidth << "x" << c.clientHeight << " at "
                                   << c.aspectWidth << ":" << c.aspectHeight;
    }
}

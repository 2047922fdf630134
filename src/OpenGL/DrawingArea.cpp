#include "OpenGL/DrawingArea.h"

#include <cstdint>

DrawingArea FitDrawingArea(int clientWidth, int clientHeight, int aspectWidth, int aspectHeight)
{
    DrawingArea area{0, 0, clientWidth, clientHeight};
    if (aspectWidth <= 0 || aspectHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return area;
    // Compared as products, so that no rounding decides which side the bars go to.
    if (int64_t(clientWidth) * aspectHeight > int64_t(clientHeight) * aspectWidth)
        area.width = int(int64_t(clientHeight) * aspectWidth / aspectHeight);
    else
        area.height = int(int64_t(clientWidth) * aspectHeight / aspectWidth);
    area.left = (clientWidth - area.width) / 2;
    area.top = (clientHeight - area.height) / 2;
    return area;
}

#include "PanelImages.h"

#include "Canvas.h"
#include "ImageFiles.h"

#include <algorithm>

namespace stage
{
namespace
{
struct Rect
{
    float l, t, r, b;
};

enum class Icon
{
    Stop,
    Play,
    Pause,
    Previous,
    Next,
    Up,
    Down
};

// One button as the player lays it out: where its highlight is taken from in the atlas, where that
// highlight is drawn on the screen, and the rectangle the mouse hits (both in screen pixels).
struct ButtonLayout
{
    Icon icon;
    Rect atlas;
    float x, y;
    Rect hit;
};

constexpr ButtonLayout kPanelButtons[] = {
    {Icon::Previous, {0, 0, 31, 30}, 37, 702, {45, 705, 60, 720}},
    {Icon::Next, {33, 0, 65, 29}, 69, 702, {82, 705, 100, 720}},
    {Icon::Stop, {67, 0, 96, 22}, 39, 668, {42, 671, 65, 687}},
    {Icon::Play, {98, 0, 126, 22}, 70, 668, {73, 671, 95, 687}},
    {Icon::Pause, {0, 32, 24, 55}, 57, 693, {59, 695, 79, 714}},
};
constexpr ButtonLayout kTextButtons[] = {
    {Icon::Up, {26, 32, 39, 45}, 203, 20, {203, 20, 216, 33}},
    {Icon::Down, {41, 32, 55, 45}, 202, 99, {203, 99, 217, 112}},
};
constexpr float kPanelX = 0, kPanelY = 640; // where the panel image is drawn
constexpr float kTextX = 5, kTextY = 0;     // where the text-box frame is drawn

const Colour kPlateTop{0.22f, 0.27f, 0.36f, 0.92f};
const Colour kPlateBottom{0.08f, 0.10f, 0.15f, 0.92f};
const Colour kRim{0.55f, 0.65f, 0.80f, 0.95f};
const Colour kFace{0.16f, 0.20f, 0.28f, 1.0f};
const Colour kFaceLit{0.35f, 0.62f, 0.95f, 1.0f};
const Colour kGlyph{0.80f, 0.86f, 0.95f, 1.0f};
const Colour kGlyphLit{1.0f, 1.0f, 1.0f, 1.0f};

void DrawIcon(Canvas& c, Icon icon, Rect r, Colour colour)
{
    const float cx = (r.l + r.r) * 0.5f, cy = (r.t + r.b) * 0.5f;
    const float s = std::min(r.r - r.l, r.b - r.t) * 0.28f;
    switch (icon)
    {
    case Icon::Stop:
        c.RoundedRect(cx - s, cy - s, cx + s, cy + s, 1.0f, colour);
        break;
    case Icon::Play:
        c.Triangle(cx - s, cy - s * 1.2f, cx - s, cy + s * 1.2f, cx + s * 1.3f, cy, colour);
        break;
    case Icon::Pause:
        c.RoundedRect(cx - s, cy - s * 1.2f, cx - s * 0.3f, cy + s * 1.2f, 0.8f, colour);
        c.RoundedRect(cx + s * 0.3f, cy - s * 1.2f, cx + s, cy + s * 1.2f, 0.8f, colour);
        break;
    case Icon::Previous:
        c.Triangle(cx, cy - s, cx, cy + s, cx - s * 1.2f, cy, colour);
        c.Triangle(cx + s * 1.2f, cy - s, cx + s * 1.2f, cy + s, cx, cy, colour);
        break;
    case Icon::Next:
        c.Triangle(cx, cy - s, cx, cy + s, cx + s * 1.2f, cy, colour);
        c.Triangle(cx - s * 1.2f, cy - s, cx - s * 1.2f, cy + s, cx, cy, colour);
        break;
    case Icon::Up:
        c.Triangle(cx - s * 1.3f, cy + s, cx + s * 1.3f, cy + s, cx, cy - s, colour);
        break;
    case Icon::Down:
        c.Triangle(cx - s * 1.3f, cy - s, cx + s * 1.3f, cy - s, cx, cy + s, colour);
        break;
    }
}

void DrawFace(Canvas& c, Icon icon, Rect r, Colour face, Colour glyph)
{
    c.RoundedRect(r.l - 1, r.t - 1, r.r + 1, r.b + 1, 4.0f, kRim);
    c.RoundedRect(r.l, r.t, r.r, r.b, 3.5f, face);
    DrawIcon(c, icon, r, glyph);
}

Rect Offset(Rect r, float dx, float dy)
{
    return {r.l + dx, r.t + dy, r.r + dx, r.b + dy};
}

// The face of a button on its plate: the hit rectangle moved into the plate image's own pixels.
void DrawButtonsOnPlate(Canvas& plate, const ButtonLayout* buttons, int count, float plateX, float plateY)
{
    for (int i = 0; i < count; ++i)
        DrawFace(plate, buttons[i].icon, Offset(buttons[i].hit, -plateX, -plateY), kFace, kGlyph);
}

// The lit face in the atlas: placed so that, drawn at the button's screen position, it covers the
// same pixels as the face on the plate.
void DrawButtonsInAtlas(Canvas& atlas, const ButtonLayout* buttons, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const ButtonLayout& b = buttons[i];
        DrawFace(atlas, b.icon, Offset(b.hit, b.atlas.l - b.x, b.atlas.t - b.y), kFaceLit, kGlyphLit);
    }
}

bool WriteWithMask(const std::string& folder, const std::string& name, const Canvas& image)
{
    return WriteTga(folder + "/" + name + ".tga", image, 3) &&
           WriteTga(folder + "/" + name + "_a.tga", image.AlphaAsGrey(), 3);
}
} // namespace

bool WritePanelImages(const std::string& folder)
{
    Canvas panel(256, 128);
    panel.VerticalGradient(24, 18, 124, 106, 18.0f, kPlateTop, kPlateBottom);
    DrawButtonsOnPlate(panel, kPanelButtons, 5, kPanelX, kPanelY);

    Canvas text(256, 128);
    text.VerticalGradient(22, 12, 222, 120, 10.0f, kPlateTop, kPlateBottom);
    text.RoundedRect(31, 36, 202, 97, 4.0f, {0.02f, 0.03f, 0.06f, 0.85f});
    DrawButtonsOnPlate(text, kTextButtons, 2, kTextX, kTextY);

    Canvas atlas(128, 64, {0, 0, 0, 1});
    DrawButtonsInAtlas(atlas, kPanelButtons, 5);
    DrawButtonsInAtlas(atlas, kTextButtons, 2);

    return WriteWithMask(folder, "ui_ctrl", panel) && WriteWithMask(folder, "ui_text", text) &&
           WriteTga(folder + "/ui_ctrl_but.tga", atlas, 3);
}
} // namespace stage

/*
 * Draws the control panel's images from the button and picture tables of the panel layout: two
 * plates carrying the unlit buttons, and an atlas of the lit ones. Both kinds of face come from
 * the same hit rectangles and the same drawing code, moved by different offsets, so a lit button
 * fits over its unlit one. The canvases then become TGA files in memory, which WritePanelImages
 * saves to a folder.
 */
#include "PanelImages.h"

#include "Canvas.h"
#include "ImageFiles.h"
#include "ui/PanelLayout.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace stage
{
namespace
{
struct Rect
{
    float l, t, r, b;
};

// The picture on each button, by the button's id.
enum class Icon
{
    // The values have to stay equal to the button ids, because IconOf turns an id into an icon by
    // a plain cast.
    Stop = UI_BUTTON_STOP,
    Play = UI_BUTTON_PLAY,
    Pause = UI_BUTTON_PAUSE,
    Previous = UI_BUTTON_PREVIOUS,
    Next = UI_BUTTON_NEXT,
    Up = UI_BUTTON_SCROLL_UP,
    Down = UI_BUTTON_SCROLL_DOWN
};

const Colour PLATE_TOP{0.22f, 0.27f, 0.36f, 0.92f};
const Colour PLATE_BOTTOM{0.08f, 0.10f, 0.15f, 0.92f};
const Colour RIM{0.55f, 0.65f, 0.80f, 0.95f};
const Colour FACE{0.16f, 0.20f, 0.28f, 1.0f};
const Colour FACE_LIT{0.35f, 0.62f, 0.95f, 1.0f};
const Colour GLYPH{0.80f, 0.86f, 0.95f, 1.0f};
const Colour GLYPH_LIT{1.0f, 1.0f, 1.0f, 1.0f};

void DrawIcon(Canvas& c, Icon icon, Rect r, Colour colour)
{
    const float cx = (r.l + r.r) * 0.5f, cy = (r.t + r.b) * 0.5f;
    // Half the size of the glyph, taken from the shorter side so that it fits a wide or a tall
    // button: 20 x 16 gives 4.48.
    const float s = std::min(r.r - r.l, r.b - r.t) * 0.28f;
    // An id that has no case here draws nothing, which leaves a bare face.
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
        // The first triangle's base and the second one's tip meet at cx, so the two arrowheads
        // stand in a row.
        c.Triangle(cx, cy - s, cx, cy + s, cx - s * 1.2f, cy, colour);
        c.Triangle(cx + s * 1.2f, cy - s, cx + s * 1.2f, cy + s, cx, cy, colour);
        break;
    case Icon::Next:
        c.Triangle(cx, cy - s, cx, cy + s, cx + s * 1.2f, cy, colour);
        c.Triangle(cx - s * 1.2f, cy - s, cx - s * 1.2f, cy + s, cx, cy, colour);
        break;
    case Icon::Up:
        // Rows count downwards, so the tip at cy - s is the upper end.
        c.Triangle(cx - s * 1.3f, cy + s, cx + s * 1.3f, cy + s, cx, cy - s, colour);
        break;
    case Icon::Down:
        c.Triangle(cx - s * 1.3f, cy - s, cx + s * 1.3f, cy - s, cx, cy + s, colour);
        break;
    }
}

void DrawFace(Canvas& c, Icon icon, Rect r, Colour face, Colour glyph)
{
    // The rim is a rectangle one pixel larger on each side; the face drawn next covers all but its
    // edge, so the order matters.
    c.RoundedRect(r.l - 1, r.t - 1, r.r + 1, r.b + 1, 4.0f, RIM);
    c.RoundedRect(r.l, r.t, r.r, r.b, 3.5f, face);
    DrawIcon(c, icon, r, glyph);
}

Rect Offset(Rect r, float dx, float dy)
{
    return {r.l + dx, r.t + dy, r.r + dx, r.b + dy};
}

Rect ToRect(const UI_RECT& r)
{
    return {float(r.left), float(r.top), float(r.right), float(r.bottom)};
}

Icon IconOf(int id)
{
    return static_cast<Icon>(id);
}

// The buttons whose hit rectangle lies on the picture as the player draws it.
bool OnPicture(const ui::ButtonLayout& b, const ui::PanelPicture& picture)
{
    // The whole rectangle must be inside, with right and bottom strictly less: on a picture at x
    // 100 and 50 wide, a right edge of 149 passes and 150 doesn't.
    return b.hit.left >= picture.x && b.hit.right < picture.x + picture.width && b.hit.top >= picture.y &&
           b.hit.bottom < picture.y + picture.height;
}

// The face of a button on its plate: the hit rectangle moved into the plate image's own pixels.
void DrawButtonsOnPlate(Canvas& plate, const ui::PanelPicture& picture)
{
    // A button that isn't wholly on this picture is left out. For one that is, taking off the
    // picture's corner gives plate pixels: a hit left of 130 on a picture at x 100 lands at 30.
    for (const ui::ButtonLayout& b : ui::PANEL_BUTTONS)
        if (OnPicture(b, picture))
            DrawFace(plate, IconOf(b.id), Offset(ToRect(b.hit), -picture.x, -picture.y), FACE, GLYPH);
}

// The lit face in the atlas: placed so that, drawn at the button's screen position, it covers the
// same pixels as the face on the plate.
void DrawButtonsInAtlas(Canvas& atlas)
{
    // Keeps the distance between the hit rectangle and the button's drawing position: hit left
    // 130, x 126 and atlas left 10 give 14, four pixels into the atlas cell just as on the screen.
    for (const ui::ButtonLayout& b : ui::PANEL_BUTTONS)
        DrawFace(atlas, IconOf(b.id), Offset(ToRect(b.hit), b.atlas.left - b.x, b.atlas.top - b.y), FACE_LIT,
                 GLYPH_LIT);
}

void AddWithMask(std::vector<platform::StoredFile>& files, const std::string& name, const Canvas& image)
{
    // Three channels drop the alpha, so it goes into a second picture, named with _a, as grey.
    files.push_back({name + ".tga", TgaBytes(image, 3)});
    files.push_back({name + "_a.tga", TgaBytes(image.AlphaAsGrey(), 3)});
}
} // namespace

std::vector<platform::StoredFile> PanelImageFiles()
{
    const ui::PanelPicture& controls = ui::PANEL_PICTURES[ui::PANEL_PICTURE_CONTROLS];
    // The canvas starts fully transparent, so the mask is black wherever the plate doesn't reach.
    Canvas panel(controls.width, controls.height);
    panel.VerticalGradient(24, 18, 124, 106, 18.0f, PLATE_TOP, PLATE_BOTTOM);
    // Comes after the plate's gradient, which would otherwise cover the faces.
    DrawButtonsOnPlate(panel, controls);

    const ui::PanelPicture& frame = ui::PANEL_PICTURES[ui::PANEL_PICTURE_TEXT_BOX];
    Canvas text(frame.width, frame.height);
    text.VerticalGradient(22, 12, 222, 120, 10.0f, PLATE_TOP, PLATE_BOTTOM);
    text.RoundedRect(31, 36, 202, 97, 4.0f, {0.02f, 0.03f, 0.06f, 0.85f});
    DrawButtonsOnPlate(text, frame);

    const ui::PanelPicture& buttons = ui::PANEL_PICTURES[ui::PANEL_PICTURE_BUTTONS];
    // Opaque black rather than transparent, as the atlas is saved without a mask file.
    Canvas atlas(buttons.width, buttons.height, {0, 0, 0, 1});
    DrawButtonsInAtlas(atlas);

    std::vector<platform::StoredFile> files;
    AddWithMask(files, "ui_ctrl", panel);
    AddWithMask(files, "ui_text", text);
    files.push_back({"ui_ctrl_but.tga", TgaBytes(atlas, 3)});
    return files;
}

bool WritePanelImages(const std::string& folder)
{
    // Stops at the first file that fails and leaves those already written in place. The folder
    // must exist, since opening a stream doesn't create it.
    for (const platform::StoredFile& file : PanelImageFiles())
    {
        std::ofstream out(folder + "/" + file.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()),
                  static_cast<std::streamsize>(file.bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "can't write %s/%s\n", folder.c_str(), file.name.c_str());
            return false;
        }
    }
    return true;
}
} // namespace stage

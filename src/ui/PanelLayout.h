// The control panel's layout, in one table: the three pictures (file, alpha mask, where each is drawn
// in the 1024x768 design space and the size it is painted for), the text box, and per button the
// highlight's rectangle in the button atlas, where that highlight is drawn and the rectangle the mouse
// hits. The panel draws from it, and the manual page's panel section is generated from it.
#pragma once

struct UI_RECT
{
    int left, top, right, bottom;
};

// Button ids, as GetClickedButton reports them.
enum : int
{
    UI_BUTTON_STOP = 0,
    UI_BUTTON_PLAY = 1,
    UI_BUTTON_PAUSE = 2,
    UI_BUTTON_PREVIOUS = 3,
    UI_BUTTON_NEXT = 4,
    UI_BUTTON_SCROLL_UP = 5,
    UI_BUTTON_SCROLL_DOWN = 6
};

namespace ui
{
constexpr float DESIGN_WIDTH = 1024.0f;
constexpr float DESIGN_HEIGHT = 768.0f;

struct PanelPicture
{
    const char* file;      // inside the archive
    const char* mask;      // its alpha mask, or none
    const char* shortName; // as the load failure names it
    float x, y;            // where its top-left corner is drawn; the atlas is never drawn whole
    int width, height;     // the size it is painted for (drawn at its own size, whatever that is)
    const char* purpose;
};

enum PanelPictureIndex
{
    PANEL_PICTURE_CONTROLS,
    PANEL_PICTURE_TEXT_BOX,
    PANEL_PICTURE_BUTTONS,
};

constexpr PanelPicture PANEL_PICTURES[] = {
    {"Textures\\ui_ctrl.tga", "Textures\\ui_ctrl_a.tga", "ui_ctrl.tga", 0, 640, 256, 128,
     "the player panel with the faces of its five buttons, at the bottom left"},
    {"Textures\\ui_text.tga", "Textures\\ui_text_a.tga", "ui_text.tga", 5, 0, 256, 128,
     "the frame of the text box with its two scroll arrows, at the top left"},
    {"Textures\\ui_ctrl_but.tga", nullptr, "ui_ctrl_but.tga", 0, 0, 128, 64,
     "the atlas of highlighted buttons: the piece of a button is drawn over it while the mouse is on it"},
};

// The rectangle the notes are drawn in, design pixels.
constexpr UI_RECT TEXT_BOX = {40, 40, 205, 93};

struct ButtonLayout
{
    int id;
    const char* name;
    UI_RECT atlas; // the highlight in the button atlas, pixels, rows from the top
    float x, y;    // where the highlight's top-left corner is drawn, design pixels
    UI_RECT hit;   // the rectangle the mouse hits, design pixels, bounds included
};

// In the order GetClickedButton asks them.
constexpr ButtonLayout PANEL_BUTTONS[] = {
    {UI_BUTTON_PREVIOUS, "previous track", {0, 0, 31, 30}, 37, 702, {45, 705, 60, 720}},
    {UI_BUTTON_NEXT, "next track", {33, 0, 65, 29}, 69, 702, {82, 705, 100, 720}},
    {UI_BUTTON_STOP, "stop", {67, 0, 96, 22}, 39, 668, {42, 671, 65, 687}},
    {UI_BUTTON_PLAY, "play, or resume when paused", {98, 0, 126, 22}, 70, 668, {73, 671, 95, 687}},
    {UI_BUTTON_PAUSE, "pause", {0, 32, 24, 55}, 57, 693, {59, 695, 79, 714}},
    {UI_BUTTON_SCROLL_UP, "scroll the notes up while held", {26, 32, 39, 45}, 203, 20, {203, 20, 216, 33}},
    {UI_BUTTON_SCROLL_DOWN,
     "scroll the notes down while held",
     {41, 32, 55, 45},
     202,
     99,
     {203, 99, 217, 112}},
};
} // namespace ui

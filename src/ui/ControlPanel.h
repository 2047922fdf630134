// CControlPanel: the mouse-driven overlay drawn over every frame of the show: the player panel with its
// buttons (stop, play, pause, previous, next), a highlight on the button under the mouse, and a text
// box at the top left with two scroll arrows, in which the current track's notes (or any lines) scroll.
// It owns no playback logic: it reports the button under the mouse and the show acts on it. Positions
// are in a 1024x768 design space, drawn scaled to the device's drawing area; hit rectangles and the text
// box follow that area in client pixels, and the text is drawn at the size of the font it is given.
// Needs the device (its area, window and context), CImage2D for the pictures and CFont for the text.
#pragma once
#include "OpenGL/Image2D.h"
#include "ui/PanelLayout.h"

#include <string>
#include <vector>

namespace platform
{
class DisplayWindow;
}

class CFont;

struct UI_BUTTON
{
    CImage2D* image = nullptr; // whose texture holds the highlight picture
    UI_RECT atlas{};           // the highlight picture in the image, pixels, rows from the top
    float x = 0, y = 0;        // where the highlight's top-left corner is drawn, design pixels
    UI_RECT hit{};             // active rectangle in client pixels, bounds included
    UI_RECT designHit{};       // the same in design pixels
    bool hover = false;        // the mouse was inside hit at the last FindHover
    int id = -1;
};

// A rectangle of the 1024x768 design space in client pixels of a width x height client area.
UI_RECT ScaleHitRect(const UI_RECT& design, int clientWidth, int clientHeight);
// The resolution a font is made at for the panel's text to keep its design size in a drawing area of
// that height (0 for none: the display's own).
int PanelTextResolution(int areaHeight);

class CControlPanel
{
public:
    CControlPanel();
    ~CControlPanel();
    CControlPanel(const CControlPanel&) = delete;
    CControlPanel& operator=(const CControlPanel&) = delete;

    // Loads the images (a missing one ends the program), adds the buttons, measures the text box's
    // lines with the font (may be none: then no text is drawn). Returns true.
    bool Init(CFont* font);
    // Places the hit rectangles and the text box in the device's drawing area again and measures the
    // font's lines again (after the area or the font changed); the text scrolls back to its top.
    void FitToDevice();
    UI_BUTTON& AddButton(const UI_RECT& atlas, float x, float y, const UI_RECT& hit, int id,
                         CImage2D* image = nullptr);
    // Draws the panel, the highlights of the buttons under the mouse (FindHover), and the text box's lines.
    void Render();
    // Marks the buttons under the mouse as it is now, relative to the device's window, however it got
    // there: Render does it each frame, and a press or release before it is acted on.
    void FindHover();
    // Asks where the mouse is for the next FindHover, which then need not wait for the window system's
    // answer: early in a frame, so that it comes while the frame is drawn.
    void AskMousePosition() const;
    // Scroll distances are design pixels.
    // The id of the first button, in the order they were added, that was under the mouse at the last
    // Render or FindHover; -1 for none.
    int GetClickedButton() const;
    void Scroll(float delta);
    // Shows the lines of a text file of the archive; false (and no lines) when it is missing or empty.
    bool LoadTextFile(const char* name);
    // Shows the given lines under a name (none: "NULL").
    void SetLines(const std::vector<std::string>& lines, const char* name);

    const std::string& GetCurrentFile() const { return m_currentFile; }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    const std::vector<UI_BUTTON>& GetButtons() const { return m_buttons; }
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetLineHeight() const { return m_lineHeight; }
    // In the drawing area's pixels.
    const UI_RECT& GetTextBox() const { return m_textBox; }

private:
    // The mouse position in client pixels; false when it is not known.
    bool ReadMousePosition(int& x, int& y) const;
    // The device's window, if there is one.
    static const platform::DisplayWindow* Window();
    void MeasureLines();
    void DrawButton(const UI_BUTTON& button) const;
    int ShownHeight() const;
    void DrawLines();
    void ResetScrolling();

    std::vector<UI_BUTTON> m_buttons;
    CImage2D m_panelImage;
    CImage2D m_textBoxImage;
    CImage2D m_buttonImage;
    CFont* m_font = nullptr;
    float m_lineHeightScaled = 0;
    int m_lineHeight = 0; // in the drawing area's pixels
    UI_RECT m_textBox{};  // in the drawing area's pixels
    int m_textHeight = 0;
    int m_visibleLines = 0;
    float m_scrollPosition = 0;
    int m_scrollOffset = 0;
    std::vector<std::string> m_lines;
    std::string m_currentFile;
    bool m_scrollEnabled = true;
};

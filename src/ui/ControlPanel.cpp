/*
 * Draws a panel with hover-lit buttons and a scrollable text box, and answers which button the
 * mouse is on. Layout is given in design units: button hit areas are converted to client pixels
 * and the text box to pixels of the drawing area, so FitToDevice has to run when the device's size
 * changes. Init comes first, since it loads the pictures, places the buttons and measures the
 * font. Render refreshes the hover flags that GetClickedButton reads, and new text from
 * LoadTextFile or SetLines starts again at the top.
 */
#include "ui/ControlPanel.h"
#include "ui/PanelFailure.h"
#include <algorithm>

#include "core/Log.h"
#include "core/VFS.h"
#include "OpenGL/Font.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "OpenGL/Texture.h"
#include "platform/display/Cursor.h"
#include "platform/glyphs/GlyphFace.h"
#include "ui/TextEncoding.h"
#include "ui/TextLines.h"

#include <cmath>

namespace
{
using ui::DESIGN_HEIGHT;
using ui::DESIGN_WIDTH;
constexpr const char* LINE_HEIGHT_SAMPLE = "AWQERTYpqg ";
constexpr uint32_t TEXT_LINEAR_FILTER = 4;

void LoadImage(CImage2D& image, const ui::PanelPicture& picture)
{
    if (!image.Load(picture.file, picture.mask, GL_FORMAT_RGB, 0))
        GetLog()->Error("%s", ui::PanelPictureFailure(picture).c_str());
    image.SetScreenSize(DESIGN_WIDTH, DESIGN_HEIGHT);
}

void BindTexture(const CImage2D& image)
{
    if (image.texture != nullptr)
        glBindTexture(GL_TEXTURE_2D, image.texture->glName);
}

// A design rectangle in client pixels: scaled to the drawing area and moved to its place.
UI_RECT PlaceHitRect(const UI_RECT& design)
{
    // Without a device there is nothing to scale to, so the design rectangle is used unchanged
    // until FitToDevice places it again.
    const COpenGLDevice* device = GetDeviceIfAny();
    if (device == nullptr)
        return design;
    const UI_RECT scaled = ScaleHitRect(design, device->width, device->height);
    return {scaled.left + device->areaLeft, scaled.top + device->areaTop, scaled.right + device->areaLeft,
            scaled.bottom + device->areaTop};
}

bool Inside(const UI_RECT& r, int x, int y)
{
    // All four edges count as inside, so two rectangles that share an edge both contain it.
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}
} // namespace

UI_RECT ScaleHitRect(const UI_RECT& d, int w, int h)
{
    // The division is done in float, as whole numbers would give 0 for nearly every coordinate.
    // Half the design width on an 800 pixel wide area gives 400; fractions are cut towards zero.
    auto scale = [](int v, float design, int client) { return static_cast<int>(v / design * client); };
    return {scale(d.left, DESIGN_WIDTH, w), scale(d.top, DESIGN_HEIGHT, h), scale(d.right, DESIGN_WIDTH, w),
            scale(d.bottom, DESIGN_HEIGHT, h)};
}

int PanelTextResolution(int areaHeight)
{
    // Scales the resolution with the area so that text keeps its proportion to the panel: an area
    // twice DESIGN_HEIGHT high gives twice DISPLAY_DPI.
    return static_cast<int>(std::lround(platform::DISPLAY_DPI * areaHeight / DESIGN_HEIGHT));
}

CControlPanel::CControlPanel() = default;
CControlPanel::~CControlPanel() = default;

bool CControlPanel::Init(CFont* textFont)
{
    LoadImage(m_panelImage, ui::PANEL_PICTURES[ui::PANEL_PICTURE_CONTROLS]);
    LoadImage(m_textBoxImage, ui::PANEL_PICTURES[ui::PANEL_PICTURE_TEXT_BOX]);
    LoadImage(m_buttonImage, ui::PANEL_PICTURES[ui::PANEL_PICTURE_BUTTONS]);
    for (const ui::ButtonLayout& b : ui::PANEL_BUTTONS)
        AddButton(b.atlas, b.x, b.y, b.hit, b.id);

    m_font = textFont;
    MeasureLines();
    return true;
}

void CControlPanel::MeasureLines()
{
    FONT_SIZE size{0, 0};
    const COpenGLDevice* device = GetDeviceIfAny();
    // Relative to the drawing area, without the areaLeft and areaTop that PlaceHitRect adds for
    // the buttons, because DrawLines positions text as a fraction of the device's size.
    m_textBox = device != nullptr ? ScaleHitRect(ui::TEXT_BOX, device->width, device->height) : ui::TEXT_BOX;
    // A font that cannot measure has no line height to scroll by: the text box then stays empty.
    if (m_font == nullptr || m_font->MeasureText(LINE_HEIGHT_SAMPLE, &size) != 0 || size.height <= 0)
    {
        // Dropping the font is what keeps Render from calling DrawLines, which divides by the line
        // height.
        m_font = nullptr;
        return;
    }
    m_lineHeight = size.height;
    m_lineHeightScaled = m_lineHeight * 0.0013020834f;
    m_visibleLines = (m_textBox.bottom - m_textBox.top) / m_lineHeight + 2;
}

void CControlPanel::FitToDevice()
{
    // Starts from designHit each time, so rounding does not pile up over repeated resizes.
    for (UI_BUTTON& button : m_buttons)
        button.hit = PlaceHitRect(button.designHit);
    // Must precede ResetScrolling, which works out the text height and the scroll limit from the
    // line height and box measured here.
    MeasureLines();
    ResetScrolling();
}

UI_BUTTON& CControlPanel::AddButton(const UI_RECT& atlas, float x, float y, const UI_RECT& hit, int id,
                                    CImage2D* image)
{
    UI_BUTTON button;
    // A button without an image of its own points at this panel's m_buttonImage, so the pointer is
    // good only while the panel stays where it is.
    button.image = image != nullptr ? image : &m_buttonImage;
    button.atlas = atlas;
    button.x = x;
    button.y = y;
    button.id = id;
    button.designHit = hit;
    button.hit = PlaceHitRect(hit);
    m_buttons.push_back(button);
    return m_buttons.back();
}

const platform::DisplayWindow* CControlPanel::Window()
{
    const COpenGLDevice* device = GetDeviceIfAny();
    if (device == nullptr || device->GetWindow() == nullptr)
        return nullptr;
    return device->GetWindow()->GetHandle();
}

bool CControlPanel::ReadMousePosition(int& x, int& y) const
{
    const platform::DisplayWindow* window = Window();
    return window != nullptr && platform::GetCursorPosition(*window, x, y);
}

void CControlPanel::AskMousePosition() const
{
    if (const platform::DisplayWindow* window = Window())
        platform::AskCursorPosition(*window);
}

void CControlPanel::FindHover()
{
    int mouseX = 0, mouseY = 0;
    const bool mouseKnown = ReadMousePosition(mouseX, mouseY);
    // An unknown mouse position clears every flag, so no button stays lit or clickable from an
    // earlier frame.
    for (UI_BUTTON& button : m_buttons)
        button.hover = mouseKnown && Inside(button.hit, mouseX, mouseY);
}

void CControlPanel::Render()
{
    m_panelImage.Begin2D(CImage2D::BLEND_ALPHA);
    const ui::PanelPicture& controls = ui::PANEL_PICTURES[ui::PANEL_PICTURE_CONTROLS];
    const ui::PanelPicture& frame = ui::PANEL_PICTURES[ui::PANEL_PICTURE_TEXT_BOX];
    m_panelImage.Draw(controls.x, controls.y);
    BindTexture(m_textBoxImage);
    m_textBoxImage.Draw(frame.x, frame.y);
    // DrawButton binds no texture itself, so this has to come before the loop.
    BindTexture(m_buttonImage);

    FindHover();
    for (const UI_BUTTON& button : m_buttons)
    {
        if (button.hover)
            DrawButton(button);
    }
    m_panelImage.End2D();

    // Text is drawn after End2D because the font brackets its own drawing with BeginText and
    // EndText.
    if (m_font != nullptr && !m_lines.empty())
        DrawLines();
}

void CControlPanel::DrawButton(const UI_BUTTON& button) const
{
    const CImage2D& image = *button.image;
    // An image without a size would make the texture coordinates below divide by zero.
    if (image.width == 0 || image.height == 0)
        return;
    const float w = static_cast<float>(button.atlas.right - button.atlas.left);
    const float h = static_cast<float>(button.atlas.bottom - button.atlas.top);
    const float sw = static_cast<float>(image.width), sh = static_cast<float>(image.height);
    // Texture coordinates are fractions of the image: atlas columns 64 to 128 of a 256 pixel wide
    // image give 0.25 to 0.5. The quad itself is as large as the atlas rectangle, 64 units wide
    // here.
    const float s0 = button.atlas.left / sw, s1 = button.atlas.right / sw;
    const float t0 = button.atlas.top / sh, t1 = button.atlas.bottom / sh;
    glBegin(GL_QUADS);
    glColor4f(1, 1, 1, 1);
    glTexCoord2f(s0, t0);
    glVertex3f(button.x, button.y, 0);
    glTexCoord2f(s1, t0);
    glVertex3f(button.x + w, button.y, 0);
    glTexCoord2f(s1, t1);
    glVertex3f(button.x + w, button.y + h, 0);
    glTexCoord2f(s0, t1);
    glVertex3f(button.x, button.y + h, 0);
    glEnd();
}

// The box's height cut down to whole lines (one at the least), so that no line is shown cut through:
// the font is made for the drawing area, and its line height divides the box at no size.
int CControlPanel::ShownHeight() const
{
    const int boxHeight = m_textBox.bottom - m_textBox.top;
    if (m_lineHeight <= 0)
        return boxHeight;
    // A box of 100 with lines of 30 shows 90. A box of 20 still shows 30, one line that is taller
    // than the box.
    return std::max(boxHeight / m_lineHeight, 1) * m_lineHeight;
}

void CControlPanel::DrawLines()
{
    const int boxHeight = ShownHeight();
    const int lineCount = static_cast<int>(m_lines.size());
    const int first = static_cast<int>(std::floor(static_cast<float>(m_scrollOffset) / m_lineHeight));
    if (first < 0 || first >= lineCount)
        return;
    // Continuing that example with a shown height of 90: (90 + 45 - 30) / 30 is 3.5, rounded up to
    // 4.
    m_visibleLines = static_cast<int>(
        std::ceil(static_cast<float>(boxHeight + m_scrollOffset - first * m_lineHeight) / m_lineHeight));
    // The loop includes last, so it may draw one line more than needed, which the scissor hides.
    // Near the end of the text last is cut to the final index, so m_lines is not read past its
    // end: with 5 lines and first 1 it becomes 3.
    int last = m_visibleLines;
    if (first + m_visibleLines >= lineCount)
        last = lineCount - first - 1;

    static constexpr float WHITE[4] = {1, 1, 1, 1};
    const COpenGLDevice& device = *GetDevice();
    m_font->BeginText();
    glEnable(GL_SCISSOR_TEST);
    device.ScissorInArea(m_textBox.left, m_textBox.top, m_textBox.right - m_textBox.left, boxHeight);
    for (int k = 0; k <= last; ++k)
    {
        const float x = static_cast<float>(m_textBox.left) / static_cast<float>(device.width);
        const float y = static_cast<float>(m_textBox.top - m_scrollOffset + (first + k) * m_lineHeight) /
                        static_cast<float>(device.height);
        m_font->DrawText(x, y, WHITE, m_lines[first + k].c_str(), TEXT_LINEAR_FILTER);
    }
    glDisable(GL_SCISSOR_TEST);
    m_font->EndText();
}

int CControlPanel::GetClickedButton() const
{
    // Goes by the flags of the last FindHover, not by the mouse position at the moment of the
    // call. Where hit areas overlap, the button added first wins.
    for (const UI_BUTTON& button : m_buttons)
        if (button.hover)
            return button.id;
    return -1;
}

void CControlPanel::Scroll(float delta)
{
    if (!m_scrollEnabled)
        return;
    const COpenGLDevice* device = GetDeviceIfAny();
    // The delta is in design units and is scaled to pixels. The position keeps its fraction, so
    // small steps add up: three of 0.4 pixels move the text by 1.
    m_scrollPosition +=
        device != nullptr && device->height > 0 ? delta * device->height / DESIGN_HEIGHT : delta;
    m_scrollOffset = static_cast<int>(m_scrollPosition);
    if (m_scrollOffset < 0)
    {
        // Both values are reset at either end; otherwise the surplus would have to be scrolled
        // back before the text moved again.
        m_scrollPosition = 0;
        m_scrollOffset = 0;
        return;
    }
    // The offset at which the last line sits at the bottom: five lines of 30 with 90 shown give
    // 60. It is not negative here, since ResetScrolling enables scrolling only when the text is at
    // least as high as the shown part.
    const int limit = m_textHeight - ShownHeight();
    if (m_scrollOffset > limit)
    {
        m_scrollOffset = limit;
        m_scrollPosition = static_cast<float>(limit);
    }
}

bool CControlPanel::LoadTextFile(const char* name)
{
    m_lines.clear();
    IFileStream* file = VFS_OpenFile(name, 1);
    if (file == nullptr)
        VFS_WarnUnreadable(name);
    const char* data = file != nullptr ? static_cast<const char*>(file->data()) : nullptr;
    if (data == nullptr || file->size() == 0)
    {
        // An empty file counts as a failure like a missing one, but its stream is open and still
        // has to be closed. The old lines are already gone, so the box shows nothing.
        m_currentFile.clear();
        if (file != nullptr)
            VFS_CloseFile(file);
        return false;
    }
    m_currentFile = name;
    const ui::ShownText text = ui::ToShownText(data, file->size());
    m_lines = ui::SplitTextLines(text.latin1.data(), text.latin1.size());
    // Closed only after the conversion has read data, which belongs to the stream.
    VFS_CloseFile(file);
    ResetScrolling();
    return true;
}

void CControlPanel::SetLines(const std::vector<std::string>& newLines, const char* name)
{
    // A std::string cannot be built from a null pointer, so a missing name is stored as this text.
    m_currentFile = name != nullptr ? name : "NULL";
    m_lines = newLines;
    ResetScrolling();
}

void CControlPanel::ResetScrolling()
{
    // Has to run after every change of the lines, the line height or the box, because Scroll
    // trusts the height and the flag set here.
    m_textHeight = m_lineHeight * static_cast<int>(m_lines.size());
    m_scrollPosition = 0;
    m_scrollOffset = 0;
    m_scrollEnabled = m_textHeight >= ShownHeight();
}

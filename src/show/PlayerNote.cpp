/*
 * Keeps one text with the time it was shown, and draws it while that time is recent. Draw measures
 * the text first, sizes the plate from it, and draws the plate before the text so that the text
 * lies on top.
 */
#include "show/PlayerNote.h"
#include "OpenGL/Font.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/ScreenSpace.h"
#include "OpenGL/SharedState.h"
#include "ui/PanelLayout.h"
#include <GL/gl.h>

namespace
{
using ui::DESIGN_HEIGHT;
using ui::DESIGN_WIDTH;
// Design pixels of the 1024x768 picture: the plate's right edge and top, and its margin round the text.
constexpr float RIGHT = 1004.0f, TOP = 20.0f, MARGIN = 6.0f;
constexpr float PLATE_OPACITY = 0.6f;

void DrawPlate(float left, float top, float right, float bottom, float screenWidth, float screenHeight)
{
    BeginScreenSpace(screenWidth, screenHeight, 1.0f);
    glstate::SetEnabled(glstate::TEXTURE_2D, false);
    glstate::SetEnabled(glstate::BLEND, true);
    glstate::SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, PLATE_OPACITY);
    glBegin(GL_QUADS);
    glVertex3f(left, top, 0.0f);
    glVertex3f(right, top, 0.0f);
    glVertex3f(right, bottom, 0.0f);
    glVertex3f(left, bottom, 0.0f);
    glEnd();
    EndScreenSpace();
}
} // namespace

void CPlayerNote::Show(std::string newText, uint32_t now)
{
    m_text = std::move(newText);
    m_shownAt = now;
    m_shown = true;
}

bool CPlayerNote::Visible(uint32_t now) const
{
    // Unsigned subtraction survives the clock's wrap: shown at 4294967000 and asked at 704, the
    // age is 1000, so the note is still visible.
    return m_shown && now - m_shownAt < SHOWN_MILLISECONDS;
}

void CPlayerNote::Draw(CFont& font, uint32_t now) const
{
    const COpenGLDevice* device = GetDeviceIfAny();
    FONT_SIZE size{0, 0};
    // The device is tested before its size is read, and MeasureText comes last because it fills in
    // size for the layout below.
    if (!Visible(now) || device == nullptr || device->width <= 0 || device->height <= 0 ||
        font.MeasureText(m_text.c_str(), &size) != 0)
        return;
    const float w = float(device->width), h = float(device->height);
    const float scaleX = w / DESIGN_WIDTH, scaleY = h / DESIGN_HEIGHT;
    const float right = RIGHT * scaleX, top = TOP * scaleY;
    // Margins scale with the screen, the measured text does not: at twice the design width, a text
    // 200 wide gives 2008 - 200 - 24 = 1784.
    const float left = right - float(size.width) - 2 * MARGIN * scaleX;
    const float bottom = top + float(size.height) + 2 * MARGIN * scaleY;
    DrawPlate(left, top, right, bottom, w, h);
    static constexpr float WHITE[4] = {1, 1, 1, 1};
    font.BeginText();
    // DrawText gets its position as a fraction of the screen, hence the divisions.
    font.DrawText((left + MARGIN * scaleX) / w, (top + MARGIN * scaleY) / h, WHITE, m_text.c_str(),
                  CFont::TEXT_LINEAR);
    font.EndText();
}

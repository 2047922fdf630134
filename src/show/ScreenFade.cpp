/*
 * Moves a black level between 0 and 1 by fixed steps times the frame scale and draws it as a
 * blended quad; Step changes the level and Draw reads it, so a frame steps first and draws after.
 */
#include "show/ScreenFade.h"
#include "OpenGL/SharedState.h"
#include <GL/gl.h>

bool CScreenFade::Step(float frameScale)
{
    if (m_direction == FADING_OUT)
    {
        m_level += frameScale * FADE_OUT_STEP;
        // The overshoot is cut: 0.998 plus 0.005 gives 1.003, which becomes 1, and true is
        // returned this once because the direction is now STILL.
        if (m_level > 1.0f)
        {
            m_level = 1.0f;
            m_direction = STILL;
            return true;
        }
    }
    else if (m_direction == FADING_IN)
    {
        m_level -= frameScale * FADE_IN_STEP;
        if (m_level < 0.0f)
        {
            m_level = 0.0f;
            m_direction = STILL;
        }
    }
    return false;
}

void CScreenFade::Draw() const
{
    // x and y from 0..1 over the whole viewport, y growing downwards.
    static const GLfloat projection[16] = {2, 0, 0, 0, 0, -2, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glstate::SetEnabled(glstate::TEXTURE_2D, false);
    glstate::SetEnabled(glstate::LIGHTING, false);
    glstate::SetEnabled(glstate::BLEND, true);
    glstate::SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, m_level);
    glstate::SetMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glstate::SetMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The flipped y axis turns the quad's winding around.
    glCullFace(GL_FRONT);
    glBegin(GL_QUADS);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glEnd();
    // The cull face was set directly above, so back-face culling is put back by hand for later
    // drawing.
    glCullFace(GL_BACK);
    glstate::SetEnabled(glstate::BLEND, false);
}

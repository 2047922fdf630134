/*
 * Replaces both matrices for 2D drawing without saving them, and afterwards restores only depth
 * handling and switches off blending and the alpha test, so later 3D drawing has to load its own
 * matrices.
 */
#include "OpenGL/ScreenSpace.h"

#include "OpenGL/SharedState.h"

#include <GL/gl.h>

void BeginScreenSpace(float width, float height, float depth)
{
    glstate::SetEnabled(glstate::TEXTURE_GEN_S, false);
    glstate::SetEnabled(glstate::TEXTURE_GEN_T, false);
    glstate::SetEnabled(glstate::LIGHTING, false);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glstate::SetMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -depth, depth);
    // Model-view stays current, so matrix calls that follow leave the projection alone.
    glstate::SetMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EndScreenSpace()
{
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glstate::SetEnabled(glstate::ALPHA_TEST, false);
    glstate::SetEnabled(glstate::BLEND, false);
}

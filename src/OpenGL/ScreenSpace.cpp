#include "OpenGL/ScreenSpace.h"

#include <GL/gl.h>

void BeginScreenSpace(float width, float height, float depth)
{
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EndScreenSpace()
{
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
}

/*
 * Draws a picture of the device's texture manager as one quad in screen space. Load takes the
 * texture from the device and Unload hands it back under the same names. Begin2D sets projection,
 * texture, blending and culling, Draw sends the four corners, and End2D must follow, because it
 * undoes the culling and blend-equation changes that the members remember.
 */
#include "OpenGL/Image2D.h"

#include "OpenGL/Extensions.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/ScreenSpace.h"
#include "OpenGL/SharedState.h"
#include "OpenGL/Texture.h"

namespace
{
void Blend(GLenum source, GLenum destination)
{
    glstate::SetEnabled(glstate::BLEND, true);
    glstate::SetBlendFunc(source, destination);
}

void AlphaTest(bool on)
{
    glstate::SetEnabled(glstate::ALPHA_TEST, on);
    if (on)
        glstate::SetAlphaFunc(GL_GREATER, 0);
}
} // namespace

CImage2D::CImage2D()
{
    for (float* color : colors)
        color[0] = color[1] = color[2] = color[3] = 1.0f;
    // Without a device the screen size stays 0, and SetScreenSize has to be called before Begin2D.
    if (COpenGLDevice* device = GetDeviceIfAny())
        SetScreenSize(float(device->width), float(device->height));
}

CImage2D::~CImage2D()
{
    Unload();
}

bool CImage2D::Load(const char* name, const char* alphaName, GLenum internalFormat, uint32_t flags)
{
    // The old picture goes first, so a failed load leaves the image empty.
    if (loaded)
        Unload();
    COpenGLDevice* device = GetDeviceIfAny();
    if (!device)
        return false;
    texture = device->LoadTexture(name, alphaName, internalFormat, flags);
    if (!texture)
        return false;
    width = texture->sourceWidth;
    height = texture->sourceHeight;
    relativeWidth = device->width ? float(width) / float(device->width) : 0.0f;
    relativeHeight = device->height ? float(height) / float(device->height) : 0.0f;
    loaded = true;
    return true;
}

void CImage2D::Unload()
{
    COpenGLDevice* device = GetDeviceIfAny();
    if (texture && device)
        device->ReleaseTexture(texture->name.c_str(),
                               texture->alphaName ? texture->alphaName->c_str() : nullptr);
    texture = nullptr;
    loaded = false;
    width = height = 0;
}

void CImage2D::SetScreenSize(float screenW, float screenH)
{
    screenWidth = screenW;
    screenHeight = screenH;
}

void CImage2D::SetBlending(int mode, bool textureHasAlpha)
{
    switch (mode)
    {
    case BLEND_ALPHA:
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        AlphaTest(true);
        break;
    case BLEND_ADD:
        Blend(GL_SRC_ALPHA, GL_ONE);
        AlphaTest(true);
        break;
    case BLEND_SUBTRACT:
        // blendEquationChanged makes End2D set the equation back. The result is background minus
        // picture times alpha: 0.8 - 0.5 x 0.4 = 0.6. Without the entry point the blend state
        // stays as it was.
        if (glext::glBlendEquation)
        {
            glext::glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            Blend(GL_SRC_ALPHA, GL_ONE);
            blendEquationChanged = true;
        }
        if (glext::glBlendEquation || textureHasAlpha)
            AlphaTest(true);
        break;
    case BLEND_MODULATE:
        Blend(GL_DST_COLOR, GL_ZERO);
        AlphaTest(false);
        break;
    default:
        // A picture with alpha is blended here even under BLEND_OPAQUE.
        if (textureHasAlpha)
        {
            Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            AlphaTest(true);
            break;
        }
        glstate::SetEnabled(glstate::BLEND, false);
        AlphaTest(false);
        break;
    }
}

void CImage2D::Begin2D(int mode)
{
    BeginScreenSpace(screenWidth, screenHeight, screenWidth + 100);
    if (texture)
    {
        glstate::SetEnabled(glstate::TEXTURE_2D, true);
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        SetBlending(mode, texture->dataFormat == GL_RGBA);
    }
    // Culling is remembered before it is turned off below; OpenGL itself is asked just when
    // glstate does not know.
    const glstate::Known culling = glstate::IsEnabled(glstate::CULL_FACE);
    cullFaceWasEnabled =
        culling == glstate::Known::UNKNOWN ? glIsEnabled(GL_CULL_FACE) : culling == glstate::Known::ON;
    glstate::SetEnabled(glstate::CULL_FACE, false);
}

void CImage2D::Draw(float x, float y)
{
    const float right = x + float(width), bottom = y + float(height);
    // Clockwise from the top left, the order of colors. Texture coordinates run to 1 because
    // power-of-two scaling stretches the whole picture over the texture.
    const float corners[4][4] = {{0, 0, x, y}, {1, 0, right, y}, {1, 1, right, bottom}, {0, 1, x, bottom}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
    {
        glColor4fv(colors[i]);
        glTexCoord2f(corners[i][0], corners[i][1]);
        glVertex3f(corners[i][2], corners[i][3], 0.0f);
    }
    glEnd();
}

void CImage2D::End2D()
{
    EndScreenSpace();
    if (cullFaceWasEnabled)
        glstate::SetEnabled(glstate::CULL_FACE, true);
    // Left on reverse subtraction, later blending anywhere in the context would subtract too.
    if (blendEquationChanged && glext::glBlendEquation)
    {
        glext::glBlendEquation(GL_FUNC_ADD);
        blendEquationChanged = false;
    }
}

// CImage2D: a picture drawn in screen space, one texture of the texture manager at its own pixel size
// (the size before power-of-two scaling), with four corner colours. Begin2D sets the orthographic 2D
// state with one of the blend modes and End2D restores the 3D state; between them any number of images
// can be drawn. Needs the device (its screen size, its blend-equation entry point) and its context.
#pragma once
#include <GL/gl.h>

#include <cstdint>

class IOpenGLTexture;

class CImage2D
{
public:
    // Blend modes of Begin2D; any other number draws pictures without alpha opaque.
    static constexpr int BLEND_ALPHA = 1;    // source alpha over the background
    static constexpr int BLEND_ADD = 2;      // added, weighted by source alpha
    static constexpr int BLEND_SUBTRACT = 3; // subtracted, where the device can
    static constexpr int BLEND_MODULATE = 4; // background times picture
    static constexpr int BLEND_OPAQUE = 0;

    CImage2D();
    ~CImage2D();
    CImage2D(const CImage2D&) = delete;
    CImage2D& operator=(const CImage2D&) = delete;

    bool Load(const char* name, const char* alphaName, GLenum internalFormat, uint32_t flags);
    void Unload();
    void SetScreenSize(float width, float height);
    void Begin2D(int mode);
    void Draw(float x, float y); // top-left corner in screen-space pixels
    void End2D();

    float colors[4][4]; // top left, top right, bottom right, bottom left
    bool blendEquationChanged = false;
    IOpenGLTexture* texture = nullptr;
    uint32_t width = 0, height = 0;
    float relativeWidth = 0, relativeHeight = 0; // of the device's screen at load time
    bool loaded = false;
    bool cullFaceWasEnabled = false;
    float screenWidth = 0, screenHeight = 0;

private:
    void SetBlending(int mode, bool textureHasAlpha);
};

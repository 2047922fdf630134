// IOpenGLTexture: one OpenGL 2D texture with the picture it was made from, shared by name through the
// global texture list and counted by its users. Records decode TGA and JPEG files read through the
// virtual file system (platform/image), take an optional alpha mask from a second file, scale to powers
// of two (OpenGL/ImageScale, GLU's bytes), pick their internal format and upload, with or without
// mipmaps. They need a current OpenGL context for the maximum size and upload. Also here: the flag and
// format words of materials.
#pragma once
#include "platform/image/Frame.h"

#include <GL/gl.h>

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

constexpr uint32_t TEX_MIPMAPS = 1;
constexpr uint32_t TEX_COMPRESS = 2; // on a record: a compressed internal format was chosen
constexpr uint32_t TEX_SYSMEMCOPY = 4;
constexpr uint32_t TEX_CLAMP = 8;

constexpr GLenum GL_FORMAT_RGB = 0x8051;      // GL_RGB8
constexpr GLenum GL_FORMAT_RGBA = 0x8058;     // GL_RGBA8
constexpr GLenum GL_FORMAT_RGBA5551 = 0x8057; // GL_RGB5_A1
constexpr GLenum GL_FORMAT_RGBA4444 = 0x8056; // GL_RGBA4
constexpr GLenum GL_FORMAT_RGB565 = 0x8050;   // GL_RGB5
constexpr GLenum GL_FORMAT_RGB332 = 0x2A10;   // GL_R3_G3_B2

// The flag or format value of a word, compared without regard to letter case; 0 for none or any other.
uint32_t ParseTextureFlag(const char* word);
GLenum ParseTextureFormat(const char* word);

// The format rules of loading, as pure functions.
GLenum TextureDataFormat(bool hasAlpha, int bitsPerPixel); // GL_RGBA or GL_RGB
GLenum AlphaInternalFormat(GLenum requested);              // what a picture with alpha is uploaded as
GLenum CompressedInternalFormat(GLenum internalFormat);
uint32_t PowerOfTwoSize(uint32_t size, uint32_t maxSize); // smallest power of two >= min(size, maxSize)

// Scales packed rows of GL_RGB or GL_RGBA bytes to power-of-two sizes, to the bytes gluScaleImage would
// give, whatever the pixel-store modes. On failure (pixels of another length than the sizes say, no
// memory) the pixels and sizes stay as they were.
bool ScalePixelsToPowerOfTwo(GLenum dataFormat, uint32_t& width, uint32_t& height,
                             std::vector<uint8_t>& pixels, uint32_t maxSize);
uint32_t MaxTextureSize(); // of the current context

// How a picture is shaped before the power-of-two step: framed to a surface's aspect (platform/image/
// Frame.h) and brought down so that its long side is at most maxSide (0: any); made opaque, when asked,
// as it looks on black (platform/image/Flatten.h).
struct PictureShape
{
    int maxSide = 0;
    platform::FrameMode frame = platform::FrameMode::Stretch;
    double aspect = 0.0; // the surface's width over its height
    bool opaque = false;
};

class IOpenGLTexture
{
public:
    IOpenGLTexture();
    ~IOpenGLTexture(); // frees the pixels, deletes the OpenGL texture, leaves the list
    IOpenGLTexture(const IOpenGLTexture&) = delete;
    IOpenGLTexture& operator=(const IOpenGLTexture&) = delete;

    // Decodes the file (and the mask when the picture has no alpha of its own), converts, scales and
    // joins the list. canCompress: the device offers texture compression.
    bool Load(const char* fileName, const char* alphaFileName, GLenum requestedFormat,
              uint32_t requestedFlags, bool canCompress);
    // Load's work without OpenGL, the log or the list, so that it can run on any thread, the picture
    // shaped first. The record then only needs Upload (or UploadRows) and JoinList on the context's
    // thread.
    bool Prepare(const char* fileName, const char* alphaFileName, GLenum requestedFormat,
                 uint32_t requestedFlags, bool canCompress, uint32_t maxTextureSize,
                 const PictureShape& shape);
    bool ScaleToPowerOfTwo(uint32_t maxSize);
    void ChooseCompression(bool canCompress);
    bool Upload();
    // Upload in bands of at most rows rows a call, so that a large picture can spread over frames;
    // true once the whole texture is uploaded (the same end as Upload), false while rows remain or
    // on failure (then Failed() says so). Without mipmaps only; with them the first call does it all.
    bool UploadRows(uint32_t rows);
    bool Failed() const { return m_failed; }
    void JoinList();

    bool Matches(const char* fileName, const char* alphaFileName) const;
    void Unlink();

    std::string name;
    std::optional<std::string> alphaName; // only when that mask was actually loaded
    uint32_t width = 0, height = 0;       // as uploaded
    GLenum dataFormat = 0;                // GL_RGB or GL_RGBA
    GLenum internalFormat = 0;
    uint32_t sourceWidth = 0, sourceHeight = 0; // before power-of-two scaling
    std::vector<uint8_t> pixels;                // packed rows, top row first; empty once freed
    uint32_t flags = 0;
    GLuint glName = 0;
    int32_t refCount = 0;
    bool uploaded = false;

private:
    bool DecodeToPixels(const char* fileName, const char* alphaFileName, GLenum requestedFormat,
                        const PictureShape& shape);
    bool Shape(const PictureShape& shape);
    void CreateObject();
    bool FinishUpload(GLenum error);
    void FreePixels();

    std::optional<std::list<IOpenGLTexture*>::iterator> m_node;
    uint32_t m_rowsSent = 0; // of a banded upload under way
    bool m_failed = false;
};

// The texture list, in creation order. It exists while any record does; none otherwise.
using TextureList = std::list<IOpenGLTexture*>;
TextureList* GetTextureList();

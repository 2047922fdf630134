#include "OpenGL/Texture.h"

#include "core/Log.h"
#include "core/VFS.h"
#include "core/WordTable.h"
#include "OpenGL/ImageScale.h"
#include "platform/image/Reduce.h"
#include "platform/image/Surface.h"

#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>

namespace
{
std::unique_ptr<TextureList> g_textureList;
// The nodes of records that left the list, for the next ones to join: pictures come and go all the
// show long, and one joining in a frame then allocates nothing.
TextureList g_spareNodes;

struct Word
{
    const char* name;
    uint32_t value;
};

constexpr Word FLAG_WORDS[] = {
    {"TEX_MIPMAPS", TEX_MIPMAPS},
    {"TEX_COMPRESS", TEX_COMPRESS},
    {"TEX_SYSMEMCOPY", TEX_SYSMEMCOPY},
    {"TEX_CLAMP", TEX_CLAMP},
};

constexpr Word FORMAT_WORDS[] = {
    {"GL_FORMAT_RGB", GL_FORMAT_RGB},           {"GL_FORMAT_RGBA", GL_FORMAT_RGBA},
    {"GL_FORMAT_RGBA5551", GL_FORMAT_RGBA5551}, {"GL_FORMAT_RGBA4444", GL_FORMAT_RGBA4444},
    {"GL_FORMAT_RGB565", GL_FORMAT_RGB565},     {"GL_FORMAT_RGB332", GL_FORMAT_RGB332},
};

template <size_t N> uint32_t ParseWord(const char* word, const Word (&words)[N])
{
    const Word* found = FindWord(words, word);
    return found ? found->value : 0;
}

bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

bool DecodeFile(const char* fileName, platform::UI_Surface& surface, platform::DecodeNeed need)
{
    IFileStream* stream = fileName ? VFS_OpenFile(fileName, 1) : nullptr;
    if (!stream)
        return false;
    bool decoded = surface.Load(stream->data(), stream->size(), need);
    VFS_CloseFile(stream);
    return decoded;
}

// The mask, when the archive has it, gives the alpha, also over an alpha channel of the picture's own
// (painted for a mask, that channel is often all opaque or all clear). Without a mask the picture's own
// channel serves; a picture with neither fails, and so does a mask that does not decode.
bool TakeAlphaMask(const char* alphaFileName, platform::UI_Surface& surface, bool& taken)
{
    taken = false;
    IFileStream* stream = VFS_OpenFile(alphaFileName, 1);
    if (!stream)
        return surface.HasAlpha();
    taken = surface.LoadAlphaMask(stream->data(), stream->size());
    VFS_CloseFile(stream);
    return taken;
}

// How small the decoder may make the picture so that shaping it still brings it down to maxSide, not
// up: its long side at least maxSide, or for fill, which crops to a part whose long side is at least
// the picture's short side, the short side. A separate mask must match the picture as stored.
platform::DecodeNeed NeedOfShape(const PictureShape& shape, const char* alphaFileName)
{
    if (alphaFileName)
        return {};
    return {shape.maxSide, shape.frame == platform::FrameMode::Fill};
}

size_t BytesPerTexel(GLenum dataFormat)
{
    return dataFormat == GL_RGBA ? 4 : 3;
}

} // namespace

uint32_t ParseTextureFlag(const char* word)
{
    return ParseWord(word, FLAG_WORDS);
}
GLenum ParseTextureFormat(const char* word)
{
    return ParseWord(word, FORMAT_WORDS);
}

GLenum TextureDataFormat(bool hasAlpha, int bitsPerPixel)
{
    return hasAlpha || bitsPerPixel == 32 ? GL_RGBA : GL_RGB;
}

GLenum AlphaInternalFormat(GLenum requested)
{
    return requested == GL_FORMAT_RGB565 ? GL_RGBA4 : GL_RGBA8;
}

GLenum CompressedInternalFormat(GLenum internalFormat)
{
    switch (internalFormat)
    {
    case GL_FORMAT_RGB565:
    case GL_FORMAT_RGB:
    case GL_FORMAT_RGB332:
        return 0x84ED; // GL_COMPRESSED_RGB_ARB
    case GL_FORMAT_RGBA4444:
    case GL_FORMAT_RGBA5551:
    case GL_FORMAT_RGBA:
        return 0x84EE; // GL_COMPRESSED_RGBA_ARB
    default:
        return internalFormat;
    }
}

uint32_t PowerOfTwoSize(uint32_t size, uint32_t maxSize)
{
    double limited = std::min(size, maxSize);
    double exponent = std::log2(limited);
    int whole = int(exponent);
    if (exponent != whole)
        ++whole;
    return uint32_t(1) << whole;
}

bool ScalePixelsToPowerOfTwo(GLenum dataFormat, uint32_t& width, uint32_t& height,
                             std::vector<uint8_t>& pixels, uint32_t maxSize)
{
    if (width == 0 || height == 0 || pixels.empty())
        return false;
    uint32_t newWidth = PowerOfTwoSize(width, maxSize);
    uint32_t newHeight = PowerOfTwoSize(height, maxSize);
    if (newWidth == width && newHeight == height)
        return true;
    std::vector<uint8_t> scaled;
    if (!ScalePackedImage(int(BytesPerTexel(dataFormat)), width, height, pixels, newWidth, newHeight, scaled))
        return false;
    pixels = std::move(scaled);
    width = newWidth;
    height = newHeight;
    return true;
}

uint32_t MaxTextureSize()
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return uint32_t(std::max(maxSize, 1));
}

TextureList* GetTextureList()
{
    return g_textureList.get();
}

IOpenGLTexture::IOpenGLTexture() = default;

IOpenGLTexture::~IOpenGLTexture()
{
    if (uploaded || m_rowsSent > 0)
        glDeleteTextures(1, &glName);
    uploaded = false;
    Unlink();
}

void IOpenGLTexture::JoinList()
{
    if (m_node)
        return;
    if (!g_textureList)
        g_textureList = std::make_unique<TextureList>();
    if (g_spareNodes.empty())
        m_node = g_textureList->insert(g_textureList->end(), this);
    else
    {
        g_textureList->splice(g_textureList->end(), g_spareNodes, g_spareNodes.begin());
        m_node = std::prev(g_textureList->end());
        **m_node = this;
    }
}

// A record that never joined the list leaves it alone, so that records prepared on another thread
// never touch it.
void IOpenGLTexture::Unlink()
{
    if (!m_node)
        return;
    g_spareNodes.splice(g_spareNodes.end(), *g_textureList, *m_node);
    m_node.reset();
    if (g_textureList->empty())
    {
        g_textureList.reset();
        g_spareNodes.clear();
    }
}

bool IOpenGLTexture::Matches(const char* fileName, const char* alphaFileName) const
{
    if (!fileName || !SameName(name.c_str(), fileName) || alphaName.has_value() != (alphaFileName != nullptr))
        return false;
    return !alphaFileName || SameName(alphaName->c_str(), alphaFileName);
}

bool IOpenGLTexture::Load(const char* fileName, const char* alphaFileName, GLenum requestedFormat,
                          uint32_t requestedFlags, bool canCompress)
{
    if (!Prepare(fileName, alphaFileName, requestedFormat, requestedFlags, canCompress, MaxTextureSize(), {}))
        return false;
    if (dataFormat == GL_RGB)
        GetLog()->Message("convert: %s", fileName);
    JoinList();
    return true;
}

bool IOpenGLTexture::Prepare(const char* fileName, const char* alphaFileName, GLenum requestedFormat,
                             uint32_t requestedFlags, bool canCompress, uint32_t maxTextureSize,
                             const PictureShape& shape)
{
    if (!DecodeToPixels(fileName, alphaFileName, requestedFormat, shape) || !Shape(shape))
    {
        FreePixels();
        return false;
    }
    flags = requestedFlags;
    if (!ScaleToPowerOfTwo(maxTextureSize))
    {
        FreePixels();
        return false;
    }
    if (flags & TEX_COMPRESS)
    {
        flags &= ~TEX_COMPRESS;
        ChooseCompression(canCompress);
    }
    name = fileName;
    return true;
}

// The decoded picture lives only here, so that it is gone before shaping and scaling make copies of
// their own.
bool IOpenGLTexture::DecodeToPixels(const char* fileName, const char* alphaFileName, GLenum requestedFormat,
                                    const PictureShape& shape)
{
    platform::UI_Surface surface;
    if (!DecodeFile(fileName, surface, NeedOfShape(shape, alphaFileName)))
        return false;
    bool maskTaken = false;
    if (alphaFileName && !TakeAlphaMask(alphaFileName, surface, maskTaken))
        return false;
    if (maskTaken)
        alphaName = alphaFileName;
    internalFormat = requestedFormat;
    dataFormat = TextureDataFormat(surface.HasAlpha(), surface.BitsPerPixel());
    if (dataFormat == GL_RGB || shape.opaque)
    {
        const bool laid =
            dataFormat == GL_RGB ? surface.Convert(platform::UI_Surface::Layout::RGB) : surface.LayOnBlack();
        if (!laid)
            return false;
        dataFormat = GL_RGB;
    }
    else
    {
        if (!surface.Convert(platform::UI_Surface::Layout::RGBA))
            return false;
        surface.UploadAlpha();
        internalFormat = AlphaInternalFormat(requestedFormat);
    }
    sourceWidth = width = uint32_t(surface.Width());
    sourceHeight = height = uint32_t(surface.Height());
    size_t rowBytes = width * BytesPerTexel(dataFormat);
    pixels.resize(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + y * rowBytes, surface.Pixels() + size_t(y) * surface.Pitch(), rowBytes);
    return true;
}

// A crop comes before the scaling, which then has less to do; bars after it, which then need not
// scale them, and the long side is chosen so that the picture with its bars keeps within maxSide.
bool IOpenGLTexture::Shape(const PictureShape& shape)
{
    using platform::FrameMode;
    const int components = int(BytesPerTexel(dataFormat));
    int w = int(width), h = int(height);
    bool shaped = shape.frame != FrameMode::Fill ||
                  platform::FrameToAspect(shape.frame, shape.aspect, components, w, h, pixels);
    const int longSide = platform::FittedLongSide(shape.frame, shape.aspect, w, h, shape.maxSide);
    shaped = shaped && platform::ReduceToLongSide(components, w, h, pixels, longSide);
    if (shape.frame == FrameMode::Fit)
        shaped = shaped && platform::FrameToAspect(shape.frame, shape.aspect, components, w, h, pixels);
    width = uint32_t(w);
    height = uint32_t(h);
    return shaped;
}

// Assigning {} would only empty the vector and keep its buffer: a whole picture per record.
void IOpenGLTexture::FreePixels()
{
    pixels = std::vector<uint8_t>();
}

bool IOpenGLTexture::ScaleToPowerOfTwo(uint32_t maxSize)
{
    return ScalePixelsToPowerOfTwo(dataFormat, width, height, pixels, maxSize);
}

void IOpenGLTexture::ChooseCompression(bool canCompress)
{
    if (!canCompress)
        return;
    internalFormat = CompressedInternalFormat(internalFormat);
    flags |= TEX_COMPRESS;
}

void IOpenGLTexture::CreateObject()
{
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    (flags & TEX_MIPMAPS) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    GLint wrap = (flags & TEX_CLAMP) ? GL_CLAMP : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // An error left over from earlier drawing must not count against this upload.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

bool IOpenGLTexture::FinishUpload(GLenum error)
{
    m_rowsSent = 0;
    if (error != 0)
    {
        // The record is never uploaded, so its destruction would not give the name back.
        glDeleteTextures(1, &glName);
        glName = 0;
        m_failed = true;
        return false;
    }
    if (!(flags & TEX_SYSMEMCOPY))
        FreePixels();
    uploaded = true;
    return true;
}

bool IOpenGLTexture::Upload()
{
    if (pixels.empty())
        return false;
    if (uploaded)
        return true;
    CreateObject();
    GLenum error;
    if (flags & TEX_MIPMAPS)
        error = GLenum(gluBuild2DMipmaps(GL_TEXTURE_2D, GLint(internalFormat), GLint(width), GLint(height),
                                         dataFormat, GL_UNSIGNED_BYTE, pixels.data()));
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), GLsizei(width), GLsizei(height), 0, dataFormat,
                     GL_UNSIGNED_BYTE, pixels.data());
        error = glGetError();
    }
    return FinishUpload(error);
}

// The first band makes the texture object with room for the whole picture; each band then fills rows.
bool IOpenGLTexture::UploadRows(uint32_t rows)
{
    if (uploaded)
        return true;
    if (pixels.empty())
        m_failed = true;
    if (m_failed)
        return false;
    if ((flags & (TEX_MIPMAPS | TEX_COMPRESS)) || rows >= height)
        return Upload();
    if (m_rowsSent == 0)
    {
        CreateObject();
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), GLsizei(width), GLsizei(height), 0, dataFormat,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, glName);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    const uint32_t band = std::min(std::max(rows, 1u), height - m_rowsSent);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(m_rowsSent), GLsizei(width), GLsizei(band), dataFormat,
                    GL_UNSIGNED_BYTE, pixels.data() + size_t(m_rowsSent) * width * BytesPerTexel(dataFormat));
    m_rowsSent += band;
    const GLenum error = glGetError();
    if (error != 0 || m_rowsSent == height)
        return FinishUpload(error);
    return false;
}

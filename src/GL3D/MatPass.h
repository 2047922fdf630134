// One render pass of a material: which textures it draws with and how (texture-coordinate
// generation, blending, opacity, the texture-environment combiner, texture format and flags),
// plus its texture animation (flip-book frames, a fixed or track-driven texture matrix).
// Relies on the definition-file reader, the texture manager of the OpenGL device and CMatrix4.
#pragma once
#include "GL3D/TextureAnim.h"
#include "OpenGL/Matrix4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDefFile;
struct CLineRange;
class GL3D_LIGHT;
class IOpenGLTexture;

constexpr uint32_t GL3D_BLEND_NOT_SET = 0xFFFFFFFFu;
constexpr size_t GL3D_SCRATCH_SIZE = 512;           // the callers' word buffers
constexpr uint32_t GL3D_DEFAULT_TEXFORMAT = 0x8050; // GL_RGB5, the texture manager's 16-bit RGB

class GL3D_MATPASS
{
public:
    GL3D_MATPASS();
    ~GL3D_MATPASS(); // releases its textures through the texture manager, so it goes before the device
    GL3D_MATPASS(const GL3D_MATPASS&) = delete;
    GL3D_MATPASS& operator=(const GL3D_MATPASS&) = delete;

    // Reads the pass keys of a definition block; always succeeds. The definition name only appears
    // in messages; scratch is the caller's 512-byte buffer for words.
    bool LoadShader(const char* definitionName, CDefFile& parser, const CLineRange& block, char* scratch);

    // Both names are copied before the old ones go, so a field's current value may be passed to
    // keep it; a null or empty name clears its field.
    void SetTextureNames(const char* baseName, const char* opacityName);
    void SetBumpMapName(const char* name);
    void SetBlend(bool on, uint32_t source, uint32_t destination);
    void SetGenPlane(uint32_t coordinate, float a, float b, float c, float d); // GL_S or GL_T
    void SetFrameCount(uint32_t n);
    void SetFrameName(uint32_t index, const char* name); // an index past the frames is ignored

    const char* BaseTextureName() const { return NameOrNull(m_baseTextureName); }
    const char* OpacityTextureName() const { return NameOrNull(m_opacityTextureName); }
    const char* BumpMapName() const { return NameOrNull(m_bumpMapName); }
    const char* BumpLightName() const { return NameOrNull(m_bumpLightName); }
    const char* FrameName(uint32_t index) const;

    // Loads the base texture (or every animation frame) and the bump map; false when there is no
    // texture manager or a texture fails to load. Called once per pass.
    bool LoadTextures();
    bool IsAnimated() const;

    // Advances the flip-book by the frames stepped and picks the frame texture; nothing without frames.
    void StepFrames(float framesStepped);
    // Rebuilds the texture matrix from the scroll, scale and rotation tracks at a time in frames.
    void UpdateTexMatrix(float time);
    // Composes the fixed texture matrix of the block's "tcMod" entries with OpenGL's texture stack;
    // needs a current OpenGL context. Nothing happens when the block has none.
    void ComposeTcMods(CDefFile& parser, const CLineRange& block, char* scratch);

    uint32_t dstBlend = GL3D_BLEND_NOT_SET;
    uint32_t srcBlend = GL3D_BLEND_NOT_SET;
    uint32_t tcGen = 0; // GL3D_TCGEN_*
    float opacity = 1.0f;
    float genPlaneS[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float genPlaneT[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    uint8_t blendOn = 0;
    GL3D_LIGHT* bumpLight = nullptr; // resolved by the material's LoadTexture; not owned
    IOpenGLTexture* texture = nullptr;
    uint32_t textureFormat = GL3D_DEFAULT_TEXFORMAT;
    uint32_t textureFlags = 0;
    uint32_t textureFlagsRemoved = 0;
    std::vector<IOpenGLTexture*> frameTextures; // one per frame; null where a frame failed to load
    IOpenGLTexture* currentFrameTexture = nullptr;
    IOpenGLTexture* bumpTexture = nullptr;
    uint32_t frameCount = 0;
    float currentFrame = 0.0f;
    uint8_t frameLooped = 0;
    float frameSpeed = 0.0f;
    CMatrix4 textureMatrix = CMatrix4::Identity();
    uint8_t hasTextureMatrix = 0;
    std::unique_ptr<GL3D_TEXTRACK> scrollTrack;
    std::unique_ptr<GL3D_TEXTRACK> scaleTrack;
    std::unique_ptr<GL3D_TEXTRACK> rotationTrack;
    float scrollPeriod = 0.0f;
    float scalePeriod = 0.0f;
    float rotationPeriod = 0.0f;
    uint16_t combineFuncRgb = 0x2100; // GL_MODULATE
    uint16_t combineFuncAlpha = 0x2100;
    uint16_t sourceRgb0 = 0x8578, sourceRgb1 = 0x1702, sourceRgb2 = 0x8576; // previous, texture, constant
    uint16_t sourceAlpha0 = 0x8578, sourceAlpha1 = 0x1702, sourceAlpha2 = 0x8576;
    uint16_t operandRgb0 = 0x300, operandRgb1 = 0x300, operandRgb2 = 0x300;       // GL_SRC_COLOR
    uint16_t operandAlpha0 = 0x302, operandAlpha1 = 0x302, operandAlpha2 = 0x302; // GL_SRC_ALPHA
    float constantColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

private:
    static const char* NameOrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }
    void ReadTextureKeys(CDefFile& parser, const CLineRange& block, char* scratch);
    void ReadBlendAndGenKeys(CDefFile& parser, const CLineRange& block, char* scratch);
    void ReadCombinerKeys(CDefFile& parser, const CLineRange& block, char* scratch);
    void ReadFrameAnimation(const char* definitionName, CDefFile& parser, const CLineRange& block,
                            char* scratch);
    void ReadTracks(CDefFile& parser, const CLineRange& block);
    // Reads a track block with at least one key into track and its period; leaves both otherwise.
    static void ReadTrack(CDefFile& parser, const CLineRange& block, const char* name, GL3D_TEXTRACKKIND kind,
                          std::unique_ptr<GL3D_TEXTRACK>& track, float& period);
    void ReleaseTextures();
    void ReleaseFrameTextures();

    std::string m_baseTextureName;
    std::string m_opacityTextureName;
    std::string m_bumpMapName;
    std::string m_bumpLightName;
    std::vector<std::string> m_frameNames;
};

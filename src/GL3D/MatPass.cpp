/*
 * Fills a render pass from a definition block and steps its texture animation. LoadShader runs the
 * readers one after another; a key that is absent leaves its field alone, so a later block can
 * refine an earlier one. The parser remembers the line it found, so values are read right after
 * the search for their key, and words go through one shared scratch buffer that the next read may
 * overwrite. Per frame, StepFrames picks the flip-book texture and UpdateTexMatrix rebuilds the
 * texture matrix from the tracks.
 */
#include "GL3D/MatPass.h"
#include "core/Advice.h"

#include "core/DefFile.h"
#include "core/Log.h"
#include "GL3D/MatPassNames.h"
#include "GL3D/TextureFlagList.h"
#include "OpenGL/SharedState.h"
#include "OpenGL/Texture.h"

#include <algorithm>
#include <cstdio>
#include <GL/gl.h>
#include <strings.h>

namespace
{
// A quoted string value, or null when it is missing or empty.
const char* NonEmptyString(const CDefFile& parser, char* scratch)
{
    const char* text = parser.GetQuotedString(0, scratch, GL3D_SCRATCH_SIZE);
    return text && text[0] ? text : nullptr;
}

const char* Word(const CDefFile& parser, int index, char* scratch)
{
    return parser.GetWord(index, scratch, GL3D_SCRATCH_SIZE);
}

// Ties a key to the 16-bit field it fills through a member pointer, so one loop in
// ReadCombinerKeys serves the whole table and a new combiner key needs only a row.
struct CombinerKey
{
    const char* key;
    uint16_t GL3D_MATPASS::*field;
};

constexpr CombinerKey COMBINER_KEYS[] = {
    {"combineFuncRgb", &GL3D_MATPASS::combineFuncRgb}, {"combineFuncAlpha", &GL3D_MATPASS::combineFuncAlpha},
    {"sourceRgb0", &GL3D_MATPASS::sourceRgb0},         {"sourceRgb1", &GL3D_MATPASS::sourceRgb1},
    {"sourceRgb2", &GL3D_MATPASS::sourceRgb2},         {"sourceAlpha0", &GL3D_MATPASS::sourceAlpha0},
    {"sourceAlpha1", &GL3D_MATPASS::sourceAlpha1},     {"sourceAlpha2", &GL3D_MATPASS::sourceAlpha2},
    {"operandRgb0", &GL3D_MATPASS::operandRgb0},       {"operandRgb1", &GL3D_MATPASS::operandRgb1},
    {"operandRgb2", &GL3D_MATPASS::operandRgb2},       {"operandAlpha0", &GL3D_MATPASS::operandAlpha0},
    {"operandAlpha1", &GL3D_MATPASS::operandAlpha1},   {"operandAlpha2", &GL3D_MATPASS::operandAlpha2},
};

void ReadPlane(const CDefFile& parser, float plane[4])
{
    for (int i = 0; i < 4; ++i)
        plane[i] = parser.GetFloat(i);
}
} // namespace

GL3D_MATPASS::GL3D_MATPASS() = default;

bool GL3D_MATPASS::LoadShader(const char* definitionName, CDefFile& parser, const CLineRange& block,
                              char* scratch)
{
    ReadTextureKeys(parser, block, scratch);
    ReadBlendAndGenKeys(parser, block, scratch);
    ReadCombinerKeys(parser, block, scratch);
    ReadFrameAnimation(definitionName, parser, block, scratch);
    ComposeTcMods(parser, block, scratch);
    ReadTracks(parser, block);
    return true;
}

void GL3D_MATPASS::ReadTextureKeys(CDefFile& parser, const CLineRange& block, char* scratch)
{
    const char* text;
    // The other name is passed back unchanged, so diffuseMap and opacityMap can each be given
    // alone. An empty value is skipped and the old name stays.
    if (parser.FindKey("diffuseMap", &block) && (text = NonEmptyString(parser, scratch)))
        SetTextureNames(text, OpacityTextureName());
    if (parser.FindKey("bumpMap", &block) && (text = NonEmptyString(parser, scratch)))
        SetBumpMapName(text);
    if (parser.FindKey("bumpLight", &block) && (text = NonEmptyString(parser, scratch)))
    {
        // The check spans LoadShader calls: a second block that refines the same pass must not
        // name a bump light again either.
        ASSERT(m_bumpLightName.empty()); // a pass names its bump light once
        m_bumpLightName = text;
    }
    if (parser.FindKey("opacityMap", &block) && (text = NonEmptyString(parser, scratch)))
        SetTextureNames(BaseTextureName(), text);
    if (parser.FindKey("opacity", &block))
        opacity = parser.GetFloat(0);
    if (parser.FindKey("texFlags", &block))
        textureFlags = ReadTextureFlagList(parser, scratch, GL3D_SCRATCH_SIZE);
    if (parser.FindKey("texFlagsRemove", &block))
        textureFlagsRemoved = ReadTextureFlagList(parser, scratch, GL3D_SCRATCH_SIZE);
    if (parser.FindKey("texFormat", &block))
    {
        // A format that parses to 0 becomes GL_RGB5; it does not keep the previous format.
        const uint32_t format = ParseTextureFormat(Word(parser, 0, scratch));
        textureFormat = format ? format : GL3D_DEFAULT_TEXFORMAT;
    }
}

void GL3D_MATPASS::ReadBlendAndGenKeys(CDefFile& parser, const CLineRange& block, char* scratch)
{
    if (parser.FindKey("tcGen", &block))
        tcGen = ParseTexGen(Word(parser, 0, scratch));
    if (parser.FindKey("genPlaneS", &block))
        ReadPlane(parser, genPlaneS);
    if (parser.FindKey("genPlaneT", &block))
        ReadPlane(parser, genPlaneT);
    // A "blendFunc" without any token says nothing and changes nothing.
    if (parser.FindKey("blendFunc", &block) && Word(parser, 0, scratch))
    {
        // Relies on the word read in the condition above still being in scratch.
        if (strcasecmp(scratch, "GL_NONE") == 0)
        {
            SetBlend(false, 0, 0);
            // Nothing may be read after blendFunc in this method, since this return would skip it.
            return;
        }
        // The source factor is turned into a number before the second word is read, because that
        // read reuses scratch. "GL_ONE" alone gives source 1 and destination GL_ZERO; an unknown
        // name is stored as GL3D_GLNAME_UNKNOWN with blending still on.
        const uint32_t source = ParseGLName(scratch);
        const char* second = Word(parser, 1, scratch);
        SetBlend(true, source, second ? ParseGLName(second) : GL_ZERO);
    }
}

void GL3D_MATPASS::ReadCombinerKeys(CDefFile& parser, const CLineRange& block, char* scratch)
{
    for (const CombinerKey& entry : COMBINER_KEYS)
    {
        if (parser.FindKey(entry.key, &block))
            this->*entry.field = ParseGLName16(Word(parser, 0, scratch));
    }
    if (parser.FindKey("constantColor", &block))
    {
        float c[4];
        // sscanf returns how many numbers it read, and only those components change: "0.5 0.25"
        // sets the first two and keeps the others. Text without numbers gives 0 or a negative
        // result, so the loop does not run.
        const int read = std::sscanf(parser.GetValue(), "%f %f %f %f", &c[0], &c[1], &c[2], &c[3]);
        for (int i = 0; i < read; ++i)
            constantColor[i] = c[i];
    }
}

// Counts the frame lines first so the arrays are sized once, then names the frames by position.
// frameSpeed is read before the count test and applies even to a block without frames; startFrame
// and frameLooped do not.
void GL3D_MATPASS::ReadFrameAnimation(const char* definitionName, CDefFile& parser, const CLineRange& block,
                                      char* scratch)
{
    CLineRange frames;
    if (!parser.FindBlock("frameAnimation", &frames, &block))
        return;
    if (parser.FindKey("frameSpeed", &frames))
        frameSpeed = parser.GetFloat(0);
    const int n = parser.CountKeys("frame", &frames);
    if (n <= 0)
        return;
    SetFrameCount(static_cast<uint32_t>(n));
    parser.SetKeyRange(&frames);
    for (int i = 0; i < n && parser.NextKey("frame"); ++i)
    {
        const char* name = NonEmptyString(parser, scratch);
        if (!name)
        {
            GetLog()->Error(
                "GL3D_MATPASS::LoadShader(%s) -> Syntax error in frames block (frame %d): a frame "
                "line names no texture. %s",
                definitionName ? definitionName : "", i + 1, advice::SCENE_DEFINITION);
            // The index still advances, so later frames keep their places: with the second of
            // three lines empty, the third still goes to index 2.
            continue;
        }
        SetFrameName(static_cast<uint32_t>(i), name);
    }
    if (parser.FindKey("startFrame", &frames))
        currentFrame = static_cast<float>(parser.GetInt(0));
    if (parser.FindKey("frameLooped", &frames))
        frameLooped = parser.GetBool(0) ? 1 : 0;
}

// OpenGL multiplies each new operation in on the right, so the last tcMod line acts on a
// coordinate first. With "rotate 90" followed by "scroll 1 0", the point (0,0) moves to (1,0) and
// is then turned to (0,1).
void GL3D_MATPASS::ComposeTcMods(CDefFile& parser, const CLineRange& block, char* scratch)
{
    if (parser.CountKeys("tcMod", &block) <= 0)
        return;
    glstate::SetMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    parser.SetKeyRange(&block);
    while (parser.NextKey("tcMod"))
    {
        // A line without an operation, or with one other than the three below, leaves the matrix
        // as it is.
        const char* op = Word(parser, 0, scratch);
        if (!op)
            continue;
        if (strcasecmp(op, "rotate") == 0)
            glRotatef(parser.GetFloat(1), 0.0f, 0.0f, 1.0f);
        else if (strcasecmp(op, "scale") == 0)
            glScalef(RepeatToScale(parser.GetFloat(1)), RepeatToScale(parser.GetFloat(2)), 1.0f);
        else if (strcasecmp(op, "scroll") == 0)
            glTranslatef(parser.GetFloat(1), parser.GetFloat(2), 0.0f);
    }
    glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix.m);
    // Matrix calls made after this must not land on the texture stack.
    glstate::SetMatrixMode(GL_MODELVIEW);
    hasTextureMatrix = 1;
}

// The period is the largest key time, whatever the order of the keys: times 0, 60 and 30 give 60.
// UpdateTexMatrix later wraps the time with it. An existing track is replaced whole, not merged.
void GL3D_MATPASS::ReadTrack(CDefFile& parser, const CLineRange& block, const char* name,
                             GL3D_TEXTRACKKIND kind, std::unique_ptr<GL3D_TEXTRACK>& track, float& period)
{
    CLineRange keys;
    if (!parser.FindBlock(name, &keys, &block))
        return;
    const int n = parser.CountKeys("key", &keys);
    if (n <= 0)
        return;
    track = std::make_unique<GL3D_TEXTRACK>();
    track->SetKeyCount(static_cast<uint32_t>(n));
    period = 0.0f;
    parser.SetKeyRange(&keys);
    for (int i = 0; i < n && parser.NextKey("key"); ++i)
    {
        const GL3D_TEXKEY key = ScanTexKey(kind, parser.GetValue());
        track->SetKey(static_cast<uint32_t>(i), key);
        period = std::max(period, key.time);
    }
}

void GL3D_MATPASS::ReadTracks(CDefFile& parser, const CLineRange& block)
{
    ReadTrack(parser, block, "tcModScrollTrack", GL3D_TEXTRACKKIND::Scroll, scrollTrack, scrollPeriod);
    ReadTrack(parser, block, "tcModScaleTrack", GL3D_TEXTRACKKIND::Scale, scaleTrack, scalePeriod);
    ReadTrack(parser, block, "tcModRotationTrack", GL3D_TEXTRACKKIND::Rotation, rotationTrack,
              rotationPeriod);
}

void GL3D_MATPASS::SetTextureNames(const char* baseName, const char* opacityName)
{
    std::string base = baseName ? baseName : "";
    std::string opacityMap = opacityName ? opacityName : "";
    m_baseTextureName = std::move(base);
    m_opacityTextureName = std::move(opacityMap);
}

void GL3D_MATPASS::SetBumpMapName(const char* name)
{
    m_bumpMapName = name ? name : "";
}

void GL3D_MATPASS::SetBlend(bool on, uint32_t source, uint32_t destination)
{
    blendOn = on ? 1 : 0;
    srcBlend = source;
    dstBlend = destination;
}

void GL3D_MATPASS::SetGenPlane(uint32_t coordinate, float a, float b, float c, float d)
{
    float* plane = coordinate == GL_S ? genPlaneS : coordinate == GL_T ? genPlaneT : nullptr;
    // Any other coordinate, such as GL_R, changes neither plane.
    if (!plane)
        return;
    plane[0] = a;
    plane[1] = b;
    plane[2] = c;
    plane[3] = d;
}

// Drops the old frames and starts n unnamed, unloaded ones. The textures are released first
// because assign overwrites their pointers. Names, textures and frameCount must keep the same
// length, as StepFrames indexes frameTextures after testing frameCount alone.
void GL3D_MATPASS::SetFrameCount(uint32_t n)
{
    ReleaseFrameTextures();
    m_frameNames.assign(n, std::string());
    frameTextures.assign(n, nullptr);
    frameCount = n;
}

void GL3D_MATPASS::SetFrameName(uint32_t index, const char* name)
{
    if (index < m_frameNames.size())
        m_frameNames[index] = name ? name : "";
}

const char* GL3D_MATPASS::FrameName(uint32_t index) const
{
    return index < m_frameNames.size() ? NameOrNull(m_frameNames[index]) : nullptr;
}

// A fixed matrix from tcMod does not count, since it needs no work per frame.
bool GL3D_MATPASS::IsAnimated() const
{
    return frameCount != 0 || scrollTrack || scaleTrack || rotationTrack;
}

void GL3D_MATPASS::StepFrames(float framesStepped)
{
    if (!frameCount)
        return;
    // The index must lie below frameCount, because the next line reads frameTextures without a
    // check.
    const uint32_t frame = StepFrame(currentFrame, frameCount, frameLooped != 0, framesStepped, frameSpeed);
    currentFrameTexture = frameTextures[frame];
}

// Applies rotation, then scale, then scroll to a coordinate, each track with the time wrapped to
// its own period. The matrix is started afresh, so tracks replace a fixed one from tcMod. Without
// rotation, scale (2,3) and scroll (0.5,0.25) take (1,1) to (2.5,3.25).
void GL3D_MATPASS::UpdateTexMatrix(float time)
{
    bool built = false;
    if (rotationTrack)
    {
        textureMatrix.SetRotationZ(rotationTrack->EvaluateFloat(WrapTrackTime(time, rotationPeriod)));
        built = true;
    }
    if (scaleTrack)
    {
        const CVector3 s = scaleTrack->EvaluateVector(WrapTrackTime(time, scalePeriod));
        if (built)
        {
            // Elements 0, 4, 8 are the first row of a column-major matrix and 1, 5, 9 the second,
            // so scaling them puts the scale after the rotation.
            for (int i : {0, 4, 8})
                textureMatrix[i] *= s.x;
            for (int i : {1, 5, 9})
                textureMatrix[i] *= s.y;
        }
        else
            textureMatrix.SetScale(s.x, s.y, 1.0f);
        built = true;
    }
    if (scrollTrack)
    {
        // With scroll alone, whatever the matrix held before has to be cleared first.
        if (!built)
            textureMatrix.SetIdentity();
        const CVector3 offset = scrollTrack->EvaluateVector(WrapTrackTime(time, scrollPeriod));
        // Written straight into the translation, so the offset itself is neither rotated nor
        // scaled.
        textureMatrix[12] = offset.x;
        textureMatrix[13] = offset.y;
        built = true;
    }
    if (built)
        hasTextureMatrix = 1;
}

/*
 * Reads a material's colours, flags and passes from a definition block, then prepares and updates
 * the passes. LoadShader changes only what the block names and hands each pass block to the pass
 * at the same position. LoadTexture belongs after the definitions, since it uses the texture and
 * light names they set; Update then forwards the time to every pass.
 */
#include "GL3D/Material.h"
#include "core/Advice.h"

#include "core/DefFile.h"
#include "core/Log.h"
#include "GL3D/MatPassNames.h"

namespace
{
struct ColourKey
{
    const char* key;
    float (GL3D_MATERIAL::*colour)[4];
};

constexpr ColourKey COLOUR_KEYS[] = {
    {"ambientColor", &GL3D_MATERIAL::ambient},
    {"diffuseColor", &GL3D_MATERIAL::diffuse},
    {"specularColor", &GL3D_MATERIAL::specular},
    {"emissionColor", &GL3D_MATERIAL::emission},
};

struct FlagKey
{
    const char* key;
    uint32_t bit;
};

constexpr FlagKey FLAG_KEYS[] = {
    {"wireFrame", GL3D_MATERIAL_WIREFRAME},
    {"twoSide", GL3D_MATERIAL_TWOSIDED},
};
} // namespace

GL3D_MATERIAL::GL3D_MATERIAL() = default;
GL3D_MATERIAL::~GL3D_MATERIAL() = default;

bool GL3D_MATERIAL::LoadShader(CDefFile& parser, const char* definitionName, const CLineRange& block,
                               char* scratch)
{
    // All four components are replaced together: "<255,0,0>" gives 1, 0, 0 and an alpha of 0, not
    // the previous alpha.
    for (const ColourKey& entry : COLOUR_KEYS)
    {
        // A value without its angle brackets says nothing and keeps the colour.
        if (parser.FindKey(entry.key, &block) && parser.GetDelimited(0, scratch, '<', '>', GL3D_SCRATCH_SIZE))
            ParseColour255(scratch, this->*entry.colour);
    }
    for (const FlagKey& entry : FLAG_KEYS)
    {
        // A false value clears the bit, so a definition can undo an earlier setting: flags 3 with
        // a false twoSide become 2.
        if (parser.FindKey(entry.key, &block))
            flags = parser.GetBool(0) ? flags | entry.bit : flags & ~entry.bit;
    }
    if (parser.FindKey("doNotSort", &block))
        doNotSort = parser.GetBool(0) ? 1 : 0;
    if (parser.FindKey("wireSize", &block))
        wireSize = parser.GetFloat(0);
    if (parser.FindKey("multiTexture", &block))
        multiTexture = parser.GetBool(0) ? 1 : 0;

    const int blocks = parser.CountBlocks("pass", &block);
    for (int i = 0; i < blocks; ++i)
    {
        CLineRange passBlock;
        // FindBlock numbers the blocks from 1, the passes start at 0.
        if (!parser.FindBlock("pass", &passBlock, &block, i + 1))
            break;
        // One new pass per round is enough because i grows by one: with one pass and three blocks,
        // the first is refined and two are appended.
        if (static_cast<uint32_t>(i) >= PassCount())
            AddPass(std::make_unique<GL3D_MATPASS>());
        passes[i]->LoadShader(definitionName, parser, passBlock, scratch);
    }
    return true;
}

void GL3D_MATERIAL::AddPass(std::unique_ptr<GL3D_MATPASS> pass)
{
    // A null pass is dropped, because the loops here dereference every entry unchecked.
    if (pass)
        passes.push_back(std::move(pass));
}

void GL3D_MATERIAL::LoadTexture(const std::function<GL3D_LIGHT*(const char*)>& findLight)
{
    for (auto& pass : passes)
    {
        pass->LoadTextures();
        if (pass->IsAnimated())
            animated = 1;
        const char* lightName = pass->BumpLightName();
        if (!lightName)
            continue;
        pass->bumpLight = findLight ? findLight(lightName) : nullptr;
        if (!pass->bumpLight)
            GetLog()->Error(
                "GL3D_MATERIAL::LoadTexture() -> Can't find light '%s': a bump-mapped pass names a "
                "light the scene does not have. %s",
                lightName, advice::SCENE_DEFINITION);
    }
}

// The first pass alone decides. The exact comparison works because the default opacity is exactly
// 1.0f.
bool GL3D_MATERIAL::IsTransparent() const
{
    return !passes.empty() && (passes[0]->blendOn || passes[0]->opacity != 1.0f);
}

void GL3D_MATERIAL::Update(float timeInFrames, float framesStepped)
{
    for (auto& pass : passes)
    {
        pass->StepFrames(framesStepped);
        // Without a track, the fixed matrix from tcMod stays in place.
        if (pass->scrollTrack || pass->scaleTrack || pass->rotationTrack)
            pass->UpdateTexMatrix(timeInFrames);
    }
}

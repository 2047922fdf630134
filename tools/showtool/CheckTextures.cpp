#include "CheckTextures.h"
#include "core/Log.h"
#include "GL3D/Material.h"
#include "GL3D/Scene.h"
#include "OpenGL/Texture.h"
#include "ui/PanelFailure.h"
#include "ui/PanelLayout.h"

namespace
{
// Check has no OpenGL context to ask; a texture larger than this is scaled down, as on most devices.
constexpr uint32_t CHECK_TEXTURE_SIZE = 4096;

bool TextureDecodes(const char* file, const char* mask)
{
    IOpenGLTexture texture;
    return texture.Prepare(file, mask, GL_RGB8, 0, false, CHECK_TEXTURE_SIZE, {});
}
} // namespace

void CheckPanelImages()
{
    for (const ui::PanelPicture& image : ui::PANEL_PICTURES)
    {
        if (TextureDecodes(image.file, image.mask))
            continue;
        GetLog()->Error("%s", ui::PanelPictureFailure(image).c_str());
    }
}

void CheckSceneTextures(const GL3D_SCENE& scene)
{
    for (const GL3D_MATERIAL* material : scene.Materials())
        for (const auto& pass : material->passes)
        {
            // The reader has put the texture folder in front of the names already.
            const char* texture = pass->BaseTextureName();
            if (texture != nullptr && !TextureDecodes(texture, pass->OpacityTextureName()))
                GetLog()->Warning(
                    "texture '%s' (with its opacity map, if any) of material '%s' is missing or "
                    "does not decode; the material is drawn without it",
                    texture, material->name.c_str());
        }
}

// The environment and material chunks of the GL3D file reader.
#include "GL3D/File.h"

#include "core/Log.h"
#include "GL3D/Material.h"
#include "GL3D/MatPassNames.h"
#include "GL3D/Scene.h"

#include <GL/gl.h>

#include <memory>

namespace
{

using GL3D_Format::MAP_DIFFUSE;
using GL3D_Format::MAP_OPACITY;
using GL3D_Format::MAP_REFLECTION;
using GL3D_Format::TRANSPARENCY_ADDITIVE;
constexpr uint32_t TEXTURE_PATH_SIZE = 512;

void SetColour(float (&rgba)[4], const CVector3& rgb)
{
    rgba[0] = rgb.x;
    rgba[1] = rgb.y;
    rgba[2] = rgb.z;
    rgba[3] = 1.0f;
}

} // namespace

bool GL3D_File::ReadEnvironment(const GL3D_FileChunk& chunk)
{
    // Starts after the 8-byte chunk header. The first of the two vectors is read only to move past
    // it; the second is the ambient colour.
    GL3D_FileCursor in(chunk, 8);
    in.Vec3();
    const CVector3 ambient = in.Vec3();
    // One test covers both vectors, because a short read leaves the cursor failed. The scene is
    // written only afterwards, so a short chunk leaves its ambient colour unchanged.
    if (!RefuseIfShort(in, chunk, "the environment colours"))
    {
        return false;
    }
    m_scene->ambient[0] = ambient.x;
    m_scene->ambient[1] = ambient.y;
    m_scene->ambient[2] = ambient.z;
    return true;
}

bool GL3D_File::ReadMaterialLibrary(const GL3D_FileChunk& chunk)
{
    return ForEachChild(chunk, 8,
                        [&](const GL3D_FileChunk& child)
                        {
                            if (child.tag == GL3D_Format::MATERIAL.Value())
                            {
                                return ReadMaterial(child);
                            }
                            // Tags other than the two tested here are accepted unread.
                            return child.tag != GL3D_Format::BITMAP.Value() ||
                                   Refuse(child, "embedded bitmaps are not read; textures belong in the "
                                                 "Textures folder");
                        });
}

bool GL3D_File::ReadMaterial(const GL3D_FileChunk& chunk)
{
    GL3D_FileCursor in(chunk, 8);
    auto material = std::make_unique<GL3D_MATERIAL>();
    auto ownedPass = std::make_unique<GL3D_MATPASS>();
    // The raw pointer is taken before ownership moves to the material, so the pass can still be
    // filled in below.
    GL3D_MATPASS* pass = ownedPass.get();
    material->AddPass(std::move(ownedPass));
    material->name = in.String();
    material->flags = in.U32();
    if (in.U32() == TRANSPARENCY_ADDITIVE)
    {
        pass->SetBlend(true, GL_SRC_ALPHA, GL_ONE);
    }
    in.Skip(12);
    SetColour(material->ambient, {1.0f, 1.0f, 1.0f});
    SetColour(material->diffuse, in.Vec3());
    SetColour(material->specular, in.Vec3());
    SetColour(material->emission, in.Vec3());
    // The file stores transparency, so a stored 0.25 becomes an opacity of 0.75.
    pass->opacity = 1.0f - in.F32();
    material->wireSize = in.F32();
    in.Skip(8);
    const uint32_t maps = in.U32();
    // Map records have no tags: each is present only if its bit is set, and they follow in this
    // fixed order. With maps = 5 there are two records, diffuse then reflection. Changing the
    // order would assign paths to the wrong maps.
    for (uint32_t bit : {MAP_DIFFUSE, MAP_OPACITY, MAP_REFLECTION})
    {
        if (!(maps & bit))
        {
            continue;
        }
        const char* map = in.String();
        in.Skip(2);
        char path[TEXTURE_PATH_SIZE];
        // Checked inside the loop because a failed cursor yields an empty name, which must not be
        // turned into a texture path.
        if (!RefuseIfShort(in, chunk, "a map record of the material"))
        {
            return false;
        }
        if (m_scene->GetTexturePath(map, path, sizeof(path)) != 0)
        {
            return Refuse(chunk,
                          "the texture path of map \"%.64s\" of material %.64s is longer than %u bytes", map,
                          material->name.c_str(), TEXTURE_PATH_SIZE);
        }
        // Both names are set together, so the one this map does not supply is passed back as it
        // was. A reflection path also goes into the base slot, replacing a diffuse path read
        // before it, and switches the pass to sphere mapping.
        const char* base = bit == MAP_OPACITY ? pass->BaseTextureName() : path;
        const char* opacity = bit == MAP_OPACITY ? path : pass->OpacityTextureName();
        pass->SetTextureNames(base, opacity);
        if (bit == MAP_REFLECTION)
        {
            pass->tcGen = GL3D_TCGEN_SPHERE;
        }
    }
    if (!RefuseIfShort(in, chunk, "the material record"))
    {
        return false;
    }
    // The scene receives the material only once the whole record has been read; on an earlier
    // return the unique_ptr frees it.
    m_scene->Add(std::move(material));
    return true;
}

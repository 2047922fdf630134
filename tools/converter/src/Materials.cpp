/*
 * Translates each Assimp material into a GL3D one and brings its map files along. BuildMaterials
 * settles a unique name first, because BuildMaterial and MapCopier use it in notes and in the
 * names of embedded textures. One MapCopier serves the whole scene, so its count of embedded
 * textures runs on from material to material. A map that can't be brought over costs a note and
 * leaves the material without it, while the rest of the material is kept.
 */
#include "Materials.h"

#include "TextureFiles.h"

#include <assimp/material.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace converter
{
namespace
{
constexpr uint32_t MATERIAL_TWO_SIDED = 1;
constexpr uint32_t MATERIAL_WIREFRAME = 2;
// A value of transparencyType, not a bit of flags, so it doesn't clash with MATERIAL_WIREFRAME.
constexpr uint32_t TRANSPARENCY_ADDITIVE = 2;

// The AI_MATKEY macros expand to the key, type and index together, which is why calls seem to pass
// fewer arguments. None means the property is absent, so the caller can try another or keep its
// default.
std::optional<gl3dw::Vec3> Colour(const aiMaterial& material, const char* key, unsigned type, unsigned index)
{
    aiColor3D c;
    if (material.Get(key, type, index, c) != AI_SUCCESS)
        return std::nullopt;
    return gl3dw::Vec3{c.r, c.g, c.b};
}

int IntProperty(const aiMaterial& material, const char* key, unsigned type, unsigned index, int fallback)
{
    // Get leaves the value untouched when the property is missing, so the fallback survives.
    int value = fallback;
    material.Get(key, type, index, value);
    return value;
}

// Three materials called Wood become Wood, Wood.2 and Wood.3; a suffixed name that is already
// taken is skipped as well. The chosen name goes into the set, so the result depends on the order
// of the calls.
std::string UniqueName(std::string name, const std::string& fallback, std::set<std::string>& used)
{
    if (name.empty())
        name = fallback;
    std::string unique = name;
    for (int n = 2; used.count(unique); ++n)
        unique = name + "." + std::to_string(n);
    used.insert(unique);
    return unique;
}

// The last part of a path of this system or of Windows (either slash).
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A drive letter (D:\...) or a network share (\\server\...): a path that means nothing here.
bool IsFromAnotherSystem(const std::string& path)
{
    // isalpha is undefined for negative values, which a plain char may hold for non-ASCII letters;
    // hence the cast.
    const bool drive =
        path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    // Only forward slashes are tested, so the caller must have turned the backslashes round first,
    // as Resolve does.
    return drive || path.rfind("//", 0) == 0;
}

// Keeps references to the scene, the folder list, the texture folder and the notes, so all of them
// must outlive it; only the source folder is copied.
class MapCopier
{
public:
    MapCopier(const aiScene& scene, const std::string& sourceFolder, const std::vector<std::string>& lookIn,
              TextureFolder& textures, Notes& notes)
        : m_scene(scene), m_sourceFolder(sourceFolder), m_lookIn(lookIn), m_textures(textures), m_notes(notes)
    {
    }

    // The file name a map goes by in the textures folder; none when the material has no such map.
    std::optional<std::string> Map(const aiMaterial& material, aiTextureType type, const std::string& owner)
    {
        aiString path;
        if (material.GetTexture(type, 0, &path) != AI_SUCCESS || !path.length)
            return std::nullopt;
        if (material.GetTextureCount(type) > 1)
            m_notes.Add("material " + owner + ": only the first of its layered maps of one kind is kept");
        const std::string source = path.C_Str();
        // Without a textures folder nothing is searched for or written, and the bare file name is
        // enough.
        if (m_textures.path.empty())
            return FileNameOf(source);
        std::string error, name;
        // Embedded textures are tried before the disk, so one stored in the model wins over a file
        // of the same name. The first one met, in a material Wood, is given the base name Wood_0.
        if (const aiTexture* embedded = m_scene.GetEmbeddedTexture(source.c_str()))
            name = WriteEmbeddedTexture(*embedded, owner + "_" + std::to_string(m_embedded++), m_textures,
                                        error);
        else
            name = CopyTextureFile(Resolve(source), m_textures, error);
        if (name.empty())
        {
            m_notes.Add("material " + owner + ": the map " + source + " is left out: " + error);
            return std::nullopt;
        }
        return name;
    }

private:
    // The first of the places the map may be that holds it; the stored path when none does, so that
    // the message names it.
    std::string Resolve(const std::string& source) const
    {
        // With the model in "models", "maps\wood.jpg" is tried as models/maps/wood.jpg, then
        // models/wood.jpg, then wood.jpg in each extra folder. "D:\projects\wood.jpg" skips the
        // first step.
        std::string path = source;
        std::replace(path.begin(), path.end(), '\\', '/');
        std::vector<fs::path> places;
        if (!IsFromAnotherSystem(path))
            places.push_back(fs::path(path).is_absolute() ? fs::path(path) : fs::path(m_sourceFolder) / path);
        const std::string name = FileNameOf(source);
        // Added unconditionally, so the list is never empty and front() below is valid.
        places.push_back(fs::path(m_sourceFolder) / name);
        for (const std::string& folder : m_lookIn)
            places.push_back(fs::path(folder) / name);
        std::error_code code;
        // The error code overload doesn't throw, so a place that can't be examined merely counts
        // as not holding the file.
        for (const fs::path& place : places)
            if (fs::is_regular_file(place, code))
                return place.string();
        return places.front().string();
    }

    const aiScene& m_scene;
    std::string m_sourceFolder;
    const std::vector<std::string>& m_lookIn;
    TextureFolder& m_textures;
    Notes& m_notes;
    int m_embedded = 0;
};

gl3dw::Material BuildMaterial(const aiMaterial& source, const std::string& name, MapCopier& maps)
{
    gl3dw::Material out;
    out.name = name;
    // The base colour is used only when there is no diffuse colour. Properties the source lacks
    // leave the defaults of gl3dw::Material in place.
    if (auto diffuse = Colour(source, AI_MATKEY_COLOR_DIFFUSE))
        out.diffuse = *diffuse;
    else if (auto base = Colour(source, AI_MATKEY_BASE_COLOR))
        out.diffuse = *base;
    out.specular = Colour(source, AI_MATKEY_COLOR_SPECULAR).value_or(out.specular);
    out.emission = Colour(source, AI_MATKEY_COLOR_EMISSIVE).value_or(out.emission);
    float opacity = 1.0f;
    source.Get(AI_MATKEY_OPACITY, opacity);
    // GL3D stores the complement: an opacity of 0.25 becomes a transparency of 0.75, and a missing
    // opacity gives 0.
    out.transparency = 1.0f - opacity;
    if (IntProperty(source, AI_MATKEY_TWOSIDED, 0))
        out.flags |= MATERIAL_TWO_SIDED;
    if (IntProperty(source, AI_MATKEY_ENABLE_WIREFRAME, 0))
        out.flags |= MATERIAL_WIREFRAME;
    if (IntProperty(source, AI_MATKEY_BLEND_FUNC, aiBlendMode_Default) == aiBlendMode_Additive)
        out.transparencyType = TRANSPARENCY_ADDITIVE;
    out.diffuseMap = maps.Map(source, aiTextureType_DIFFUSE, name);
    // Also reached when a diffuse map exists but could not be brought over.
    if (!out.diffuseMap)
        out.diffuseMap = maps.Map(source, aiTextureType_BASE_COLOR, name);
    out.opacityMap = maps.Map(source, aiTextureType_OPACITY, name);
    return out;
}
} // namespace

std::vector<gl3dw::Material> BuildMaterials(const aiScene& scene, const std::string& sourceFolder,
                                            const std::vector<std::string>& lookIn, TextureFolder& textures,
                                            Notes& notes)
{
    MapCopier maps(scene, sourceFolder, lookIn, textures, notes);
    std::set<std::string> used;
    std::vector<gl3dw::Material> materials;
    // Exactly one material is added per step, so positions in the result match Assimp's material
    // indices.
    for (unsigned m = 0; m < scene.mNumMaterials; ++m)
    {
        const aiMaterial& source = *scene.mMaterials[m];
        const std::string name = UniqueName(source.GetName().C_Str(), "Material" + std::to_string(m), used);
        materials.push_back(BuildMaterial(source, name, maps));
        if (source.GetTextureCount(aiTextureType_NORMALS) || source.GetTextureCount(aiTextureType_HEIGHT))
            notes.Add("material " + name + ": bump and normal maps are not converted");
    }
    return materials;
}

} // namespace converter

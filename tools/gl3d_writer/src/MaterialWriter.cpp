/*
 * Writes a material library as one chunk with a nested chunk per material. The optional map names
 * come last in a material, and a flag word ahead of them says which are present. An empty library
 * still yields a chunk.
 */
#include "Sections.h"

namespace gl3dw
{
namespace
{

// An absent map leaves no bytes at all, so MapFlags must test the same three maps that
// WriteMaterial passes here, or a reader would take one name for another.
void WriteMap(ChunkWriter& out, const std::optional<std::string>& map)
{
    if (map)
    {
        out.String(*map);
        out.Zeros(2);
    }
}

uint32_t MapFlags(const Material& material)
{
    return (material.diffuseMap ? GL3D_Format::MAP_DIFFUSE : 0u) |
           (material.opacityMap ? GL3D_Format::MAP_OPACITY : 0u) |
           (material.reflectionMap ? GL3D_Format::MAP_REFLECTION : 0u);
}

void WriteMaterial(ChunkWriter& out, const Material& material)
{
    const size_t start = out.BeginChunk(GL3D_Format::MATERIAL);
    out.String(material.name);
    out.U32(material.flags);
    out.U32(material.transparencyType);
    WriteVec3(out, material.ambient);
    WriteVec3(out, material.diffuse);
    WriteVec3(out, material.specular);
    WriteVec3(out, material.emission);
    out.F32(material.transparency);
    out.F32(material.wireSize);
    out.Zeros(8);
    out.U32(MapFlags(material));
    WriteMap(out, material.diffuseMap);
    WriteMap(out, material.opacityMap);
    WriteMap(out, material.reflectionMap);
    out.EndChunk(start);
}

} // namespace

void WriteMaterialLibrary(ChunkWriter& out, const std::deque<Material>& materials)
{
    const size_t start = out.BeginChunk(GL3D_Format::MATERIAL_LIBRARY);
    for (const Material& material : materials)
    {
        WriteMaterial(out, material);
    }
    out.EndChunk(start);
}

} // namespace gl3dw

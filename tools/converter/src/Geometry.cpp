/*
 * Turns the triangles of a node's Assimp meshes into GL3D meshes small enough for 16-bit vertex
 * numbers. BuildNodeMeshes first settles which optional vertex data the node needs, then feeds its
 * meshes one by one to a MeshSplitter, which copies a vertex when a face first uses it. The
 * splitter's index map belongs to one Assimp mesh and one part together, so it is cleared whenever
 * either changes.
 */
#include "Geometry.h"

#include "Space.h"

#include <algorithm>
#include <cmath>

namespace converter
{
namespace
{
// Marks a face without a material, which leaves 0 to 254 as usable material numbers.
constexpr uint8_t NO_MATERIAL = 255;

uint8_t ColourByte(float c)
{
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128. Values outside 0 to 1 are clamped
    // first, as they would wrap in a byte.
    return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// Fills meshes face by face, starting a new one before a face would take it past the limit.
class MeshSplitter
{
public:
    MeshSplitter(std::string name, bool texCoords, bool colours)
        : m_name(std::move(name)), m_texCoords(texCoords), m_colours(colours)
    {
    }

    void AddMesh(const aiMesh& mesh, uint8_t material)
    {
        // Indices count from 0 in each Assimp mesh, so entries of the previous mesh would point at
        // wrong vertices. The current part itself goes on being filled.
        m_map.assign(mesh.mNumVertices, UNMAPPED);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            // Checked before the face is added, so that its corners never land in different parts.
            // With 65,533 vertices, a face with two new corners still fits (65,535), while one
            // with three (65,536) starts a new part.
            if (m_parts.empty() || Current().vertices.size() + NewCorners(face) > MAX_MESH_VERTICES)
                StartPart();
            gl3dw::Face out;
            out.a = Corner(mesh, face.mIndices[0]);
            out.b = Corner(mesh, face.mIndices[1]);
            out.c = Corner(mesh, face.mIndices[2]);
            Current().faces.push_back(out);
            Current().faceMaterials.push_back(material);
        }
    }

    std::vector<MeshPart> Take() { return std::move(m_parts); }

private:
    static constexpr uint32_t UNMAPPED = 0xFFFFFFFF;

    gl3dw::Mesh& Current() { return m_parts.back().mesh; }

    size_t NewCorners(const aiFace& face) const
    {
        // May count too many but not too few: an unmapped vertex used twice by the face counts
        // twice, and an index out of range counts as new. At worst a part ends slightly early.
        size_t count = 0;
        for (unsigned i = 0; i < 3; ++i)
            count += face.mIndices[i] >= m_map.size() || m_map[face.mIndices[i]] == UNMAPPED;
        return count;
    }

    void StartPart()
    {
        MeshPart part;
        // The size is taken before the part is added, so the second part gets 1 + 1 and is named
        // NAME.2.
        part.mesh.name = m_parts.empty() ? m_name : m_name + "." + std::to_string(m_parts.size() + 1);
        m_parts.push_back(std::move(part));
        // Vertices used on both sides of the cut are copied again into the new part.
        std::fill(m_map.begin(), m_map.end(), UNMAPPED);
    }

    uint16_t Corner(const aiMesh& mesh, unsigned index)
    {
        if (index >= mesh.mNumVertices)
            index = 0;
        if (m_map[index] == UNMAPPED)
        {
            gl3dw::Mesh& part = Current();
            m_map[index] = uint32_t(part.vertices.size());
            // Grows in step with the vertices, so that sources[i] tells where vertex i came from.
            m_parts.back().sources.push_back({&mesh, index});
            part.vertices.push_back(Mirror(mesh.mVertices[index]));
            part.normals.push_back(mesh.mNormals ? Mirror(mesh.mNormals[index]) : gl3dw::Vec3{});
            // Once the node has texture coordinates, a mesh without them adds zeros, which keeps
            // the list as long as the vertex list. Colours work the same way, with white as the
            // filler.
            if (m_texCoords)
                part.texCoords.push_back(mesh.mTextureCoords[0] ? gl3dw::Vec2{mesh.mTextureCoords[0][index].x,
                                                                              mesh.mTextureCoords[0][index].y}
                                                                : gl3dw::Vec2{});
            if (m_colours)
            {
                const aiColor4D c = mesh.mColors[0] ? mesh.mColors[0][index] : aiColor4D(1, 1, 1, 1);
                part.colours.push_back({ColourByte(c.r), ColourByte(c.g), ColourByte(c.b)});
            }
        }
        // Fits in 16 bits because a part holds at most 65,535 vertices, so the highest index is
        // 65,534.
        return uint16_t(m_map[index]);
    }

    std::string m_name;
    bool m_texCoords, m_colours;
    std::vector<MeshPart> m_parts;
    std::vector<uint32_t> m_map; // vertex of the Assimp mesh -> vertex of the current part
};

void NoteLosses(const aiMesh& mesh, const std::string& name, Notes& notes)
{
    if (mesh.GetNumUVChannels() > 1)
        notes.Add("mesh " + name + ": only the first of its " + std::to_string(mesh.GetNumUVChannels()) +
                  " texture coordinate sets is kept");
    if (mesh.GetNumColorChannels() > 1)
        notes.Add("mesh " + name + ": only the first of its vertex colour sets is kept");
    if (mesh.mNumAnimMeshes)
        notes.Add("mesh " + name + ": morph targets are not converted");
    if (mesh.mPrimitiveTypes & (aiPrimitiveType_POINT | aiPrimitiveType_LINE))
        notes.Add("mesh " + name + ": points and lines are not converted");
}
} // namespace

std::vector<MeshPart> BuildNodeMeshes(const aiScene& scene, const aiNode& node, const std::string& name,
                                      Notes& notes)
{
    // Looked up over the node's meshes beforehand, since they share parts: finding coordinates
    // only in a later mesh would leave the earlier vertices without entries.
    bool texCoords = false, colours = false;
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
    {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        texCoords = texCoords || mesh.HasTextureCoords(0);
        colours = colours || mesh.HasVertexColors(0);
    }
    MeshSplitter splitter(name, texCoords, colours);
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
    {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        NoteLosses(mesh, name, notes);
        uint8_t material = NO_MATERIAL;
        if (mesh.mMaterialIndex < NO_MATERIAL)
            material = uint8_t(mesh.mMaterialIndex);
        else
            notes.Add("mesh " + name + ": material numbers from 255 on cannot be stored; faces left without");
        splitter.AddMesh(mesh, material);
    }
    return splitter.Take();
}

} // namespace converter

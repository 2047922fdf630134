/*
 * Derives a mesh's normals, bounds, material groups and tangents from its vertex and face arrays,
 * and draws the groups. Vertices at the end of the arrays may be extra copies of base vertices;
 * normals are summed on the base vertices and copied out, so the copies shade alike. BuildGroups
 * must run before BuildDisplayLists, and ComputeNormals or another source of normals before
 * ComputeTangents. Display lists capture the arrays at build time, while DrawWireframe reads the
 * current position and normal pointers on each call.
 */
#include "GL3D/Mesh.h"

#include "core/Log.h"
#include "GL3D/MeshSkeleton.h"

#include <algorithm>
#include <GL/gl.h>

namespace
{
// One (normal sum, smoothing mask) entry of a vertex; further entries chain through next.
struct NormalEntry
{
    CVector3 sum;
    uint32_t mask = 0;
    int32_t next = -1; // index into the overflow entries, -1 at the end
    bool used = false;
};

// Sums face normals per vertex and smoothing group: faces that share a group bit at a vertex are
// smoothed together, faces that share none keep entries of their own.
class SmoothingSums
{
public:
    explicit SmoothingSums(uint32_t vertices) : m_first(vertices) {}

    void Add(uint32_t vertex, const CVector3& normal, uint32_t mask)
    {
        NormalEntry* entry = &m_first[vertex];
        // The used flag lets the first face take the first entry even if its mask is 0. After that
        // a mask of 0 shares no bit with anything, so each such face gets an entry of its own.
        if (entry->used && !(entry->mask & mask))
        {
            while (!(entry->mask & mask) && entry->next >= 0)
                entry = &m_more[entry->next];
            if (!(entry->mask & mask))
            {
                // The link is written before push_back, which may move the overflow entries and
                // leave this pointer dangling. The new index is the size before the push.
                entry->next = static_cast<int32_t>(m_more.size());
                m_more.push_back(NormalEntry{normal, mask, -1, true});
                return;
            }
        }
        entry->sum += normal;
        // The entry takes over the face's other bits, so groups can join: masks 1, 2 and 3 in that
        // order give a first entry with mask 3, holding faces one and three, and a second with
        // mask 2.
        entry->mask |= mask;
        entry->used = true;
    }

    // The first entry's sum, or the mean of all the entries' sums when there are several.
    CVector3 Result(uint32_t vertex) const
    {
        const NormalEntry* entry = &m_first[vertex];
        CVector3 total = entry->sum;
        int count = 1;
        for (int32_t i = entry->next; i >= 0; i = m_more[i].next, ++count)
            total += m_more[i].sum;
        return count == 1 ? total : total * (1.0f / static_cast<float>(count));
    }

private:
    std::vector<NormalEntry> m_first;
    std::vector<NormalEntry> m_more;
};

} // namespace

// Needs at least one point, since the first one seeds both corners. The radius is not touched
// here; ComputeBounds sets it.
void GL3D_BOUNDS::FitBox(const CVector3* points, uint32_t count)
{
    minimum = maximum = points[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        const CVector3& p = points[i];
        minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
        maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
    }
    centre = (minimum + maximum) * 0.5f;
}

GL3D_MESH::GL3D_MESH() = default;

GL3D_MESH::~GL3D_MESH()
{
    DeleteDisplayLists();
}

void GL3D_MESH::DeleteDisplayLists()
{
    for (auto& group : groups)
    {
        if (group->displayList)
            glDeleteLists(group->displayList, 1);
        // Zero marks the list as gone, so a repeated call does not delete a name that OpenGL may
        // have handed out again.
        group->displayList = 0;
    }
}

uint32_t GL3D_MESH::BaseVertexCount() const
{
    // The min keeps the unsigned subtraction from wrapping: 3 vertices with 5 extra ones give 0.
    return vertexCount - std::min(extraVertexCount, vertexCount);
}

// Maps an index to its base vertex. With 10 vertices, 2 of them extra with sources {3, 5}, the
// base count is 8: index 4 stays 4 and index 9 becomes 5. A source must itself be a base vertex,
// so one step is enough; on failure resolved is left unchanged.
bool GL3D_MESH::ResolveIndex(uint32_t index, uint32_t& resolved) const
{
    const uint32_t base = BaseVertexCount();
    if (index < base)
    {
        resolved = index;
        return true;
    }
    if (index >= vertexCount || index - base >= extraSources.size() || extraSources[index - base] >= base)
        return false;
    resolved = extraSources[index - base];
    return true;
}

bool GL3D_MESH::FaceValid(const GL3D_FACE& face) const
{
    uint32_t resolved;
    return ResolveIndex(face.index[0], resolved) && ResolveIndex(face.index[1], resolved) &&
           ResolveIndex(face.index[2], resolved) && positions.size() >= vertexCount;
}

void GL3D_MESH::ComputeNormals()
{
    if (!vertexCount || !faceCount || positions.size() < vertexCount || faces.size() < faceCount)
        return;
    normals.assign(vertexCount, CVector3{});
    const uint32_t base = BaseVertexCount();
    const bool smoothing = smoothingGroups.size() >= faceCount;
    // Sized for the base vertices only, because resolved indices stay below that count.
    SmoothingSums sums(smoothing ? base : 0);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        uint32_t v[3];
        if (!ResolveIndex(faces[f].index[0], v[0]) || !ResolveIndex(faces[f].index[1], v[1]) ||
            !ResolveIndex(faces[f].index[2], v[2]))
            continue;
        // The product is not normalised, so its length is twice the triangle's area and larger
        // faces weigh more in the sums. For corners (0,0,0), (1,0,0) and (0,1,0) it is (0,0,-1).
        const CVector3 normal = Cross(positions[v[2]] - positions[v[1]], positions[v[1]] - positions[v[0]]);
        for (uint32_t corner : v)
        {
            if (smoothing)
                sums.Add(corner, normal, smoothingGroups[f]);
            else
                normals[corner] += normal;
        }
    }
    for (uint32_t i = 0; i < base; ++i)
        normals[i] = Normalized(smoothing ? sums.Result(i) : normals[i]);
    // This runs after the base normals are final. An extra vertex without a valid source keeps the
    // zero normal.
    for (uint32_t i = base; i < vertexCount; ++i)
    {
        uint32_t source;
        if (ResolveIndex(i, source))
            normals[i] = normals[source];
    }
    // The assign above may have moved the storage, so the pointer has to be taken again.
    currentNormals = normals.data();
}

void GL3D_MESH::BuildGroups(GL3D_MATERIAL* const* materials, uint32_t materialCount)
{
    if (!vertexCount || !faceCount || faces.size() < faceCount)
        return;
    // The lists go before the groups, because the groups hold the list names needed to delete
    // them.
    DeleteDisplayLists();
    groups.clear();
    const bool numbered = faceMaterials.size() >= faceCount;
    std::vector<bool> taken(faceCount, false);
    for (uint32_t first = 0; first < faceCount; ++first)
    {
        if (taken[first])
            continue;
        const uint8_t number = numbered ? faceMaterials[first] : GL3D_NO_MATERIAL;
        auto group = std::make_unique<GL3D_MATGROUP>();
        if (number != GL3D_NO_MATERIAL && number < materialCount && materials)
            group->material = materials[number];
        // Collects all the faces with the first free face's number, so groups follow first
        // appearance: numbers {2, 0, 2} give a group with faces 0 and 2, then one with face 1.
        // Faces before first are already taken. Without a number per face everything lands in one
        // group.
        for (uint32_t f = first; f < faceCount; ++f)
        {
            if (taken[f] || (numbered ? faceMaterials[f] : GL3D_NO_MATERIAL) != number)
                continue;
            taken[f] = true;
            if (!FaceValid(faces[f])) // a face that points outside the vertices is never drawn
                continue;
            // The indices are stored unresolved, so an extra vertex keeps its own texture
            // coordinates when drawn.
            group->indices.insert(group->indices.end(), faces[f].index, faces[f].index + 3);
        }
        group->indices.shrink_to_fit();
        group->triangleCount = static_cast<uint32_t>(group->indices.size() / 3);
        if (!groups.empty())
        {
            // These plain pointers stay valid as the vector grows, since each group is allocated
            // on its own.
            group->previous = groups.back().get();
            groups.back()->next = group.get();
        }
        groups.push_back(std::move(group));
    }
}

void GL3D_MESH::ComputeBounds()
{
    const uint32_t count = std::min<uint32_t>(vertexCount, static_cast<uint32_t>(positions.size()));
    if (!count)
        return;
    localBounds.FitBox(positions.data(), count);
    float radius = 0.0f;
    // Measured to the farthest point, not the box corner: (1,0,0), (-1,0,0), (0,1,0) and (0,-1,0)
    // give 1, where the half diagonal would be about 1.41.
    for (uint32_t i = 0; i < count; ++i)
        radius = std::max(radius, Length(positions[i] - localBounds.centre));
    localBounds.radius = radius;
    currentBounds = localBounds;
}

bool GL3D_MESH::BuildDisplayLists()
{
    if (groups.empty() || !vertexCount || !faceCount || positions.size() < vertexCount)
        return false;
    // An attribute is used only if its array covers every vertex, so the loop can index it without
    // a check.
    const bool textured = texCoords.size() >= vertexCount;
    const bool coloured = colours.size() >= vertexCount;
    const bool lit = normals.size() >= vertexCount;
    DeleteDisplayLists();
    for (auto& group : groups)
    {
        group->displayList = glGenLists(1);
        ASSERT(group->displayList != 0);
        glNewList(group->displayList, GL_COMPILE);
        glBegin(GL_TRIANGLES);
        for (uint16_t v : group->indices)
        {
            if (textured)
                glTexCoord2f(texCoords[v].u, texCoords[v].v);
            if (coloured)
                glColor3fv(colours[v].rgba);
            if (lit)
                glNormal3fv(&normals[v].x);
            // The position comes last, because glVertex emits the vertex with the attributes set
            // before it.
            glVertex3fv(&positions[v].x);
        }
        glEnd();
        glEndList();
    }
    return true;
}

void GL3D_MESH::DrawWireframe(const GL3D_MATGROUP& group, int flag) const
{
    ASSERT(flag != 0);
    if (!flag || !currentPositions)
        return;
    const bool textured = texCoords.size() >= vertexCount;
    auto corner = [&](uint16_t v)
    {
        if (textured)
            glTexCoord2f(texCoords[v].u, texCoords[v].v);
        if (currentNormals)
            glNormal3fv(&currentNormals[v].x);
        glVertex3fv(&currentPositions[v].x);
    };
    glBegin(GL_LINES);
    // Each triangle becomes three separate lines: corners 4, 5, 6 give 4-5, 5-6 and 6-4. An edge
    // shared by two triangles is drawn twice.
    for (size_t t = 0; t + 2 < group.indices.size(); t += 3)
    {
        const uint16_t* i = &group.indices[t];
        corner(i[0]);
        corner(i[1]);
        corner(i[1]);
        corner(i[2]);
        corner(i[2]);
        corner(i[0]);
    }
    glEnd();
}

void GL3D_MESH::ComputeTangents()
{
    if (!vertexCount || !faceCount || texCoords.size() < vertexCount || normals.size() < vertexCount)
        return;
    tangents.assign(vertexCount, CVector3{});
    binormals.resize(vertexCount);
    bumpColours.resize(vertexCount);
    auto cornerTangent = [&](uint32_t c, uint32_t a, uint32_t b)
    {
        const CVector3& n = normals[c];
        CVector3 e1 = positions[a] - positions[c];
        CVector3 e2 = positions[b] - positions[c];
        // Removing the part along the normal leaves both edges in the corner's tangent plane. The
        // summed tangent is therefore perpendicular to a unit normal.
        e1 -= n * Dot(n, e1);
        e2 -= n * Dot(n, e2);
        float du1 = texCoords[a].u - texCoords[c].u, du2 = texCoords[b].u - texCoords[c].u;
        const float dv1 = texCoords[a].v - texCoords[c].v, dv2 = texCoords[b].v - texCoords[c].v;
        // Mirrored texture coordinates would reverse the result below, so both u differences
        // change sign and the direction stays consistent whichever order the two corners come in.
        if (dv2 * du1 < dv1 * du2)
        {
            du1 = -du1;
            du2 = -du2;
        }
        // The combination cancels the change in u and points where v falls. With edge (1,0,0)
        // adding 1 to u and edge (0,1,0) adding 1 to v, it is (1,0,0) * 0 - (0,1,0) * 1 =
        // (0,-1,0).
        tangents[c] += Normalized(e1 * du2 - e2 * du1);
    };
    for (uint32_t f = 0; f < faceCount && f < faces.size(); ++f)
    {
        const GL3D_FACE& face = faces[f];
        if (!FaceValid(face))
            continue;
        // Indices are used unresolved here, because an extra vertex can have other texture
        // coordinates than its source and so gathers its own tangent.
        const uint32_t i0 = face.index[0], i1 = face.index[1], i2 = face.index[2];
        cornerTangent(i0, i1, i2);
        cornerTangent(i1, i0, i2);
        cornerTangent(i2, i0, i1);
    }
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        tangents[i] = Normalized(tangents[i]);
        binormals[i] = Cross(normals[i], tangents[i]);
    }
    hasTangents = 1;
}

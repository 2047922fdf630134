/*
 * Recomputes one frame's keyframed transforms, skinning, visibility and depth order over flat
 * arrays that CopyFrom fills from a loaded scene. CopyFrom also sizes the working buffers, so it
 * must succeed before Run. Run hands results on through the member arrays: world matrices and
 * skinned bounds lead to modelviews and view-space spheres, and the spheres give the sort keys.
 * Matrices act on row vectors with the translation in elements 12 to 14, so products read local,
 * world, view.
 */
#include "FlatFrame.h"

#include "GL3D/KFNode.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/MeshSkeleton.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "GL3D/Track.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace bench
{
namespace
{
// For floats that are not negative, the bit patterns read as unsigned integers rise with the
// values, so Radix can sort them. The sign bit would put negative values above all positive ones,
// which is why callers add a large offset first.
uint32_t KeyOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// The weights of from, to, out and in are 1, 0, 0, 0 at s = 0 and 0, 1, 0, 0 at s = 1, so the
// curve meets both keys. At s = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
template <typename T> T Hermite(float s, const T& from, const T& to, const T& out, const T& in)
{
    const float s2 = s * s, s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * from + (3.0f * s2 - 2.0f * s3) * to + (s3 - 2.0f * s2 + s) * out +
           (s3 - s2) * in;
}

// The bone key a linear segment starts at and the fraction into it; u stays 0 for a held key.
uint32_t LinearSegment(const std::vector<uint32_t>& times, uint32_t first, uint32_t count, uint32_t t,
                       float& u)
{
    u = 0.0f;
    if (count == 1 || t >= times[first + count - 1])
        return first + count - 1;
    if (t < times[first])
        return first;
    // The last key is later than t here, so the search ends with times[k + 1] > t and the divisor
    // stays above zero even with duplicate times. Times 0, 10, 30 and t = 15 give the key at 10
    // and u = 5 / 20 = 0.25.
    uint32_t k = first + count - 1;
    while (k > first && times[k] > t)
        --k;
    u = float(t - times[k]) / float(times[k + 1] - times[k]);
    return k;
}
} // namespace

FlatFrame::Track FlatFrame::CopyTrack(const GL3D_KFTRACK& track)
{
    Track flat;
    flat.first = uint32_t(m_keyTime.size());
    flat.firstTime = track.firstTime;
    flat.lastTime = track.lastTime;
    flat.ortBefore = track.ortBefore;
    flat.ortAfter = track.ortAfter;
    for (const GL3D_KFKEY* key = track.firstKey; key; key = key->next, ++flat.count)
    {
        m_keyTime.push_back(float(key->time));
        m_easeFrom.push_back(key->easeFrom);
        m_easeTo.push_back(key->easeTo);
        m_vecValue.push_back(key->vectorValue);
        m_vecIn.push_back(key->vectorIn);
        m_vecOut.push_back(key->vectorOut);
        m_rotValue.push_back(key->rotationValue);
        m_rotIn.push_back(key->rotationIn);
        m_rotOut.push_back(key->rotationOut);
        m_angle.push_back(key->angle);
        m_axis.push_back(key->axis);
    }
    return flat;
}

bool FlatFrame::CopyNode(const GL3D_KFNODE& node, std::vector<const GL3D_KFNODE*>& done)
{
    const GL3D_KFTRACK* position = node.Track(KFSLOT_POSITION);
    const GL3D_KFTRACK* rotation = node.Track(KFSLOT_MESH_ROTATION);
    if (node.kind != KFNODE_MESH || !node.object || !position || !rotation || node.morph ||
        node.Track(KFSLOT_MESH_SCALE) || node.Track(KFSLOT_MESH_VISIBILITY))
        return false;
    const auto& mesh = *static_cast<const GL3D_MESH*>(node.object);
    if (mesh.skeleton)
        return false;
    // A node's place in done is also its index in the per-node arrays, since both grow by one for
    // each node copied.
    int32_t parent = -1;
    if (node.parentId != KFNODE_NO_PARENT)
    {
        for (size_t i = 0; i < done.size(); ++i)
            if (done[i]->id == node.parentId)
                parent = int32_t(i);
        if (parent < 0 || m_parent[size_t(parent)] >= 0)
            return false; // one level deep, parents first
    }
    m_parent.push_back(parent);
    m_position.push_back(CopyTrack(*position));
    m_rotation.push_back(CopyTrack(*rotation));
    m_scale.push_back(mesh.scale);
    m_centre.push_back(mesh.localBounds.centre);
    m_radius.push_back(mesh.localBounds.radius);
    int32_t sortIndex = -1;
    for (const auto& group : mesh.groups)
    {
        if (!group->material || group->material->passes.empty() || !Deferred(mesh, *group->material))
            continue;
        // The first deferred group makes the mesh's single m_sortable entry and later ones share
        // it. If none is two-sided, indexCount stays 0 and Sort orders the mesh but not its
        // triangles.
        if (sortIndex < 0)
        {
            sortIndex = int32_t(m_sortable.size());
            m_sortable.push_back({});
        }
        if (group->material->flags & GL3D_MATERIAL_TWOSIDED)
        {
            if (m_sortable.back().indexCount)
                return false; // one two-sided group per mesh
            m_sortable.back() = {uint32_t(m_triangleIndices.size()), uint32_t(group->indices.size()),
                                 uint32_t(m_vertices.size()), mesh.vertexCount};
            m_triangleIndices.insert(m_triangleIndices.end(), group->indices.begin(), group->indices.end());
            m_vertices.insert(m_vertices.end(), mesh.positions.begin(), mesh.positions.end());
        }
    }
    m_sortIndex.push_back(sortIndex);
    done.push_back(&node);
    return true;
}

bool FlatFrame::CopySkin(const GL3D_MESH& mesh)
{
    if (m_hasSkin || mesh.normals.size() < mesh.vertexCount || mesh.extraVertexCount)
        return false;
    m_hasSkin = true;
    m_skinRotation = mesh.rotation;
    m_skinNormals = mesh.normals;
    m_skinPositions.assign(mesh.vertexCount, {});
    m_skinDeformedNormals.assign(mesh.vertexCount, {});
    for (size_t b = 0; b < mesh.skeleton->bones.size(); ++b)
    {
        const GL3D_BONE& bone = *mesh.skeleton->bones[b];
        if (bone.positionKeys.empty() || bone.rotationKeys.empty())
            return false;
        m_bind.push_back(bone.bindMatrix);
        m_bonePosFirst.push_back(uint32_t(m_bonePosTime.size()));
        m_bonePosCount.push_back(uint32_t(bone.positionKeys.size()));
        for (const GL3D_BONEPOSKEY& key : bone.positionKeys)
        {
            m_bonePosTime.push_back(key.time);
            m_bonePos.push_back(key.value);
        }
        m_boneRotFirst.push_back(uint32_t(m_boneRotTime.size()));
        m_boneRotCount.push_back(uint32_t(bone.rotationKeys.size()));
        for (const GL3D_BONEROTKEY& key : bone.rotationKeys)
        {
            m_boneRotTime.push_back(key.time);
            m_boneRot.push_back(key.value);
        }
        m_influenceFirst.push_back(uint32_t(m_influenceVertex.size()));
        for (const GL3D_VERTEXWEIGHT& influence : mesh.boneWeights[b].influences)
        {
            m_influenceVertex.push_back(influence.vertex);
            m_influenceWeight.push_back(influence.weight);
            m_influencePosition.push_back(influence.position);
        }
    }
    // The closing entry gives the last bone an end as well: two bones with 4 and 3 influences
    // yield 0, 4, 7.
    m_influenceFirst.push_back(uint32_t(m_influenceVertex.size()));
    return true;
}

// The copies append without clearing, so this needs a freshly built FlatFrame, and a false result
// leaves it partly filled.
bool FlatFrame::CopyFrom(const GL3D_SCENE& scene)
{
    if (!scene.currentCamera)
        return false;
    m_camera = *scene.currentCamera;
    std::vector<const GL3D_KFNODE*> done;
    for (const GL3D_KFNODE* node : scene.KeyframeNodes())
        if (!CopyNode(*node, done))
            return false;
    for (const GL3D_MESH* mesh : scene.Meshes())
        if (mesh->skeleton && !CopySkin(*mesh))
            return false;
    const size_t nodes = m_parent.size();
    m_world.resize(nodes);
    m_modelView.resize(nodes);
    m_viewCentre.resize(nodes);
    m_viewRadius.resize(nodes);
    m_visible.resize(nodes);
    // The mesh sort and the triangle sorts share these buffers, so they are made large enough for
    // either.
    m_pairs.resize(m_sortable.size() + m_triangleIndices.size());
    m_scratch.resize(m_pairs.size());
    m_depth.resize(m_vertices.size());
    m_sortedIndices.resize(m_triangleIndices.size());
    m_order.resize(m_sortable.size());
    return done.size() + (m_hasSkin ? 1 : 0) == scene.Meshes().size() && scene.Effects().empty();
}

bool FlatFrame::SegmentAt(const Track& track, float time, uint32_t& k, float& eased) const
{
    const float mapped = MapTrackTime(time, track.firstTime, track.lastTime, track.ortBefore, track.ortAfter);
    k = track.first;
    // The search stops at the first key whose successor is not earlier than the mapped time, so a
    // time exactly on a later key ends the segment before it. With keys at 0, 10 and 30, a mapped
    // time of 10 gives the first key and fraction 1 before easing, while 15 gives the second key
    // and 0.25.
    while (k + 1 < track.first + track.count && m_keyTime[k + 1] < mapped)
        ++k;
    if (k + 1 == track.first + track.count)
        return false;
    eased = Ease((mapped - m_keyTime[k]) / (m_keyTime[k + 1] - m_keyTime[k]), m_easeFrom[k], m_easeTo[k]);
    return true;
}

CVector3 FlatFrame::VectorAt(const Track& track, float time) const
{
    if (time < 0.0f)
        return {};
    uint32_t k;
    float s;
    if (!SegmentAt(track, time, k, s))
        return m_vecValue[k];
    return Hermite(s, m_vecValue[k], m_vecValue[k + 1], m_vecOut[k], m_vecIn[k + 1]);
}

CQuaternion FlatFrame::RotationAt(const Track& track, float time) const
{
    if (time < 0.0f)
        return CQuaternion::Identity();
    uint32_t k;
    float s;
    if (!SegmentAt(track, time, k, s))
        return m_rotValue[k];
    CQuaternion out;
    return InterpolateRotationKey(out, m_angle[k + 1], m_axis[k + 1], m_rotValue[k], m_rotOut[k],
                                  m_rotIn[k + 1], m_rotValue[k + 1], s);
}

void FlatFrame::EvaluateNodes(float time)
{
    for (size_t i = 0; i < m_parent.size(); ++i)
    {
        CMatrix4 local;
        RotationAt(m_rotation[i], time).GetMatrix(local);
        const float factors[3] = {m_scale[i].x, m_scale[i].y, m_scale[i].z};
        // With row vectors, scaling the columns applies the scale after the rotation, along the
        // parent's axes.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                local[row * 4 + column] *= factors[column];
        const CVector3 p = VectorAt(m_position[i], time);
        local[12] = p.x;
        local[13] = p.y;
        local[14] = p.z;
        // CopyNode accepts a child only after its parent, so the parent's world matrix already
        // belongs to this frame.
        m_world[i] = m_parent[i] < 0 ? local : local * m_world[size_t(m_parent[i])];
    }
}

void FlatFrame::Skin(float time)
{
    if (!m_hasSkin)
        return;
    // Bone keys are timed in whole ticks, so the fraction is dropped. Negative times become 0
    // because converting them to an unsigned integer would be undefined.
    const uint32_t t = time > 0.0f ? uint32_t(time) : 0u;
    std::fill(m_skinPositions.begin(), m_skinPositions.end(), CVector3{});
    std::fill(m_skinDeformedNormals.begin(), m_skinDeformedNormals.end(), CVector3{});
    CMatrix4 meshRotation;
    m_skinRotation.GetMatrix(meshRotation);
    for (size_t b = 0; b < m_bind.size(); ++b)
    {
        float u;
        uint32_t k = LinearSegment(m_boneRotTime, m_boneRotFirst[b], m_boneRotCount[b], t, u);
        // A segment from tick 0 holds its first rotation.
        const CQuaternion rotation = u == 0.0f || m_boneRotTime[k] == 0
                                         ? m_boneRot[k]
                                         : ShortestArcSlerp(m_boneRot[k], m_boneRot[k + 1], u);
        CMatrix4 animated;
        rotation.GetTransposedMatrix(animated);
        k = LinearSegment(m_bonePosTime, m_bonePosFirst[b], m_bonePosCount[b], t, u);
        // Testing u keeps a held last key from reading k + 1, which would belong to the next bone
        // or lie past the end.
        const CVector3 p = u == 0.0f ? m_bonePos[k] : m_bonePos[k] + (m_bonePos[k + 1] - m_bonePos[k]) * u;
        animated[12] = p.x;
        animated[13] = p.y;
        animated[14] = p.z;
        // Influence positions are stored per bone and need only the animated matrix. Normals are
        // stored once per vertex, so they pass through the mesh rotation and the bone's bind
        // matrix first.
        const CMatrix4 normalMatrix = meshRotation * m_bind[b] * animated;
        for (uint32_t i = m_influenceFirst[b]; i < m_influenceFirst[b + 1]; ++i)
        {
            const uint32_t v = m_influenceVertex[i];
            m_skinPositions[v] += animated.TransformPoint(m_influencePosition[i]) * m_influenceWeight[i];
            m_skinDeformedNormals[v] += normalMatrix.TransformVector(m_skinNormals[v]) * m_influenceWeight[i];
        }
    }
    // The first vertex seeds the box, so the mesh needs at least one. The sphere encloses the box:
    // corners (0, 0, 0) and (2, 4, 4) give centre (1, 2, 2) and radius 6 / 2 = 3.
    CVector3 low = m_skinPositions[0], high = m_skinPositions[0];
    for (const CVector3& p : m_skinPositions)
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    m_skinCentre = (low + high) * 0.5f;
    m_skinRadius = Length(high - low) * 0.5f;
}

void FlatFrame::DecideVisibility()
{
    m_camera.BuildProjection();
    m_camera.BuildView();
    const CMatrix4& view = m_camera.viewMatrix;
    m_visibleCount = 0;
    for (size_t i = 0; i < m_parent.size(); ++i)
    {
        m_modelView[i] = m_world[i] * view;
        const CVector3 c = m_modelView[i].TransformPoint(m_centre[i]);
        // A second point one radius along the model's x axis goes through the same matrix, so the
        // distance between the two carries the scale: radius 3 under a uniform scale of 2 becomes
        // 6.
        const CVector3 edge = m_modelView[i].TransformPoint(m_centre[i] + CVector3(m_radius[i], 0.0f, 0.0f));
        m_viewCentre[i] = c;
        m_viewRadius[i] = Length(edge - c);
        m_visible[i] = m_camera.SphereVisible(c, m_viewRadius[i]) ? 1 : 0;
        m_visibleCount += m_visible[i];
    }
    if (m_hasSkin)
    {
        const CVector3 c = view.TransformPoint(m_skinCentre);
        const CVector3 edge = view.TransformPoint(m_skinCentre + CVector3(m_skinRadius, 0.0f, 0.0f));
        m_visibleCount += m_camera.SphereVisible(c, Length(edge - c)) ? 1 : 0;
    }
}

// Sorts by ascending key, one byte per pass from the lowest up. Each pass keeps the order of equal
// bytes, which preserves the work of the passes before it. Four passes swap the buffers an even
// number of times, so the result ends in pairs.
void FlatFrame::Radix(std::vector<Pair>& pairs, std::vector<Pair>& scratch, uint32_t count)
{
    Pair* from = pairs.data();
    Pair* to = scratch.data();
    for (uint32_t shift = 0; shift < 32; shift += 8)
    {
        uint32_t counts[256] = {};
        for (uint32_t i = 0; i < count; ++i)
            ++counts[(from[i].key >> shift) & 255];
        uint32_t offset = 0;
        // Counts become start positions: 3, 2, 4 turn into 0, 3, 5.
        for (uint32_t& bucket : counts)
            offset += std::exchange(bucket, offset);
        for (uint32_t i = 0; i < count; ++i)
            to[counts[(from[i].key >> shift) & 255]++] = from[i];
        std::swap(from, to);
    }
}

void FlatFrame::SortTriangles(uint32_t node, const SortedMesh& mesh)
{
    const float* m = m_modelView[node].m;
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
    {
        const CVector3& p = m_vertices[mesh.firstVertex + v];
        m_depth[mesh.firstVertex + v] = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    }
    uint16_t* indices = &m_triangleIndices[mesh.firstIndex];
    const float* depth = &m_depth[mesh.firstVertex];
    const uint32_t triangles = mesh.indexCount / 3;
    for (uint32_t t = 0; t < triangles; ++t)
    {
        // The sum orders triangles as their mean depth would, without a division. The offset lifts
        // sums above zero for KeyOf: -30 and -10 become 99970 and 99990.
        const float sum = depth[indices[3 * t]] + depth[indices[3 * t + 1]] + depth[indices[3 * t + 2]];
        m_pairs[t] = {KeyOf(sum + 100000.0f), t};
    }
    Radix(m_pairs, m_scratch, triangles);
    // The list is rewritten in place, so triangles are read from a copy. Taking pairs from the
    // back puts the largest depth sum first. The new order stays in m_triangleIndices as the input
    // of the next sort.
    std::copy_n(indices, mesh.indexCount, m_sortedIndices.data());
    for (uint32_t t = 0; t < triangles; ++t)
        std::copy_n(&m_sortedIndices[3 * m_pairs[triangles - 1 - t].item], 3, &indices[3 * t]);
}

void FlatFrame::Sort()
{
    m_sortedCount = 0;
    // The key is the smallest view z of the bounding sphere, offset to stay positive like the
    // triangle sums.
    for (size_t i = 0; i < m_parent.size(); ++i)
        if (m_visible[i] && m_sortIndex[i] >= 0)
            m_pairs[m_sortedCount++] = {KeyOf(m_viewCentre[i].z - m_viewRadius[i] + 10000.0f), uint32_t(i)};
    if (m_sortedCount > 1)
        Radix(m_pairs, m_scratch, m_sortedCount);
    // SortTriangles overwrites m_pairs, so the mesh order has to be saved before the loop below.
    std::copy_n(m_pairs.begin(), m_sortedCount, m_order.begin());
    for (uint32_t i = m_sortedCount; i-- > 0;)
    {
        const uint32_t node = m_order[i].item;
        const SortedMesh& mesh = m_sortable[size_t(m_sortIndex[node])];
        if (mesh.indexCount)
            SortTriangles(node, mesh);
    }
}

void FlatFrame::Run(float time)
{
    EvaluateNodes(time);
    Skin(time);
    DecideVisibility();
    Sort();
}
} // namespace bench

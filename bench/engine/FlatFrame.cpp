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
uint32_t KeyOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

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
    flat.first = uint32_t(keyTime_.size());
    flat.firstTime = track.firstTime;
    flat.lastTime = track.lastTime;
    flat.ortBefore = track.ortBefore;
    flat.ortAfter = track.ortAfter;
    for (const GL3D_KFKEY* key = track.firstKey; key; key = key->next, ++flat.count)
    {
        keyTime_.push_back(float(key->time));
        easeFrom_.push_back(key->easeFrom);
        easeTo_.push_back(key->easeTo);
        vecValue_.push_back(key->vectorValue);
        vecIn_.push_back(key->vectorIn);
        vecOut_.push_back(key->vectorOut);
        rotValue_.push_back(key->rotationValue);
        rotIn_.push_back(key->rotationIn);
        rotOut_.push_back(key->rotationOut);
        angle_.push_back(key->angle);
        axis_.push_back(key->axis);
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
    int32_t parent = -1;
    if (node.parentId != KFNODE_NO_PARENT)
    {
        for (size_t i = 0; i < done.size(); ++i)
            if (done[i]->id == node.parentId)
                parent = int32_t(i);
        if (parent < 0 || parent_[size_t(parent)] >= 0)
            return false; // one level deep, parents first
    }
    parent_.push_back(parent);
    position_.push_back(CopyTrack(*position));
    rotation_.push_back(CopyTrack(*rotation));
    scale_.push_back(mesh.scale);
    centre_.push_back(mesh.localBounds.centre);
    radius_.push_back(mesh.localBounds.radius);
    int32_t sortIndex = -1;
    for (const auto& group : mesh.groups)
    {
        if (!group->material || group->material->passes.empty() || !Deferred(mesh, *group->material))
            continue;
        if (sortIndex < 0)
        {
            sortIndex = int32_t(sortable_.size());
            sortable_.push_back({});
        }
        if (group->material->flags & GL3D_MATERIAL_TWOSIDED)
        {
            if (sortable_.back().indexCount)
                return false; // one two-sided group per mesh
            sortable_.back() = {uint32_t(triangleIndices_.size()), uint32_t(group->indices.size()),
                                uint32_t(vertices_.size()), mesh.vertexCount};
            triangleIndices_.insert(triangleIndices_.end(), group->indices.begin(), group->indices.end());
            vertices_.insert(vertices_.end(), mesh.positions.begin(), mesh.positions.end());
        }
    }
    sortIndex_.push_back(sortIndex);
    done.push_back(&node);
    return true;
}

bool FlatFrame::CopySkin(const GL3D_MESH& mesh)
{
    if (hasSkin_ || mesh.normals.size() < mesh.vertexCount || mesh.extraVertexCount)
        return false;
    hasSkin_ = true;
    skinRotation_ = mesh.rotation;
    skinNormals_ = mesh.normals;
    skinPositions_.assign(mesh.vertexCount, {});
    skinDeformedNormals_.assign(mesh.vertexCount, {});
    for (size_t b = 0; b < mesh.skeleton->bones.size(); ++b)
    {
        const GL3D_BONE& bone = *mesh.skeleton->bones[b];
        if (bone.positionKeys.empty() || bone.rotationKeys.empty())
            return false;
        bind_.push_back(bone.bindMatrix);
        bonePosFirst_.push_back(uint32_t(bonePosTime_.size()));
        bonePosCount_.push_back(uint32_t(bone.positionKeys.size()));
        for (const GL3D_BONEPOSKEY& key : bone.positionKeys)
        {
            bonePosTime_.push_back(key.time);
            bonePos_.push_back(key.value);
        }
        boneRotFirst_.push_back(uint32_t(boneRotTime_.size()));
        boneRotCount_.push_back(uint32_t(bone.rotationKeys.size()));
        for (const GL3D_BONEROTKEY& key : bone.rotationKeys)
        {
            boneRotTime_.push_back(key.time);
            boneRot_.push_back(key.value);
        }
        influenceFirst_.push_back(uint32_t(influenceVertex_.size()));
        for (const GL3D_VERTEXWEIGHT& influence : mesh.boneWeights[b].influences)
        {
            influenceVertex_.push_back(influence.vertex);
            influenceWeight_.push_back(influence.weight);
            influencePosition_.push_back(influence.position);
        }
    }
    influenceFirst_.push_back(uint32_t(influenceVertex_.size()));
    return true;
}

bool FlatFrame::CopyFrom(const GL3D_SCENE& scene)
{
    if (!scene.currentCamera)
        return false;
    camera_ = *scene.currentCamera;
    std::vector<const GL3D_KFNODE*> done;
    for (const GL3D_KFNODE* node : scene.KeyframeNodes())
        if (!CopyNode(*node, done))
            return false;
    for (const GL3D_MESH* mesh : scene.Meshes())
        if (mesh->skeleton && !CopySkin(*mesh))
            return false;
    const size_t nodes = parent_.size();
    world_.resize(nodes);
    modelView_.resize(nodes);
    viewCentre_.resize(nodes);
    viewRadius_.resize(nodes);
    visible_.resize(nodes);
    pairs_.resize(sortable_.size() + triangleIndices_.size());
    scratch_.resize(pairs_.size());
    depth_.resize(vertices_.size());
    sortedIndices_.resize(triangleIndices_.size());
    order_.resize(sortable_.size());
    return done.size() + (hasSkin_ ? 1 : 0) == scene.Meshes().size() && scene.Effects().empty();
}

bool FlatFrame::SegmentAt(const Track& track, float time, uint32_t& k, float& eased) const
{
    const float mapped = MapTrackTime(time, track.firstTime, track.lastTime, track.ortBefore, track.ortAfter);
    k = track.first;
    while (k + 1 < track.first + track.count && keyTime_[k + 1] < mapped)
        ++k;
    if (k + 1 == track.first + track.count)
        return false;
    eased = Ease((mapped - keyTime_[k]) / (keyTime_[k + 1] - keyTime_[k]), easeFrom_[k], easeTo_[k]);
    return true;
}

CVector3 FlatFrame::VectorAt(const Track& track, float time) const
{
    if (time < 0.0f)
        return {};
    uint32_t k;
    float s;
    if (!SegmentAt(track, time, k, s))
        return vecValue_[k];
    return Hermite(s, vecValue_[k], vecValue_[k + 1], vecOut_[k], vecIn_[k + 1]);
}

CQuaternion FlatFrame::RotationAt(const Track& track, float time) const
{
    if (time < 0.0f)
        return CQuaternion::Identity();
    uint32_t k;
    float s;
    if (!SegmentAt(track, time, k, s))
        return rotValue_[k];
    CQuaternion out;
    return InterpolateRotationKey(out, angle_[k + 1], axis_[k + 1], rotValue_[k], rotOut_[k], rotIn_[k + 1],
                                  rotValue_[k + 1], s);
}

void FlatFrame::EvaluateNodes(float time)
{
    for (size_t i = 0; i < parent_.size(); ++i)
    {
        CMatrix4 local;
        RotationAt(rotation_[i], time).GetMatrix(local);
        const float factors[3] = {scale_[i].x, scale_[i].y, scale_[i].z};
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                local[row * 4 + column] *= factors[column];
        const CVector3 p = VectorAt(position_[i], time);
        local[12] = p.x;
        local[13] = p.y;
        local[14] = p.z;
        world_[i] = parent_[i] < 0 ? local : local * world_[size_t(parent_[i])];
    }
}

void FlatFrame::Skin(float time)
{
    if (!hasSkin_)
        return;
    const uint32_t t = time > 0.0f ? uint32_t(time) : 0u;
    std::fill(skinPositions_.begin(), skinPositions_.end(), CVector3{});
    std::fill(skinDeformedNormals_.begin(), skinDeformedNormals_.end(), CVector3{});
    CMatrix4 meshRotation;
    skinRotation_.GetMatrix(meshRotation);
    for (size_t b = 0; b < bind_.size(); ++b)
    {
        float u;
        uint32_t k = LinearSegment(boneRotTime_, boneRotFirst_[b], boneRotCount_[b], t, u);
        // A segment from tick 0 holds its first rotation.
        const CQuaternion rotation = u == 0.0f || boneRotTime_[k] == 0
                                         ? boneRot_[k]
                                         : ShortestArcSlerp(boneRot_[k], boneRot_[k + 1], u);
        CMatrix4 animated;
        rotation.GetTransposedMatrix(animated);
        k = LinearSegment(bonePosTime_, bonePosFirst_[b], bonePosCount_[b], t, u);
        const CVector3 p = u == 0.0f ? bonePos_[k] : bonePos_[k] + (bonePos_[k + 1] - bonePos_[k]) * u;
        animated[12] = p.x;
        animated[13] = p.y;
        animated[14] = p.z;
        const CMatrix4 normalMatrix = meshRotation * bind_[b] * animated;
        for (uint32_t i = influenceFirst_[b]; i < influenceFirst_[b + 1]; ++i)
        {
            const uint32_t v = influenceVertex_[i];
            skinPositions_[v] += animated.TransformPoint(influencePosition_[i]) * influenceWeight_[i];
            skinDeformedNormals_[v] += normalMatrix.TransformVector(skinNormals_[v]) * influenceWeight_[i];
        }
    }
    CVector3 low = skinPositions_[0], high = skinPositions_[0];
    for (const CVector3& p : skinPositions_)
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    skinCentre_ = (low + high) * 0.5f;
    skinRadius_ = Length(high - low) * 0.5f;
}

void FlatFrame::DecideVisibility()
{
    camera_.BuildProjection();
    camera_.BuildView();
    const CMatrix4& view = camera_.viewMatrix;
    visibleCount_ = 0;
    for (size_t i = 0; i < parent_.size(); ++i)
    {
        modelView_[i] = world_[i] * view;
        const CVector3 c = modelView_[i].TransformPoint(centre_[i]);
        const CVector3 edge = modelView_[i].TransformPoint(centre_[i] + CVector3(radius_[i], 0.0f, 0.0f));
        viewCentre_[i] = c;
        viewRadius_[i] = Length(edge - c);
        visible_[i] = camera_.SphereVisible(c, viewRadius_[i]) ? 1 : 0;
        visibleCount_ += visible_[i];
    }
    if (hasSkin_)
    {
        const CVector3 c = view.TransformPoint(skinCentre_);
        const CVector3 edge = view.TransformPoint(skinCentre_ + CVector3(skinRadius_, 0.0f, 0.0f));
        visibleCount_ += camera_.SphereVisible(c, Length(edge - c)) ? 1 : 0;
    }
}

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
        for (uint32_t& bucket : counts)
            offset += std::exchange(bucket, offset);
        for (uint32_t i = 0; i < count; ++i)
            to[counts[(from[i].key >> shift) & 255]++] = from[i];
        std::swap(from, to);
    }
}

void FlatFrame::SortTriangles(uint32_t node, const SortedMesh& mesh)
{
    const float* m = modelView_[node].m;
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
    {
        const CVector3& p = vertices_[mesh.firstVertex + v];
        depth_[mesh.firstVertex + v] = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    }
    uint16_t* indices = &triangleIndices_[mesh.firstIndex];
    const float* depth = &depth_[mesh.firstVertex];
    const uint32_t triangles = mesh.indexCount / 3;
    for (uint32_t t = 0; t < triangles; ++t)
    {
        const float sum = depth[indices[3 * t]] + depth[indices[3 * t + 1]] + depth[indices[3 * t + 2]];
        pairs_[t] = {KeyOf(sum + 100000.0f), t};
    }
    Radix(pairs_, scratch_, triangles);
    std::copy_n(indices, mesh.indexCount, sortedIndices_.data());
    for (uint32_t t = 0; t < triangles; ++t)
        std::copy_n(&sortedIndices_[3 * pairs_[triangles - 1 - t].item], 3, &indices[3 * t]);
}

void FlatFrame::Sort()
{
    sortedCount_ = 0;
    for (size_t i = 0; i < parent_.size(); ++i)
        if (visible_[i] && sortIndex_[i] >= 0)
            pairs_[sortedCount_++] = {KeyOf(viewCentre_[i].z - viewRadius_[i] + 10000.0f), uint32_t(i)};
    if (sortedCount_ > 1)
        Radix(pairs_, scratch_, sortedCount_);
    std::copy_n(pairs_.begin(), sortedCount_, order_.begin());
    for (uint32_t i = sortedCount_; i-- > 0;)
    {
        const uint32_t node = order_[i].item;
        const SortedMesh& mesh = sortable_[size_t(sortIndex_[node])];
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

#include "Skin.h"

#include "Space.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace converter
{
namespace
{
constexpr int32_t SAMPLE_TICKS = 160; // one frame of the scene clock
constexpr size_t MAX_SAMPLES = 4000;

// Every frame and every key time of the bone's chain of nodes.
std::vector<int32_t> SampleTicks(const NodeAnimation& animation, const aiNode& bone)
{
    const int32_t end = std::max(0, animation.EndTicks());
    const std::vector<double> keys = animation.KeyTimesUpTo(bone);
    if (keys.empty() || end == 0)
        return {0};
    const int32_t step = std::max<int32_t>(SAMPLE_TICKS, int32_t(end / MAX_SAMPLES) + 1);
    // The engine holds a bone's first rotation through a segment that starts at tick 0, so the
    // second sample comes one tick later.
    std::vector<int32_t> ticks{0, 1, end};
    for (int32_t t = step; t < end; t += step)
        ticks.push_back(t);
    for (const double key : keys)
        ticks.push_back(std::clamp(animation.ToTicks(key), 0, end));
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}

// The bone's world pose at every sample: its rotation stored as the engine turns it (the
// conjugate, which the engine's transposed matrix turns back).
void AddBoneKeys(gl3dw::Bone& out, const aiNode& bone, const NodeAnimation& animation, Notes& notes)
{
    for (const int32_t tick : SampleTicks(animation, bone))
    {
        const Pose pose = Decompose(animation.WorldAt(bone, animation.ToSource(tick)));
        if (std::fabs(pose.scale.x - 1) > 1e-3f || std::fabs(pose.scale.y - 1) > 1e-3f ||
            std::fabs(pose.scale.z - 1) > 1e-3f)
            notes.Add(std::string("bone ") + bone.mName.C_Str() +
                      ": bones cannot scale; its scale is dropped");
        const gl3dw::Quat q = Mirror(pose.rotation);
        out.positionKeys.push_back({uint32_t(tick), Mirror(pose.position)});
        out.rotationKeys.push_back({uint32_t(tick), {-q.x, -q.y, -q.z, q.w}});
    }
}
} // namespace

bool HasBones(const aiScene& scene, const aiNode& node)
{
    for (unsigned m = 0; m < node.mNumMeshes; ++m)
        if (scene.mMeshes[node.mMeshes[m]]->mNumBones)
            return true;
    return false;
}

void AddSkin(MeshPart& part, const aiScene& scene, const NodeAnimation& animation, const Pose& rest,
             Notes& notes)
{
    // Bones by name across the part's Assimp meshes; the vertices each Assimp vertex became.
    std::map<std::string, size_t> boneIndex;
    std::map<const aiMesh*, std::map<uint32_t, uint32_t>> partVertex;
    for (uint32_t v = 0; v < part.sources.size(); ++v)
        partVertex[part.sources[v].mesh][part.sources[v].vertex] = v;
    gl3dw::Mesh& mesh = part.mesh;
    const aiMatrix4x4 unturn = aiMatrix4x4(rest.rotation.GetMatrix()).Transpose();
    for (const auto& [source, vertices] : partVertex)
    {
        for (unsigned b = 0; b < source->mNumBones; ++b)
        {
            const aiBone& bone = *source->mBones[b];
            const aiNode* node = scene.mRootNode->FindNode(bone.mName);
            if (!node)
            {
                notes.Add(std::string("bone ") + bone.mName.C_Str() +
                          ": no node of that name; it is left out");
                continue;
            }
            auto [slot, added] = boneIndex.emplace(bone.mName.C_Str(), mesh.bones.size());
            if (added)
            {
                mesh.bones.emplace_back();
                mesh.boneWeights.emplace_back();
                mesh.bones.back().bind = MirroredRows(bone.mOffsetMatrix * unturn);
                AddBoneKeys(mesh.bones.back(), *node, animation, notes);
            }
            for (unsigned w = 0; w < bone.mNumWeights; ++w)
            {
                const auto found = vertices.find(bone.mWeights[w].mVertexId);
                if (found == vertices.end())
                    continue;
                mesh.boneWeights[slot->second].push_back(
                    {found->second, bone.mWeights[w].mWeight,
                     Mirror(bone.mOffsetMatrix * source->mVertices[bone.mWeights[w].mVertexId])});
            }
        }
    }
    // Parents among the mesh's own bones; the rest are roots.
    for (const auto& [name, index] : boneIndex)
    {
        const aiNode* node = scene.mRootNode->FindNode(name.c_str());
        for (const aiNode* up = node->mParent; up; up = up->mParent)
        {
            const auto parent = boneIndex.find(up->mName.C_Str());
            if (parent != boneIndex.end())
            {
                mesh.bones[index].parent = int32_t(parent->second);
                break;
            }
        }
    }
    mesh.weightsHaveBonePositions = true;
}

} // namespace converter

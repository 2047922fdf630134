// The skeleton and bone weight chunks of the GL3D file reader.
#include "GL3D/File.h"

#include "GL3D/Mesh.h"
#include "GL3D/MeshSkeleton.h"

#include <memory>

namespace
{

using GL3D_Format::BONE_RECORD_MIN;
using GL3D_Format::WEIGHTS_WITH_POSITIONS;

} // namespace

// Builds the skeleton in two passes, first allocating each bone and then filling them through
// ReadBone. A failure part way returns false with the partly filled skeleton still attached to the
// mesh.
bool GL3D_File::ReadSkeleton(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    GL3D_FileCursor in(chunk, 8);
    const int32_t b = in.I32();
    const int32_t r = in.I32();
    if (!RefuseIfShort(in, chunk, "the skeleton header"))
    {
        return false;
    }
    // A count of zero or less is accepted as "no skeleton" and leaves the mesh as it was.
    if (b <= 0 || r <= 0)
    {
        return true;
    }
    // Checked before the resize, so a damaged count can't trigger a huge allocation. The minimum
    // record size is enough here because ReadBone checks its variable parts itself.
    if (!in.Fits(static_cast<uint32_t>(b), BONE_RECORD_MIN))
    {
        return Refuse(chunk, "%d bones of mesh %s run past the end of the chunk", b, mesh.name.c_str());
    }
    auto skeleton = std::make_unique<GL3D_SKELETON>();
    skeleton->bones.resize(static_cast<uint32_t>(b));
    // Bones refer to each other by index, also forwards: bone 0 may list bone 5 as a child. Every
    // bone must therefore exist before the first record is read, or ReadBone would store null
    // pointers.
    for (auto& bone : skeleton->bones)
    {
        bone = std::make_unique<GL3D_BONE>();
    }
    // ReadBone reaches the bones through mesh.skeleton, so ownership moves to the mesh before the
    // loop.
    mesh.skeleton = std::move(skeleton);
    for (uint32_t i = 0; i < static_cast<uint32_t>(b); ++i)
    {
        if (!ReadBone(in, chunk, mesh, i))
        {
            return false;
        }
    }
    // The header's root count is an upper limit, not an exact figure: with 3 in the header, 2
    // roots pass and 4 are refused.
    if (mesh.skeleton->roots.size() > static_cast<uint32_t>(r))
    {
        return Refuse(chunk, "mesh %s has %zu root bones, more than the %d its skeleton holds",
                      mesh.name.c_str(), mesh.skeleton->roots.size(), r);
    }
    return true;
}

bool GL3D_File::ReadBone(GL3D_FileCursor& in, const GL3D_FileChunk& chunk, GL3D_MESH& mesh, uint32_t index)
{
    GL3D_SKELETON& skeleton = *mesh.skeleton;
    GL3D_BONE& bone = *skeleton.bones[index];
    const size_t count = skeleton.bones.size();
    const int32_t parent = in.I32();
    const uint32_t k = in.U32();
    bone.bindMatrix = in.Matrix43();
    // A child index takes two bytes, so 3 children need 6 more bytes. This precedes the resize of
    // the child list.
    if (!in.Fits(k, 2))
    {
        return Refuse(chunk, "bone %u of mesh %s: %u children run past the end of the chunk", index,
                      mesh.name.c_str(), k);
    }
    // The cast keeps the comparison signed. Compared directly with the size_t count, a parent of
    // -1 would turn into a huge value and every root bone would be refused.
    if (parent < -1 || parent >= static_cast<int64_t>(count))
    {
        return Refuse(chunk, "bone %u of mesh %s has parent %d, outside its %zu bones", index,
                      mesh.name.c_str(), parent, count);
    }
    bone.parent = parent >= 0 ? skeleton.bones[static_cast<uint32_t>(parent)].get() : nullptr;
    if (parent == -1)
    {
        skeleton.roots.push_back(&bone);
    }
    bone.childCount = k;
    bone.children.resize(k);
    // The loop variable is a reference to the slot, so the assignment fills the list itself. The
    // pointers don't own anything; the bones belong to the skeleton.
    for (GL3D_BONE*& child : bone.children)
    {
        const uint16_t c = in.U16();
        if (c >= count)
        {
            return Refuse(chunk, "bone %u of mesh %s has child %u, outside its %zu bones", index,
                          mesh.name.c_str(), c, count);
        }
        child = skeleton.bones[c].get();
    }
    // Reads one key list: a count, then a time and a value per key. The caller supplies the key
    // size for the bounds check and the function that reads the value. A negative count gives an
    // empty list.
    const auto readKeys = [&](auto& keys, uint32_t keySize, const char* what, auto readValue)
    {
        const int32_t count = in.I32();
        if (count > 0 && !in.Fits(static_cast<uint32_t>(count), keySize))
        {
            return Refuse(chunk, "bone %u of mesh %s: %d %s keys run past the end of the chunk", index,
                          mesh.name.c_str(), count, what);
        }
        keys.resize(count > 0 ? static_cast<uint32_t>(count) : 0);
        for (auto& key : keys)
        {
            key.time = in.U32();
            key.value = readValue();
        }
        return true;
    };
    // The && chain fixes the reading order, positions before rotations, and stops at the first
    // list that fails.
    return readKeys(bone.positionKeys, GL3D_Format::BONE_POSITION_KEY_SIZE, "position",
                    [&] { return in.Vec3(); }) &&
           readKeys(bone.rotationKeys, GL3D_Format::BONE_ROTATION_KEY_SIZE, "rotation",
                    [&] { return in.QuatXYZW(); }) &&
           RefuseIfShort(in, chunk, "a bone record");
}

// Needs the skeleton and the vertex count of the mesh to be in place, since bone counts and vertex
// indexes are checked against them.
bool GL3D_File::ReadBoneWeights(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    GL3D_FileCursor in(chunk, 8);
    const bool withPositions = in.U8() == WEIGHTS_WITH_POSITIONS;
    const int32_t w = in.I32();
    if (!RefuseIfShort(in, chunk, "the bone weights header"))
    {
        return false;
    }
    mesh.boneSpacePositions = withPositions ? 1 : 0;
    if (w <= 0)
    {
        return true;
    }
    // Without a skeleton the limit is 0, so any positive count is refused. Fewer weight lists than
    // bones are accepted.
    const size_t bones = mesh.skeleton ? mesh.skeleton->bones.size() : 0;
    if (static_cast<uint32_t>(w) > bones)
    {
        return Refuse(chunk, "mesh %s has weights for %d bones but a skeleton of %zu", mesh.name.c_str(), w,
                      bones);
    }
    const uint32_t influenceSize =
        withPositions ? GL3D_Format::INFLUENCE_WITH_POSITION_SIZE : GL3D_Format::INFLUENCE_SIZE;
    mesh.boneWeights.resize(static_cast<uint32_t>(w));
    for (GL3D_BONEWEIGHTS& list : mesh.boneWeights)
    {
        const int32_t count = in.I32();
        if (count > 0 && !in.Fits(static_cast<uint32_t>(count), influenceSize))
        {
            return Refuse(chunk, "%d bone weights of mesh %s run past the end of the chunk", count,
                          mesh.name.c_str());
        }
        list.influences.resize(count > 0 ? static_cast<uint32_t>(count) : 0);
        for (GL3D_VERTEXWEIGHT& influence : list.influences)
        {
            influence.vertex = in.U32();
            influence.weight = in.F32();
            // Checked while reading, so that later code can index the vertices with it. With 100
            // vertices, 99 passes and 100 is refused.
            if (influence.vertex >= mesh.vertexCount)
            {
                return Refuse(chunk, "a bone weight of mesh %s names vertex %u of only %u", mesh.name.c_str(),
                              influence.vertex, mesh.vertexCount);
            }
            if (withPositions)
            {
                influence.position = in.Vec3();
            }
        }
    }
    if (!RefuseIfShort(in, chunk, "the bone weights"))
    {
        return false;
    }
    // When the file carries no positions per influence, they are computed from the mesh instead.
    // That has to wait until the weights are complete, and is skipped for a mesh without vertices.
    if (!withPositions && !mesh.positions.empty())
    {
        mesh.ComputeBindPositions();
    }
    return true;
}

/*
 * Deforms a mesh by its bones in two stages. ComputeBindPositions runs once to store each
 * influenced vertex in its bone's space; UpdateSkin then runs per tick, blends those stored
 * positions through the animated bone matrices and points the mesh's current arrays at the result.
 */
#include "GL3D/Mesh.h"
#include "GL3D/MeshSkeleton.h"

#include <algorithm>

void GL3D_MESH::ComputeBindPositions()
{
    if (!skeleton || !vertexCount || positions.size() < vertexCount)
        return;
    const size_t bones = std::min(skeleton->bones.size(), boneWeights.size());
    for (size_t b = 0; b < bones; ++b)
    {
        // Same order as in UpdateSkin: the node matrix acts first, then the bind matrix takes the
        // point into the bone's space.
        const CMatrix4 toBone = nodeMatrix * skeleton->bones[b]->bindMatrix;
        for (GL3D_VERTEXWEIGHT& influence : boneWeights[b].influences)
        {
            if (influence.vertex < vertexCount)
                influence.position = toBone.TransformPoint(positions[influence.vertex]);
        }
    }
    boneSpacePositions = 1;
}

void GL3D_MESH::UpdateSkin(float ticks)
{
    // Nothing is allocated here; the deformed arrays must already hold vertexCount entries.
    if (!skeleton || !vertexCount || deformedPositions.size() < vertexCount ||
        deformedNormals.size() < vertexCount)
        return;
    skeleton->Update(ticks);
    // The loop below only adds, so last tick's sums must go first. Weights are used as given: x
    // values 4 and 8 weighted 0.75 and 0.25 give 3 + 2 = 5.
    std::fill(deformedPositions.begin(), deformedPositions.end(), CVector3{});
    std::fill(deformedNormals.begin(), deformedNormals.end(), CVector3{});
    const bool lit = normals.size() >= vertexCount;
    CMatrix4 meshRotation;
    rotation.GetMatrix(meshRotation);
    const size_t bones = std::min(skeleton->bones.size(), boneWeights.size());
    for (size_t b = 0; b < bones; ++b)
    {
        const GL3D_BONE& bone = *skeleton->bones[b];
        // A normal goes through the mesh rotation, the bind matrix and the bone, in that order; the
        // three are joined once per bone rather than applied one by one per influence.
        const CMatrix4 normalMatrix = meshRotation * bone.bindMatrix * bone.animatedMatrix;
        for (const GL3D_VERTEXWEIGHT& influence : boneWeights[b].influences)
        {
            if (influence.vertex >= vertexCount)
                continue;
            deformedPositions[influence.vertex] +=
                bone.animatedMatrix.TransformPoint(influence.position) * influence.weight;
            if (lit)
                deformedNormals[influence.vertex] +=
                    normalMatrix.TransformVector(normals[influence.vertex]) * influence.weight;
        }
    }
    // Extra vertices follow the base ones and copy their source's finished sum, so this has to
    // wait until the last bone is done.
    const uint32_t base = BaseVertexCount();
    for (uint32_t i = base; i < vertexCount; ++i)
    {
        uint32_t source;
        if (ResolveIndex(i, source))
        {
            deformedPositions[i] = deformedPositions[source];
            deformedNormals[i] = deformedNormals[source];
        }
    }
    currentPositions = deformedPositions.data();
    currentNormals = deformedNormals.data();
    if (!base)
        return;
    // Extra vertices only duplicate positions, so the base ones suffice. FitBox needs at least one
    // point, which the return above ensures.
    localBounds.FitBox(deformedPositions.data(), base);
    localBounds.radius = Length(localBounds.maximum - localBounds.minimum) * 0.5f;
}

// Pieces of the scene renderer shared by frame rendering, group drawing and projected lights (and
// timed on their own by the benchmarks): the visibility step, the sort keys, the 8-bit radix sort of depth
// keys, the triangle re-ordering of two-sided transparent groups, and the mesh array set-up. The sort's
// histogram is one static table, so the renderer is not reentrant.
#pragma once
#include "GL3D/Scene.h"

#include "OpenGL/Vector3.h"

#include <cstdint>
#include <vector>

class GL3D_MESH;
class GL3D_CAMERA;
class GL3D_MATERIAL;
struct GL3D_MATGROUP;

// Each mesh's modelview, eye-space bounds and visible flag for the camera (whose view is built).
void DecideVisibility(const GL3D_OBJECTLIST<GL3D_MESH>& meshes, GL3D_CAMERA& camera);
// Whether the mesh's groups of this material wait for the depth-sorted pass.
bool Deferred(const GL3D_MESH& mesh, const GL3D_MATERIAL& material);
// The depth key of a mesh in the sorted pass: the near side of its eye-space bounds.
uint32_t MeshSortKey(const GL3D_MESH& mesh);

// Stable counting sort of count pairs by the byte (key >> shift) & 255, ascending, source to destination.
void RadixSortPass(uint32_t shift, uint32_t count, const GL3D_SORTPAIR* source, GL3D_SORTPAIR* destination);
// Stable, ascending by the whole 32-bit key, the result in first: four passes first -> second -> first
// -> second -> first, or, for a few pairs, by insertion in first alone (second then is left as it was).
void RadixSort(uint32_t count, GL3D_SORTPAIR* first, GL3D_SORTPAIR* second);

// Rewrites the group's index array farthest triangle first, by the sum of its corners' eye depths
// under the mesh's modelview. Uses the mesh's depth scratch and the scene's sort buffers; a group
// larger than those buffers is left as it is.
void SortGroupTriangles(GL3D_SCENE& scene, GL3D_MESH& mesh, GL3D_MATGROUP& group);

bool HasTexCoords(const GL3D_MESH& mesh);
bool HasVertexColours(const GL3D_MESH& mesh);
// The arrays a draw of the mesh reads, set right before each draw that reads arrays (display lists
// read none): texture coordinates on the active client unit (when the mesh has them), the colours of
// a vertex-lit mesh, current vertices and current normals.
void SetMeshPointers(const GL3D_MESH& mesh);
// The group's triangles from the current arrays.
void DrawGroupElements(const GL3D_MATGROUP& group);
// The bump pass's colour of one vertex: the unit direction to the light (object space) in the vertex's
// tangent frame, packed into 0..1; a vertex on the light gets the zero direction.
CVector3 BumpColour(const CVector3& light, const CVector3& position, const CVector3& tangent,
                    const CVector3& binormal, const CVector3& normal, float scale, float bias);

// The reference of the frame benchmarks: the same per-frame arithmetic as the engine's Evaluate,
// visibility and sorting steps, over flat arrays copied from a loaded scene, with none of the engine's
// structure (no nodes, linked keys, object pointers or per-object branches). Handles what the
// synthetic scene holds: mesh nodes with position and rotation tracks one level deep, one skinned
// mesh, transparent and two-sided groups.
#pragma once
#include "GL3D/Camera.h"
#include "OpenGL/Matrix4.h"
#include "OpenGL/Quaternion.h"
#include "OpenGL/Vector3.h"

#include <cstdint>
#include <vector>

class GL3D_SCENE;
class GL3D_KFNODE;
class GL3D_KFTRACK;
class GL3D_MESH;

namespace bench
{
class FlatFrame
{
public:
    // False when the scene holds what the flat loop does not handle.
    bool CopyFrom(const GL3D_SCENE& scene);
    // One frame at the scene time the engine's clock gave (the clock itself is the engine's cost).
    void Run(float time);

    uint32_t VisibleCount() const { return m_visibleCount; }
    uint32_t SortedCount() const { return m_sortedCount; }
    const std::vector<CVector3>& SkinPositions() const { return m_skinPositions; }
    const std::vector<CMatrix4>& World() const { return m_world; }

private:
    struct Track
    {
        uint32_t first = 0, count = 0;
        uint32_t firstTime = 0, lastTime = 0;
        uint8_t ortBefore = 0, ortAfter = 0;
    };
    struct Pair
    {
        uint32_t key;
        uint32_t item;
    };
    // A transparent node: its two-sided triangles (none when one-sided) and its vertices.
    struct SortedMesh
    {
        uint32_t firstIndex = 0, indexCount = 0;   // in m_triangleIndices
        uint32_t firstVertex = 0, vertexCount = 0; // in m_vertices
    };

    bool CopyNode(const GL3D_KFNODE& node, std::vector<const GL3D_KFNODE*>& done);
    Track CopyTrack(const GL3D_KFTRACK& track);
    bool CopySkin(const GL3D_MESH& mesh);
    // The key a track's segment starts at and the eased fraction; false at or past the last key.
    bool SegmentAt(const Track& track, float time, uint32_t& k, float& eased) const;
    CVector3 VectorAt(const Track& track, float time) const;
    CQuaternion RotationAt(const Track& track, float time) const;
    void EvaluateNodes(float time);
    void Skin(float time);
    void DecideVisibility();
    void Sort();
    void SortTriangles(uint32_t node, const SortedMesh& mesh);
    static void Radix(std::vector<Pair>& pairs, std::vector<Pair>& scratch, uint32_t count);

    GL3D_CAMERA m_camera;

    // Per node, by index; parent -1 for roots, parents before children.
    std::vector<int32_t> m_parent;
    std::vector<Track> m_position, m_rotation;
    std::vector<CVector3> m_scale, m_centre;
    std::vector<float> m_radius;
    std::vector<uint8_t> m_transparent;
    std::vector<int32_t> m_sortIndex; // into m_sortable, -1 for opaque nodes
    std::vector<CMatrix4> m_world, m_modelView;
    std::vector<CVector3> m_viewCentre;
    std::vector<float> m_viewRadius;
    std::vector<uint8_t> m_visible;

    // Keys of all tracks, side by side.
    std::vector<float> m_keyTime, m_easeFrom, m_easeTo;
    std::vector<CVector3> m_vecValue, m_vecIn, m_vecOut;
    std::vector<CQuaternion> m_rotValue, m_rotIn, m_rotOut;
    std::vector<float> m_angle;
    std::vector<CVector3> m_axis;

    // The skinned mesh (at most one): bones' keys, all influences ordered by bone.
    bool m_hasSkin = false;
    CQuaternion m_skinRotation;
    std::vector<CMatrix4> m_bind;
    std::vector<uint32_t> m_bonePosFirst, m_boneRotFirst, m_bonePosCount, m_boneRotCount;
    std::vector<uint32_t> m_bonePosTime, m_boneRotTime;
    std::vector<CVector3> m_bonePos;
    std::vector<CQuaternion> m_boneRot;
    std::vector<uint32_t> m_influenceFirst, m_influenceVertex;
    std::vector<float> m_influenceWeight;
    std::vector<CVector3> m_influencePosition, m_skinNormals, m_skinPositions, m_skinDeformedNormals;
    CVector3 m_skinCentre;
    float m_skinRadius = 0.0f;

    std::vector<SortedMesh> m_sortable;
    std::vector<uint16_t> m_triangleIndices, m_sortedIndices;
    std::vector<CVector3> m_vertices;
    std::vector<float> m_depth;
    std::vector<Pair> m_pairs, m_scratch, m_order;
    uint32_t m_visibleCount = 0, m_sortedCount = 0;
};
} // namespace bench

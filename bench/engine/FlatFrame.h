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

    uint32_t VisibleCount() const { return visibleCount_; }
    uint32_t SortedCount() const { return sortedCount_; }
    const std::vector<CVector3>& SkinPositions() const { return skinPositions_; }
    const std::vector<CMatrix4>& World() const { return world_; }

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
        uint32_t firstIndex = 0, indexCount = 0;   // in triangleIndices_
        uint32_t firstVertex = 0, vertexCount = 0; // in vertices_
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

    GL3D_CAMERA camera_;

    // Per node, by index; parent -1 for roots, parents before children.
    std::vector<int32_t> parent_;
    std::vector<Track> position_, rotation_;
    std::vector<CVector3> scale_, centre_;
    std::vector<float> radius_;
    std::vector<uint8_t> transparent_;
    std::vector<int32_t> sortIndex_; // into sortable_, -1 for opaque nodes
    std::vector<CMatrix4> world_, modelView_;
    std::vector<CVector3> viewCentre_;
    std::vector<float> viewRadius_;
    std::vector<uint8_t> visible_;

    // Keys of all tracks, side by side.
    std::vector<float> keyTime_, easeFrom_, easeTo_;
    std::vector<CVector3> vecValue_, vecIn_, vecOut_;
    std::vector<CQuaternion> rotValue_, rotIn_, rotOut_;
    std::vector<float> angle_;
    std::vector<CVector3> axis_;

    // The skinned mesh (at most one): bones' keys, all influences ordered by bone.
    bool hasSkin_ = false;
    CQuaternion skinRotation_;
    std::vector<CMatrix4> bind_;
    std::vector<uint32_t> bonePosFirst_, boneRotFirst_, bonePosCount_, boneRotCount_;
    std::vector<uint32_t> bonePosTime_, boneRotTime_;
    std::vector<CVector3> bonePos_;
    std::vector<CQuaternion> boneRot_;
    std::vector<uint32_t> influenceFirst_, influenceVertex_;
    std::vector<float> influenceWeight_;
    std::vector<CVector3> influencePosition_, skinNormals_, skinPositions_, skinDeformedNormals_;
    CVector3 skinCentre_;
    float skinRadius_ = 0.0f;

    std::vector<SortedMesh> sortable_;
    std::vector<uint16_t> triangleIndices_, sortedIndices_;
    std::vector<CVector3> vertices_;
    std::vector<float> depth_;
    std::vector<Pair> pairs_, scratch_, order_;
    uint32_t visibleCount_ = 0, sortedCount_ = 0;
};
} // namespace bench

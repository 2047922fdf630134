/*
 * Checks skinning on meshes small enough to work out by hand, from the keys of one bone up to the
 * blended vertices. ComputeBindPositions gives each influence its position in bone space;
 * UpdateSkin then evaluates the bones at a tick, adds up their weighted results in the deformed
 * arrays, and updates the bounds and the current pointers. Most skinning tests leave out the first
 * step and write the influence positions directly. The deformed arrays need their size before
 * UpdateSkin, which otherwise leaves the mesh as it was.
 */
#include "MeshFixtures.h"

#include "GL3D/MeshSkeleton.h"

#include <cmath>

namespace
{
const float HALF_ROOT2 = std::sqrt(0.5f);
const CQuaternion QUARTER_TURN_Z{HALF_ROOT2, 0, 0, HALF_ROOT2}; // GetMatrix maps x to y

// Weights belong to bones by index, so boneWeights grows together with the bone list. The returned
// reference stays valid when more bones are added, because the list holds pointers and the bones
// themselves do not move.
GL3D_BONE& AddBone(GL3D_MESH& mesh)
{
    if (!mesh.skeleton)
        mesh.skeleton = std::make_unique<GL3D_SKELETON>();
    mesh.skeleton->bones.push_back(std::make_unique<GL3D_BONE>());
    mesh.boneWeights.resize(mesh.skeleton->bones.size());
    return *mesh.skeleton->bones.back();
}

// The bone space position starts at zero; ComputeBindPositions has to fill it where a test needs
// it.
void Influence(GL3D_MESH& mesh, size_t bone, uint32_t vertex, float weight)
{
    mesh.boneWeights[bone].influences.push_back({vertex, weight, {}});
}

// The size comes from vertexCount, so the mesh must have its vertices first.
void GiveDeformedArrays(GL3D_MESH& mesh)
{
    mesh.deformedPositions.assign(mesh.vertexCount, {});
    mesh.deformedNormals.assign(mesh.vertexCount, {});
}

TEST(Skinning, BindPositionsApplyTheNodeMatrixFirstThenTheBind)
{
    GL3D_MESH mesh;
    SetPositions(mesh, {{1, 0, 0}});
    mesh.nodeMatrix.SetScale(2, 2, 2);
    // (1,0,0) scaled by 2 is (2,0,0), and the bind then adds 5 to z. The opposite order would
    // scale the offset too and give (2,0,10).
    AddBone(mesh).bindMatrix.SetTranslation(0, 0, 5);
    Influence(mesh, 0, 0, 1.0f);
    Influence(mesh, 0, 3, 1.0f); // no such vertex: left alone
    mesh.ComputeBindPositions();
    ExpectVector(mesh.boneWeights[0].influences[0].position, {2, 0, 5}); // scaled, then moved
    ExpectVector(mesh.boneWeights[0].influences[1].position, {0, 0, 0});
    EXPECT_EQ(mesh.boneSpacePositions, 1u);
}

TEST(Skinning, TwoBoneVertexLiesOnTheLineBetweenItsBonePositions)
{
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}, {0, 0, 0}});
    mesh.normals = {{1, 0, 0}, {1, 0, 0}};
    // Vertex 1 is an extra vertex with vertex 0 as its source. It has no influences, so its result
    // can only come from that source.
    mesh.extraVertexCount = 1;
    mesh.extraSources = {0};
    GL3D_BONE& a = AddBone(mesh);
    a.positionKeys = {{0, {10, 0, 0}}};
    GL3D_BONE& b = AddBone(mesh);
    b.positionKeys = {{0, {0, 20, 0}}};
    b.rotationKeys = {{0, QUARTER_TURN_Z}};
    mesh.boneWeights[0].influences.push_back({0, 0.25f, {1, 1, 0}});
    mesh.boneWeights[1].influences.push_back({0, 0.75f, {2, 0, 0}});
    GiveDeformedArrays(mesh);
    mesh.UpdateSkin(100.0f);
    // Bone a moves (1,1,0) to (11,1,0). Bone b's animated matrix is the transposed rotation, which
    // turns x to -y: (2,0,0) goes to (0,-2,0), then up by 20 to (0,18,0).
    // 0.25 (11,1,0) + 0.75 (0,18,0) = (2.75, 13.75, 0).
    ExpectVector(mesh.deformedPositions[0], {2.75f, 13.75f, 0});
    // Normals: bone a keeps (1,0,0); bone b turns it to (0,-1,0); no renormalising.
    ExpectVector(mesh.deformedNormals[0], {0.25f, -0.75f, 0});
    ExpectVector(mesh.deformedPositions[1], mesh.deformedPositions[0], 0.0f);
    ExpectVector(mesh.deformedNormals[1], mesh.deformedNormals[0], 0.0f);
    // These pointers aim into the deformed vectors themselves, so reallocating those vectors later
    // would leave them dangling.
    EXPECT_EQ(mesh.currentPositions, mesh.deformedPositions.data());
    EXPECT_EQ(mesh.currentNormals, mesh.deformedNormals.data());
}

TEST(Skinning, NormalsGoThroughTheMeshRotationAndTheBindMatrix)
{
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}});
    mesh.normals = {{1, 0, 0}};
    mesh.rotation = QUARTER_TURN_Z;                   // (1,0,0) -> (0,1,0)
    AddBone(mesh).bindMatrix.SetTranslation(7, 7, 7); // translation never reaches normals
    mesh.boneWeights[0].influences.push_back({0, 1.0f, {}});
    GiveDeformedArrays(mesh);
    mesh.UpdateSkin(0.0f);
    ExpectVector(mesh.deformedNormals[0], {0, 1, 0});
}

TEST(Skinning, SkinnedBoundsUseHalfTheBoxDiagonal)
{
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    mesh.extraVertexCount = 1; // the extra vertex takes no part in the bounds
    mesh.extraSources = {0};
    AddBone(mesh);
    // Vertex 2 is the extra one. If it counted, the maximum would be (50,50,50) instead of
    // (3,2,2).
    mesh.boneWeights[0].influences = {{0, 1.0f, {-1, 0, 0}}, {1, 1.0f, {3, 2, 2}}, {2, 1.0f, {50, 50, 50}}};
    GiveDeformedArrays(mesh);
    mesh.UpdateSkin(0.0f);
    ExpectVector(mesh.localBounds.minimum, {-1, 0, 0});
    ExpectVector(mesh.localBounds.maximum, {3, 2, 2});
    ExpectVector(mesh.localBounds.centre, {1, 1, 1});
    EXPECT_NEAR(mesh.localBounds.radius, std::sqrt(6.0f), 1e-5f); // |(4,2,2)| / 2 = sqrt(24) / 2
}

TEST(Skinning, InfluencesOfMissingVerticesAndMissingArraysAreSkipped)
{
    GL3D_MESH mesh;
    SetPositions(mesh, {{0, 0, 0}});
    AddBone(mesh);
    Influence(mesh, 0, 5, 1.0f);
    mesh.UpdateSkin(0.0f); // no deformed arrays yet: nothing happens
    // Without deformed arrays the mesh keeps showing its undeformed positions.
    EXPECT_EQ(mesh.currentPositions, mesh.positions.data());
    GiveDeformedArrays(mesh);
    mesh.UpdateSkin(0.0f);
    ExpectVector(mesh.deformedPositions[0], {0, 0, 0});
}

struct BoneCase
{
    const char* what;
    uint32_t ticks;
    CVector3 position;
};

TEST(BoneKeys, PositionsInterpolateLinearlyAndHoldOutsideTheKeys)
{
    GL3D_BONE bone;
    // The keys are unevenly spaced, so the fraction depends on the segment: tick 125 is 25/100 of
    // the first and gives x 2.5, tick 300 is 100/200 of the second and gives y 10.
    bone.positionKeys = {{100, {0, 0, 0}}, {200, {10, 0, 0}}, {400, {10, 20, 0}}};
    const BoneCase cases[] = {
        {"before the first key: the first", 50, {0, 0, 0}}, {"at the first key", 100, {0, 0, 0}},
        {"a quarter of the way", 125, {2.5f, 0, 0}},        {"at a middle key", 200, {10, 0, 0}},
        {"in the second segment", 300, {10, 10, 0}},        {"after the last key", 999, {10, 20, 0}},
    };
    for (const BoneCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectVector(bone.PositionAt(c.ticks), c.position);
    }
    // A bone without position keys sits at the origin.
    EXPECT_EQ(GL3D_BONE{}.PositionAt(5), (CVector3{0, 0, 0}));
}

TEST(BoneKeys, RotationsHoldASegmentFromTickZeroAndTakeTheShortArc)
{
    GL3D_BONE bone;
    const CQuaternion halfTurn{0, 0, 0, 1};
    bone.rotationKeys = {{0, CQuaternion::Identity()}, {100, halfTurn}, {300, CQuaternion::Identity()}};
    // Tick 50 is halfway to the half turn, yet the first key comes back unblended because its
    // segment starts at tick 0. The segment from 100 to 300 is blended, as tick 200 shows below.
    EXPECT_EQ(bone.RotationAt(50), CQuaternion::Identity());
    EXPECT_EQ(bone.RotationAt(100), halfTurn);
    // From the half turn back to the identity: the dot product is 0, so at u = 0.5 both weights are
    // sin(pi/4) / sin(pi/2).
    const CQuaternion q = bone.RotationAt(200);
    EXPECT_NEAR(q.w, HALF_ROOT2, 1e-5f);
    EXPECT_NEAR(q.z, HALF_ROOT2, 1e-5f);
    // The next key on the far side of the sphere is negated first.
    bone.rotationKeys = {{10, CQuaternion::Identity()}, {20, CQuaternion{-HALF_ROOT2, 0, 0, -HALF_ROOT2}}};
    // At u = 0.9 the result is close to the second key, so without the negation both w and z would
    // come out negative.
    const CQuaternion near = bone.RotationAt(20 - 1);
    EXPECT_GT(near.w, 0.0f);
    EXPECT_GT(near.z, 0.0f);
    EXPECT_EQ(GL3D_BONE{}.RotationAt(5), CQuaternion::Identity());
}

TEST(BoneKeys, AnimatedMatrixIsTheTransposedRotationWithThePosition)
{
    GL3D_BONE bone;
    bone.rotationKeys = {{0, QUARTER_TURN_Z}};
    bone.positionKeys = {{0, {1, 2, 3}}};
    bone.Evaluate(0);
    // The untransposed rotation would take x to +y. The position is not rotated and arrives as it
    // was keyed.
    ExpectVector(bone.animatedMatrix.TransformVector({1, 0, 0}), {0, -1, 0});
    ExpectVector(bone.animatedMatrix.TransformPoint({0, 0, 0}), {1, 2, 3});
}
} // namespace

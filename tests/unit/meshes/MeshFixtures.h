// Small hand-made meshes shared by the mesh tests.
#pragma once
#include "GL3D/Mesh.h"

#include <gtest/gtest.h>
#include <initializer_list>

// currentPositions points into the storage of positions, so growing that vector afterwards can
// leave it dangling. Call this again to replace the points.
inline void SetPositions(GL3D_MESH& mesh, std::initializer_list<CVector3> points)
{
    mesh.positions.assign(points);
    mesh.vertexCount = static_cast<uint32_t>(mesh.positions.size());
    mesh.currentPositions = mesh.positions.data();
}

// The indices are not checked. A test that adds faces directly must update faceCount itself.
inline void SetFaces(GL3D_MESH& mesh, std::initializer_list<GL3D_FACE> faces)
{
    mesh.faces.assign(faces);
    mesh.faceCount = static_cast<uint32_t>(mesh.faces.size());
}

inline void ExpectVector(const CVector3& actual, const CVector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

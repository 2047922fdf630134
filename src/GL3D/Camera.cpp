/*
 * Turns a camera's lens and placement into a projection and a view matrix, and tests spheres
 * against the view volume. The builders use the fields as they stand, so they must run again after
 * a field changes. The sphere test needs neither matrix, just the lens fields and a centre already
 * in eye space.
 */
#include "GL3D/Camera.h"

#include <cmath>

void GL3D_CAMERA::SetName(const char* newName)
{
    name = newName ? newName : "";
}

void GL3D_CAMERA::BuildProjection()
{
    const float half = fov * 0.5f;
    const float c = std::cos(half) / std::sin(half);
    // Near and far on one plane leave no depth range; keep the matrix finite.
    const float depth = farPlane - nearPlane;
    // With the default planes 10 and 10000, q is about 1.001.
    const float q = depth != 0.0f ? farPlane / depth : 1.0f;
    projectionMatrix = CMatrix4();
    projectionMatrix[0] = c;
    projectionMatrix[5] = c * aspect;
    projectionMatrix[10] = q;
    projectionMatrix[11] = 1.0f;
    projectionMatrix[14] = -q * nearPlane;
}

void GL3D_CAMERA::BuildView()
{
    viewMatrix.SetLookAt(target, position, roll);
}

int GL3D_CAMERA::SphereVisible(const CVector3& p, float r)
{
    // The aspect is cached too: a camera whose aspect changes must not keep stale vertical planes.
    if (fov != cachedFov || aspect != cachedAspect)
    {
        cachedFov = fov;
        cachedAspect = aspect;
        const float t = std::tan(fov * 0.5f);
        a = 1.0f / t;
        b = 1.0f / (t * aspect);
        sideFactorX = 1.0f / std::sqrt(a * a + 1.0f);
        sideFactorY = 1.0f / std::sqrt(b * b + 1.0f);
    }
    if (p.z + r < nearPlane || p.z - r > farPlane)
    {
        return 0;
    }
    const float x = a * p.x;
    const float y = b * p.y;
    // The gap along z, times the side factor, is the true distance from the centre to the slanted
    // plane, so it compares directly with r.
    if (x < -p.z && std::fabs((-p.z - x) * sideFactorX) > r)
    {
        return 0;
    }
    if (x > p.z && std::fabs((p.z - x) * sideFactorX) > r)
    {
        return 0;
    }
    if (y > p.z && std::fabs((p.z - y) * sideFactorY) > r)
    {
        return 0;
    }
    if (y < -p.z && std::fabs((-p.z - y) * sideFactorY) > r)
    {
        return 0;
    }
    return 1;
}

/*
 * Tests a point against the camera's cone of view first and then, only if it is inside, against
 * the occluders one by one.
 */
#include "CameraView.h"

#include <cmath>

namespace stage
{
namespace
{
gl3dw::Vec3 Minus(gl3dw::Vec3 a, gl3dw::Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Length(gl3dw::Vec3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

bool CameraSees(const gl3dw::Camera& camera, const gl3dw::Vec3& point, const std::vector<Triangle>& occluders)
{
    const gl3dw::Vec3 view = Minus(camera.target, camera.position), toPoint = Minus(point, camera.position);
    const float viewLength = Length(view), pointLength = Length(toPoint);
    // A camera standing on its target or on the point has no angle to measure, and the division
    // below would be by zero.
    if (viewLength <= 0 || pointLength <= 0)
        return false;
    const float cosine =
        (view.x * toPoint.x + view.y * toPoint.y + view.z * toPoint.z) / (viewLength * pointLength);
    // The cosine falls as the angle grows, so a smaller one is outside; fov is in radians.
    if (cosine < std::cos(camera.fov * 0.5f))
        return false;
    for (const Triangle& triangle : occluders)
        if (SegmentHits(camera.position, point, triangle))
            return false;
    return true;
}
} // namespace stage

// A scene camera: position, target, roll, horizontal field of view, aspect and near and far distances,
// turned into a projection and a view matrix every frame. Eye space looks along +z with depth 0 at the
// near distance and 1 at the far one. The sphere test caches its plane factors per field of view (and
// aspect), so an animated field of view simply costs a recomputation.
#pragma once

#include "OpenGL/Matrix4.h"
#include "OpenGL/Vector3.h"

#include <string>

class GL3D_CAMERA
{
public:
    GL3D_CAMERA() = default;

    // Copies the name; a null or empty name leaves the camera without one.
    void SetName(const char* newName);
    const char* GetName() const { return name.empty() ? nullptr : name.c_str(); }

    void BuildProjection();
    void BuildView();
    // 1 when a sphere (centre in eye space) may be visible, 0 when it is certainly outside. Lenient
    // above and below the view: the vertical planes are wider than the projection's.
    int SphereVisible(const CVector3& centre, float radius);

    std::string name;
    CVector3 position;
    CVector3 target;
    float fov = 0.7853982f; // full horizontal angle, radians
    float roll = 0.0f;
    CMatrix4 viewMatrix;
    CMatrix4 projectionMatrix;
    float aspect = 1.3333f;
    float nearPlane = 10.0f;
    float farPlane = 10000.0f;
    float sideFactorX = 0.0f;
    float sideFactorY = 0.0f;
    float cachedFov = -1.0f;
    float cachedAspect = 0.0f;
    float a = 1.0f; // 1/tan(fov/2)
    float b = 1.0f; // 1/(tan(fov/2) * aspect)
};

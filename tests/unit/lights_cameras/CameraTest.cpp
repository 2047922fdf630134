#include "GL3D/Camera.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
constexpr float PI = std::numbers::pi_v<float>;

struct Clip
{
    float x, y, z, w;
};

// Row-vector transform of (p, 1), the convention the matrix is handed to OpenGL in.
Clip Project(const CMatrix4& m, const CVector3& p)
{
    float out[4];
    for (int j = 0; j < 4; ++j)
    {
        out[j] = p.x * m[j] + p.y * m[4 + j] + p.z * m[8 + j] + m[12 + j];
    }
    return {out[0], out[1], out[2], out[3]};
}
} // namespace

TEST(Camera, Defaults)
{
    GL3D_CAMERA camera;
    EXPECT_EQ(camera.GetName(), nullptr);
    EXPECT_FLOAT_EQ(camera.fov, PI / 4);
    EXPECT_FLOAT_EQ(camera.aspect, 1.3333f);
    EXPECT_EQ(camera.nearPlane, 10.0f);
    EXPECT_EQ(camera.farPlane, 10000.0f);
    EXPECT_EQ(camera.cachedFov, -1.0f);
    EXPECT_EQ(camera.viewMatrix, CMatrix4());
    camera.SetName("Camera01");
    EXPECT_STREQ(camera.GetName(), "Camera01");
    camera.SetName("");
    EXPECT_EQ(camera.GetName(), nullptr);
    camera.SetName(nullptr);
    EXPECT_EQ(camera.GetName(), nullptr);
}

TEST(Camera, ProjectionMapsNearAndFarToDepthZeroAndOne)
{
    GL3D_CAMERA camera;
    camera.fov = PI / 2;
    camera.BuildProjection();
    const CMatrix4& m = camera.projectionMatrix;
    EXPECT_NEAR(m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(m[5], 1.3333f, 1e-5f);
    EXPECT_EQ(m[11], 1.0f);
    EXPECT_EQ(m[15], 0.0f);
    EXPECT_EQ(m[1], 0.0f);

    const Clip atNear = Project(m, {0, 0, 10});
    const Clip atFar = Project(m, {0, 0, 10000});
    EXPECT_NEAR(atNear.z / atNear.w, 0.0f, 1e-6f);
    EXPECT_NEAR(atFar.z / atFar.w, 1.0f, 1e-6f);
    // The field of view is horizontal: at 45 degrees off axis x reaches the edge of the view.
    const Clip edge = Project(m, {100, 0, 100});
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-6f);
    // Vertically the half-angle has tangent 1/aspect.
    const Clip top = Project(m, {0, 75, 100});
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4f);
}

TEST(Camera, ViewLooksFromThePositionAtTheTarget)
{
    GL3D_CAMERA camera;
    camera.target = {0, 0, 1};
    camera.BuildView();
    EXPECT_EQ(camera.viewMatrix, CMatrix4::Identity());

    camera.position = {10, 5, -3};
    camera.target = {10, -7, 2}; // 13 units away
    camera.BuildView();
    const CVector3 t = camera.viewMatrix.TransformPoint(camera.target);
    EXPECT_NEAR(t.x, 0.0f, 1e-4f);
    EXPECT_NEAR(t.y, 0.0f, 1e-4f);
    EXPECT_NEAR(t.z, 13.0f, 1e-4f);
}

TEST(Camera, SphereTestAtNearAndFar)
{
    struct Case
    {
        float z, r;
        int want;
    };
    const Case cases[] = {
        {5.0f, 4.0f, 0},     {5.0f, 6.0f, 1},     // near 10
        {10005.0f, 4.0f, 0}, {10005.0f, 5.0f, 1}, // far 10000: only strictly beyond rejects
        {-20.0f, 5.0f, 0},                        // behind the camera
        {500.0f, 1.0f, 1},
    };
    GL3D_CAMERA camera;
    for (const Case& c : cases)
    {
        EXPECT_EQ(camera.SphereVisible({0, 0, c.z}, c.r), c.want) << "z " << c.z << " r " << c.r;
    }
}

TEST(Camera, SphereTestAgainstTheSidePlanes)
{
    GL3D_CAMERA camera;
    camera.fov = PI / 2; // a = 1, b = 0.75 with aspect 1.3333
    camera.aspect = 4.0f / 3.0f;
    struct Case
    {
        CVector3 p;
        float r;
        int want;
    };
    // Distance to the plane x = z for (200, 0, 100) is 100/sqrt(2) = 70.7; for y: b*y = 112.5 against
    // z = 100 gives 12.5 * 0.8 = 10 with side factor 1/sqrt(0.5625 + 1) = 0.8.
    const Case cases[] = {
        {{200, 0, 100}, 70.0f, 0},  {{200, 0, 100}, 71.0f, 1},  {{-200, 0, 100}, 70.0f, 0},
        {{-200, 0, 100}, 71.0f, 1}, {{0, 150, 100}, 9.0f, 0},   {{0, 150, 100}, 11.0f, 1},
        {{0, -150, 100}, 9.0f, 0},  {{0, -150, 100}, 11.0f, 1}, {{90, 120, 100}, 1.0f, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(camera.SphereVisible(c.p, c.r), c.want) << c.p.x << "," << c.p.y << " r " << c.r;
    }
    EXPECT_EQ(camera.cachedFov, camera.fov);
}

TEST(Camera, SphereTestFollowsAnAnimatedFieldOfView)
{
    GL3D_CAMERA camera;
    camera.fov = PI / 2;
    const CVector3 offAxis(80, 0, 100);
    EXPECT_EQ(camera.SphereVisible(offAxis, 1.0f), 1);
    camera.fov = PI / 4; // the plane moves to x = 0.414 z
    EXPECT_EQ(camera.SphereVisible(offAxis, 1.0f), 0);
    // A changed aspect moves the vertical planes as well.
    camera.fov = PI / 2;
    camera.aspect = 1.0f;
    EXPECT_EQ(camera.SphereVisible({0, 130, 100}, 1.0f), 0);
    camera.aspect = 2.0f; // b halves, the plane widens to y = 2z
    EXPECT_EQ(camera.SphereVisible({0, 130, 100}, 1.0f), 1);
}

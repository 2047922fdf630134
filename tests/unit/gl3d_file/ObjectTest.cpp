/*
 * Loads cameras and lights written by the gl3dw writer and compares their fields with the input.
 * Camera values must come through unchanged, whereas a light's flag byte is split into separate
 * fields and decides whether spot data is read. Light distances are turned into attenuation
 * factors on loading.
 */
#include "FileTestSupport.h"

#include "GL3D/Camera.h"
#include "GL3D/Light.h"

#include <gtest/gtest.h>

TEST(GL3DFileObjects, CameraRoundTrips)
{
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Camera& c = file.AddCamera("Cam01");
    c.position = {1, 2, 3};
    c.target = {4, 5, 6};
    c.fov = 0.75f;
    c.nearClip = 2.5f;
    c.farClip = 5000;
    c.roll = -0.5f;
    file.AddCamera("Cam02");
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->Cameras().size(), 2u);
    const GL3D_CAMERA& camera = *scene->Cameras()[0];
    EXPECT_EQ(scene->FindObject("Cam01", GL3DTYPE_CAMERA), &camera);
    EXPECT_EQ(camera.position, CVector3(1, 2, 3));
    EXPECT_EQ(camera.target, CVector3(4, 5, 6));
    // Exact comparison is right for these fields, since they are copied and not calculated.
    EXPECT_EQ(camera.fov, 0.75f);
    EXPECT_EQ(camera.nearPlane, 2.5f);
    EXPECT_EQ(camera.farPlane, 5000.0f);
    EXPECT_EQ(camera.roll, -0.5f);
    EXPECT_EQ(scene->Cameras()[1]->name, "Cam02");
}

TEST(GL3DFileObjects, LightFlagsChooseKindStateAndSpotRecord)
{
    struct Case
    {
        uint8_t flags;
        uint32_t type, on, second, shadow;
    };
    // Bit 0x01 switches the light on, 0x02 sets the second flag, 0x08 makes it a spot and 0x10
    // turns on shadows. For example, 0x18 is 0x10 + 0x08: a spot with shadows that is off, while
    // 0x12 is an omni light with shadows and the second flag.
    const Case cases[] = {
        {0x01, GL3D_LIGHT_OMNI, 1, 0, 0}, {0x09, GL3D_LIGHT_SPOT, 1, 0, 0}, {0x00, GL3D_LIGHT_OMNI, 0, 0, 0},
        {0x12, GL3D_LIGHT_OMNI, 0, 1, 1}, {0x18, GL3D_LIGHT_SPOT, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        gl3dw::Scene file = SceneWithMaterial();
        gl3dw::Light& l = file.AddLight("L");
        l.flags = c.flags;
        l.position = {1, 2, 3};
        l.colour = {0.5f, 0.25f, 1};
        l.multiplier = 2;
        // Target, hotspot and falloff are set for omni lights too, but must not show up in the
        // loaded light unless the spot bit is set.
        l.target = {7, 8, 9};
        l.hotspot = 20;
        l.falloff = 40;
        file.AddCamera("After"); // read from where the light record ends
        const auto scene = LoadScene(file);
        ASSERT_TRUE(scene) << int(c.flags) << ": " << OnlyError(log);
        ASSERT_EQ(scene->Lights().size(), 1u);
        const GL3D_LIGHT& light = *scene->Lights()[0];
        const bool spot = c.flags & 8;
        EXPECT_EQ(light.type, c.type) << int(c.flags);
        EXPECT_EQ(light.on, c.on) << int(c.flags);
        EXPECT_EQ(light.secondFlag, c.second) << int(c.flags);
        EXPECT_EQ(light.shadowOn, c.shadow) << int(c.flags);
        EXPECT_EQ(light.position, CVector3(1, 2, 3)) << int(c.flags);
        EXPECT_EQ(light.colour[0], 0.5f);
        EXPECT_EQ(light.colour[1], 0.25f);
        EXPECT_EQ(light.colour[2], 1.0f);
        // The file colour has three components; the reader supplies the fourth as 1.
        EXPECT_EQ(light.colour[3], 1.0f);
        EXPECT_EQ(light.multiplier, 2.0f);
        EXPECT_EQ(light.target, spot ? CVector3(7, 8, 9) : CVector3()) << int(c.flags);
        EXPECT_EQ(light.hotspot, spot ? 20.0f : 0.0f) << int(c.flags);
        EXPECT_EQ(light.falloff, spot ? 40.0f : 0.0f) << int(c.flags);
        ASSERT_EQ(scene->Cameras().size(), 1u);
        EXPECT_EQ(scene->Cameras()[0]->name, "After");
    }
}

TEST(GL3DFileObjects, AttenuationIsTheInverseDistanceAndZeroForDistanceZero)
{
    gl3dw::Scene file = SceneWithMaterial();
    gl3dw::Light& a = file.AddLight("A");
    // The factor is one over the distance: 1 / 4 = 0.25, and for light B 1 / 0.5 = 2. A distance
    // of zero must give 0, not the infinity that a plain division would produce.
    a.linearDistance = 4;
    a.quadraticDistance = 0;
    gl3dw::Light& b = file.AddLight("B");
    b.linearDistance = 0;
    b.quadraticDistance = 0.5f;
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->Lights().size(), 2u);
    EXPECT_EQ(scene->Lights()[0]->linearAttenuation, 0.25f);
    EXPECT_EQ(scene->Lights()[0]->quadraticAttenuation, 0.0f);
    EXPECT_EQ(scene->Lights()[1]->linearAttenuation, 0.0f);
    EXPECT_EQ(scene->Lights()[1]->quadraticAttenuation, 2.0f);
    // The distance itself is kept beside its inverse.
    EXPECT_EQ(scene->Lights()[1]->quadraticAttenuationDistance, 0.5f);
}

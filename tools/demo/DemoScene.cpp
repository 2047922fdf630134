#include "DemoScene.h"

#include "SceneGeometry.h"
#include "SceneTracks.h"

#include <cmath>
#include <cstdio>

namespace demo
{
namespace
{
using gl3dw::NodeKind;
using gl3dw::Vec3;

constexpr int kTicksPerSecond = 4800;
constexpr int kLoopTicks = 40 * kTicksPerSecond; // the whole animation loops every 40 seconds
constexpr float kPi = 3.14159265f;

// Material numbers: the order in which they are added.
enum Material : uint8_t
{
    kFloor,
    kBackdrop,
    kFrame,
    kSlide,
    kSlideFade,
    kBox,
    kHub,
    kGlow
};

uint16_t g_nextId = 0;

gl3dw::Material& AddTexturedMaterial(gl3dw::Scene& scene, const char* name, const char* texture)
{
    gl3dw::Material& m = scene.AddMaterial(name);
    m.diffuse = {1, 1, 1};
    m.diffuseMap = texture;
    return m;
}

void AddMaterials(gl3dw::Scene& scene)
{
    AddTexturedMaterial(scene, "floor", "floor.jpg");
    AddTexturedMaterial(scene, "backdrop", "sky.jpg");
    AddTexturedMaterial(scene, "screen_frame", "frame.tga");
    AddTexturedMaterial(scene, "slideshow", "frame.tga");
    AddTexturedMaterial(scene, "slideshow_fade", "frame.tga");
    AddTexturedMaterial(scene, "equalizer", "box.tga");
    gl3dw::Material& hub = scene.AddMaterial("hub");
    hub.diffuse = {0.55f, 0.65f, 0.9f};
    gl3dw::Material& glow = AddTexturedMaterial(scene, "glow", "box.tga");
    glow.transparencyType = 2; // additive
    glow.transparency = 0.25f;
    glow.flags = 1; // two-sided
}

void AddStage(gl3dw::Scene& scene)
{
    gl3dw::Mesh& floor = scene.AddMesh("Floor");
    MakeQuadXZ(floor, 2400, 2400, 12, kFloor);
    Place(floor, {0, 0, 200});

    gl3dw::Mesh& backdrop = scene.AddMesh("Backdrop");
    MakeQuadXY(backdrop, 3200, 1600, 1, kBackdrop);
    Place(backdrop, {0, 600, 1300});

    gl3dw::Mesh& frame = scene.AddMesh("ScreenFrame");
    MakeBox(frame, {-176, -136, 0}, {176, 136, 8}, kFrame);
    Place(frame, {0, 200, 204});

    // The picture and, half a unit in front of it, the surface the next picture fades in on.
    gl3dw::Mesh& slide = scene.AddMesh("SlideShow");
    MakeQuadXY(slide, 320, 240, 1, kSlide);
    Place(slide, {0, 200, 202});
    gl3dw::Mesh& fade = scene.AddMesh("SlideShowFade");
    MakeQuadXY(fade, 320, 240, 1, kSlideFade);
    Place(fade, {0, 200, 201.5f});
}

// 48 boxes in a shallow arc in front of the screen. Each stands on y = 0 so that scaling its height
// makes it grow upwards.
void AddEqualizer(gl3dw::Scene& scene)
{
    for (int i = 0; i < 48; ++i)
    {
        char name[24]; // room for any int, so the compiler can prove no cut
        std::snprintf(name, sizeof name, "Box%02d", i + 1);
        gl3dw::Mesh& box = scene.AddMesh(name);
        MakeBox(box, {-4.5f, 0, -4.5f}, {4.5f, 5, 4.5f}, kBox);
        ColourByHeight(box, {40, 60, 200}, {255, 170, 40});
        const float x = -282.0f + 12.0f * i;
        Place(box, {x, 0, 70.0f + x * x * 0.0004f});
    }
}

gl3dw::Node& AddNode(gl3dw::Scene& scene, NodeKind kind, const char* name, uint16_t parent = 0xFFFF)
{
    return scene.animations.back().nodes.emplace_back(
        gl3dw::Node{kind, true, g_nextId++, parent, name, {}, std::nullopt, {}});
}

// A spinning hub above the screen carries four orbiters; the first carries a moon bobbing above it.
void AddHierarchy(gl3dw::Scene& scene)
{
    gl3dw::Mesh& hub = scene.AddMesh("Hub");
    MakeOctahedron(hub, 18, kHub);
    Place(hub, {0, 390, 200});
    gl3dw::Node& hubNode = AddNode(scene, NodeKind::Mesh, "Hub");
    hubNode.tracks = {ConstantVectorTrack("POST", {0, 390, 200}), SpinTrack({0, 1, 0}, 2, kLoopTicks / 2)};
    const uint16_t hubId = hubNode.objectId;

    const Vec3 offsets[4] = {{110, 0, 0}, {0, 0, 110}, {-110, 0, 0}, {0, 0, -110}};
    uint16_t firstOrbiter = 0;
    for (int i = 0; i < 4; ++i)
    {
        char name[24];
        std::snprintf(name, sizeof name, "Orbiter%02d", i + 1);
        gl3dw::Mesh& orbiter = scene.AddMesh(name);
        MakeOctahedron(orbiter, 14, kGlow);
        Place(orbiter, offsets[i]);
        gl3dw::Node& node = AddNode(scene, NodeKind::Mesh, name, hubId);
        node.tracks = {ConstantVectorTrack("POST", offsets[i]), SpinTrack({1, 0, 0}, 4, kLoopTicks / 4)};
        if (i == 1)
            node.tracks.push_back(LoopedVectorTrack("SCLT", {{1, 1, 1}, {1.8f, 1.8f, 1.8f}}, kLoopTicks / 8));
        if (i == 2)
            node.tracks.push_back(LoopedFloatTrack("VIST", {1.0f, 0.2f}, kLoopTicks / 8));
        if (i == 0)
            firstOrbiter = node.objectId;
    }

    gl3dw::Mesh& moon = scene.AddMesh("Moon");
    MakeOctahedron(moon, 6, kHub);
    Place(moon, {0, 34, 0});
    AddNode(scene, NodeKind::Mesh, "Moon", firstOrbiter).tracks = {
        LoopedVectorTrack("POST", {{0, 30, 0}, {0, 48, 0}}, kLoopTicks / 10)};
}

struct CameraPath
{
    const char* name;
    std::vector<Vec3> path;
    Vec3 target;
    float fov;
};

std::vector<Vec3> Circle(Vec3 centre, float radius, float height, int points)
{
    std::vector<Vec3> out;
    for (int k = 0; k < points; ++k)
    {
        const float a = 2 * kPi * k / points;
        out.push_back({centre.x + radius * std::sin(a), height, centre.z - radius * std::cos(a)});
    }
    return out;
}

void AddCameras(gl3dw::Scene& scene)
{
    const CameraPath cameras[] = {
        {"Camera01",
         {{0, 150, -560}, {90, 165, -520}, {0, 185, -480}, {-90, 165, -520}},
         {0, 140, 150},
         1.05f},
        {"Camera02", {{-420, 45, -140}, {-300, 80, -240}, {-380, 60, -60}}, {0, 50, 80}, 1.1f},
        {"Camera03", Circle({0, 0, 150}, 560, 300, 8), {0, 140, 150}, 1.0f},
        {"Camera04", {{330, 25, -10}, {220, 55, -70}, {300, 90, 20}}, {-40, 20, 70}, 1.2f},
    };
    for (const CameraPath& c : cameras)
    {
        gl3dw::Camera& camera = scene.AddCamera(c.name);
        camera.position = c.path.front();
        camera.target = c.target;
        camera.fov = c.fov;
        camera.nearClip = 10;
        camera.farClip = 6000;
        AddNode(scene, NodeKind::Camera, c.name).tracks = {LoopedVectorTrack("POST", c.path, kLoopTicks)};
        AddNode(scene, NodeKind::CameraTarget, c.name).tracks = {ConstantVectorTrack("POST", c.target)};
    }
}

void AddLight(gl3dw::Scene& scene)
{
    gl3dw::Light& light = scene.AddLight("Light01");
    light.position = {0, 600, -300};
    light.colour = {1, 0.95f, 0.9f};
    AddNode(scene, NodeKind::OmniLight, "Light01").tracks = {ConstantVectorTrack("POST", light.position)};
}
} // namespace

gl3dw::Scene BuildDemoScene()
{
    g_nextId = 0;
    gl3dw::Scene scene;
    scene.environment = gl3dw::Environment{{}, {0.2f, 0.2f, 0.25f}};
    gl3dw::Animation& animation = scene.AddAnimation();
    animation.start = 0;
    animation.end = kLoopTicks;
    AddMaterials(scene);
    AddStage(scene);
    AddEqualizer(scene);
    AddHierarchy(scene);
    AddCameras(scene);
    AddLight(scene);
    return scene;
}
} // namespace demo

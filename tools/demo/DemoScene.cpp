/*
 * Builds the complete demo scene in memory: the standard stage with its own cameras and loop
 * length, plus a small hierarchy of moving octahedra. Materials are created first, because the
 * meshes added after them take their indices. The layout is shared by most of the stage calls, and
 * one loop length serves both it and the scene's animation, so the two end together.
 */
#include "DemoScene.h"

#include "stage/SceneGeometry.h"
#include "stage/SceneTracks.h"
#include "stage/StageScene.h"

#include <cmath>
#include <cstdio>

namespace demo
{
namespace
{
using gl3dw::NodeKind;
using gl3dw::Vec3;
using stage::ConstantVectorTrack;
using stage::LoopedFloatTrack;
using stage::LoopedVectorTrack;
using stage::MakeOctahedron;
using stage::Place;
using stage::SpinTrack;

constexpr int TICKS_PER_SECOND = 4800;
// This is 192000 ticks. AddHierarchy divides it by 2, 4, 8 and 10, which all come out whole;
// another length should keep these divisions exact.
constexpr int LOOP_TICKS = 40 * TICKS_PER_SECOND; // the whole animation loops every 40 seconds
constexpr float PI = 3.14159265f;

// The returned id is what a child node passes as its `parent`, so a parent has to be added before
// its children. The hub relies on the default parent value.
uint16_t AddNode(gl3dw::Scene& scene, NodeKind kind, const char* name, std::vector<gl3dw::Track> tracks,
                 uint16_t parent = 0xFFFF)
{
    gl3dw::Node& node = scene.AddNode(kind, name, stage::NextNodeId(scene), parent);
    node.tracks = std::move(tracks);
    return node.objectId;
}

// A spinning hub above the screen carries four orbiters; the first carries a moon bobbing above it.
void AddHierarchy(gl3dw::Scene& scene, uint8_t hubMaterial, uint8_t glowMaterial)
{
    gl3dw::Mesh& hub = scene.AddMesh("Hub");
    MakeOctahedron(hub, 18, hubMaterial);
    Place(hub, {0, 390, 200});
    const uint16_t hubId =
        AddNode(scene, NodeKind::Mesh, "Hub",
                {ConstantVectorTrack("POST", {0, 390, 200}), SpinTrack({0, 1, 0}, 2, LOOP_TICKS / 2)});

    // Offsets from the hub, which is the orbiters' parent node; the hub's own position is not
    // added in.
    const Vec3 offsets[4] = {{110, 0, 0}, {0, 0, 110}, {-110, 0, 0}, {0, 0, -110}};
    uint16_t firstOrbiter = 0;
    for (int i = 0; i < 4; ++i)
    {
        char name[24];
        std::snprintf(name, sizeof name, "Orbiter%02d", i + 1);
        gl3dw::Mesh& orbiter = scene.AddMesh(name);
        MakeOctahedron(orbiter, 14, glowMaterial);
        Place(orbiter, offsets[i]);
        std::vector<gl3dw::Track> tracks = {ConstantVectorTrack("POST", offsets[i]),
                                            SpinTrack({1, 0, 0}, 4, LOOP_TICKS / 4)};
        // Two orbiters get a third track: the second one's SCLT values run between 1 and 1.8, the
        // third one's VIST values between 1 and 0.2.
        if (i == 1)
            tracks.push_back(LoopedVectorTrack("SCLT", {{1, 1, 1}, {1.8f, 1.8f, 1.8f}}, LOOP_TICKS / 8));
        if (i == 2)
            tracks.push_back(LoopedFloatTrack("VIST", {1.0f, 0.2f}, LOOP_TICKS / 8));
        const uint16_t id = AddNode(scene, NodeKind::Mesh, name, std::move(tracks), hubId);
        // Kept past the loop because the moon is attached to this orbiter.
        if (i == 0)
            firstOrbiter = id;
    }

    gl3dw::Mesh& moon = scene.AddMesh("Moon");
    MakeOctahedron(moon, 6, hubMaterial);
    Place(moon, {0, 34, 0});
    AddNode(scene, NodeKind::Mesh, "Moon",
            {LoopedVectorTrack("POST", {{0, 30, 0}, {0, 48, 0}}, LOOP_TICKS / 10)}, firstOrbiter);
}

// The points start on the -z side of the centre and move towards +x. `height` is used as it stands
// in place of centre.y. For Camera03 (centre z 150, radius 560, 8 points) point 0 is (0, 300,
// -410) and point 2 is about (560, 300, 150). The list stops one step short of the full turn, so
// the first point is not repeated.
std::vector<Vec3> Circle(Vec3 centre, float radius, float height, int points)
{
    std::vector<Vec3> out;
    for (int k = 0; k < points; ++k)
    {
        const float a = 2 * PI * k / points;
        out.push_back({centre.x + radius * std::sin(a), height, centre.z - radius * std::cos(a)});
    }
    return out;
}

// The demo's own camera work: a slow dolly in front of the screen, two low views along the equalizer
// and an orbit round the whole stage.
std::vector<stage::CameraPath> DemoCameras()
{
    return {
        {"Camera01",
         {{0, 150, -560}, {90, 165, -520}, {0, 185, -480}, {-90, 165, -520}},
         {0, 140, 150},
         1.05f},
        {"Camera02", {{-420, 45, -140}, {-300, 80, -240}, {-380, 60, -60}}, {0, 50, 80}, 1.1f},
        {"Camera03", Circle({0, 0, 150}, 560, 300, 8), {0, 140, 150}, 1.0f},
        {"Camera04", {{330, 25, -10}, {220, 55, -70}, {300, 90, 20}}, {-40, 20, 70}, 1.2f},
    };
}

stage::StageLayout DemoLayout()
{
    stage::StageLayout layout = stage::StandardLayout();
    layout.cameras = DemoCameras();
    layout.loopTicks = LOOP_TICKS;
    return layout;
}
} // namespace

gl3dw::Scene BuildDemoScene()
{
    const stage::StageLayout layout = DemoLayout();
    gl3dw::Scene scene;
    scene.environment = gl3dw::Environment{{}, {0.2f, 0.2f, 0.25f}};
    gl3dw::Animation& animation = scene.AddAnimation();
    animation.start = 0;
    animation.end = LOOP_TICKS;
    const stage::StageMaterials materials = stage::AddStageMaterials(scene);
    const uint8_t hubMaterial = stage::EnsureMaterial(scene, "hub", nullptr);
    // Reaches the material through the end of the last library, so it must come right after the
    // EnsureMaterial call for "hub"; once "glow" is added, the same expression means that one.
    scene.materialLibraries.back().back().diffuse = {0.55f, 0.65f, 0.9f};
    const uint8_t glowMaterial = stage::EnsureMaterial(scene, "glow", stage::BOX_TEXTURE);
    gl3dw::Material& glow = scene.materialLibraries.back().back();
    glow.transparencyType = 2; // additive
    glow.transparency = 0.25f;
    glow.flags = 1; // two-sided

    // Nearest first, so that the depth test skips the backdrop's pixels behind the screen (stage::
    // BuildStageScene says why in this order).
    stage::AddSlideSurface(scene, layout, materials.slide);
    stage::AddScreenFrame(scene, layout, materials.frame);
    stage::AddFloor(scene, layout, materials.floor);
    stage::AddEqualizer(scene, layout.boxes, materials.box);
    stage::AddBackdrop(scene, layout, materials.backdrop);
    stage::AddFadeMesh(scene, layout, materials.fade);
    AddHierarchy(scene, hubMaterial, glowMaterial);
    stage::AddCameras(scene, layout);
    stage::AddLight(scene, layout);
    return scene;
}
} // namespace demo

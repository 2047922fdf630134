// The show's stage in the GL3D writer's model. Every show needs of its scene: the slide surface
// "SlideShow" (material "slideshow") with the fade mesh "SlideShowFade" (material "slideshow_fade")
// just in front of it, the 48 equalizer boxes Box01..Box48 standing in a row before it, cameras that
// look at it, and a light; around them stand a floor, a sky box and a frame behind the surface. All
// sizes and places come from a layout made from where the surface stands, so the demo, "showtool new"
// and a stage added to a user's model are built by the same code. The surface faces -z: the cameras
// stand on its -z side and look along +z.
#pragma once
#include "gl3d_writer/Model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stage
{
using gl3dw::Vec3;

// The centre and size of the slide surface.
struct ScreenPlacement
{
    Vec3 centre;
    float width = 320;
    float height = 240;
};

struct CameraPath
{
    std::string name;
    std::vector<Vec3> path; // a closed loop, travelled once per animation loop
    Vec3 target;
    float fov = 1.0f;
};

struct EqualizerRow
{
    float centreX = 0, floorY = 0;
    float z = 0;         // of the row's middle
    float curve = 0;     // the row bends back by curve * dx * dx at dx from its middle
    float spacing = 12;  // between the boxes' centres
    float boxWidth = 9;  // and depth
    float boxHeight = 5; // at rest; the show stretches them upwards
};

struct StageLayout
{
    ScreenPlacement screen;
    float scale = 1; // of the stage: the surface's width / 320
    float floorY = 0;
    EqualizerRow boxes;
    std::vector<CameraPath> cameras;
    Vec3 light;
    float nearClip = 10, farClip = 6000;
    int loopTicks = 40 * 4800; // the cameras' loop: 40 seconds
};

// The standard stage around a surface: everything scaled with the surface's width, the boxes standing
// on floorY in front of it, four cameras framing it from the front, the left, above and the right.
StageLayout LayoutFor(const ScreenPlacement& screen, float floorY);

// The standard stage round a 320 x 240 surface standing 80 units above the floor.
StageLayout StandardLayout();

// Indices of the stage's materials in the scene's material list.
struct StageMaterials
{
    uint8_t floor = 0, backdrop = 0, frame = 0, slide = 0, fade = 0, box = 0;
};

// The textures the stage's materials name, as WriteSceneTextures paints them.
extern const char* const FLOOR_TEXTURE;
extern const char* const SKY_TEXTURE;
extern const char* const FRAME_TEXTURE;
extern const char* const BOX_TEXTURE;

// Index of the material of that name; when the scene has none, a white one with the texture (none for
// null) is added at the end of the last library.
uint8_t EnsureMaterial(gl3dw::Scene& scene, const std::string& name, const char* texture);
// Index of the material of that name; none when the scene has none.
std::optional<uint8_t> FindMaterial(const gl3dw::Scene& scene, const std::string& name);
StageMaterials AddStageMaterials(gl3dw::Scene& scene);

// The first keyframe id free in the scene's first animation.
uint16_t NextNodeId(const gl3dw::Scene& scene);

// The sky box's mesh: it surrounds the whole stage, its faces turned inwards, so that a camera turned
// any way sees sky, never the black behind.
extern const char* const SKY_MESH;

void AddFloor(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material);
// A backdrop behind the surface only (the demo's stage).
void AddBackdrop(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material);
// Lit by itself (its material glows), so that no light of the scene darkens the sky.
void AddSky(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material);
void AddScreenFrame(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material);
void AddSlideSurface(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material);
void AddFadeMesh(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material);
// The boxes Box01..Box48 whose names the scene does not hold yet; returns how many were added.
int AddEqualizer(gl3dw::Scene& scene, const EqualizerRow& row, uint8_t material);
// Each camera with a keyframe node on its loop and one for its target.
void AddCameras(gl3dw::Scene& scene, const StageLayout& layout);
void AddLight(gl3dw::Scene& scene, const StageLayout& layout);

// The whole standard stage in a new scene.
gl3dw::Scene BuildStageScene(const StageLayout& layout);
} // namespace stage

/*
 * Builds the show's stage from a StageLayout. LayoutFor derives the scale and places from the
 * slide surface, and the Add functions turn them into meshes, cameras and a light, so each can
 * also be used alone on an existing scene. Materials must exist before the meshes that use them,
 * since a mesh refers to its material by index. Cameras and the light also add nodes, whose ids
 * come from NextNodeId. BuildStageScene runs the steps in the order an empty scene needs.
 */
#include "StageScene.h"

#include "SceneGeometry.h"
#include "SceneTracks.h"
#include "show/SceneNames.h"

#include <algorithm>
#include <cstdio>

namespace stage
{
const char* const FLOOR_TEXTURE = "floor.jpg";
const char* const SKY_TEXTURE = "sky.jpg";
const char* const FRAME_TEXTURE = "frame.tga";
const char* const BOX_TEXTURE = "box.tga";
const char* const SKY_MESH = "Sky";

namespace
{
using gl3dw::NodeKind;

constexpr float BASE_WIDTH = 320; // the surface's width at scale 1

Vec3 Offset(Vec3 origin, float s, Vec3 d)
{
    return {origin.x + d.x * s, origin.y + d.y * s, origin.z + d.z * s};
}

// A camera of the standard set, in stage units relative to the surface's centre.
CameraPath Relative(const char* name, Vec3 centre, float s, const std::vector<Vec3>& path, Vec3 target,
                    float fov)
{
    CameraPath camera{name, {}, Offset(centre, s, target), fov};
    for (const Vec3& p : path)
        camera.path.push_back(Offset(centre, s, p));
    return camera;
}

std::vector<CameraPath> StandardCameras(Vec3 c, float s)
{
    // Offsets are from the surface's centre, in units of a 320-wide surface. With the centre at
    // (0, 200, 202) and s = 1, Camera01 starts at (0, 210, -458). Camera04 is Camera02 mirrored in
    // x, so change the two together.
    return {
        Relative("Camera01", c, s, {{0, 10, -660}, {70, 20, -620}, {0, 30, -580}, {-70, 20, -620}},
                 {0, -70, 0}, 0.95f),
        Relative("Camera02", c, s, {{-420, -60, -480}, {-330, -30, -560}, {-380, -80, -420}}, {-20, -40, 0},
                 1.0f),
        Relative("Camera03", c, s, {{-160, 260, -560}, {0, 300, -620}, {160, 260, -560}, {0, 230, -500}},
                 {0, -40, 0}, 0.95f),
        Relative("Camera04", c, s, {{420, -60, -480}, {330, -30, -560}, {380, -80, -420}}, {20, -40, 0},
                 1.0f),
    };
}

bool HasMesh(const gl3dw::Scene& scene, const std::string& name)
{
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const gl3dw::Mesh* mesh = std::get_if<gl3dw::Mesh>(&object); mesh && mesh->name == name)
                return true;
    return false;
}

// Callers here drop the returned reference and use the call for its effect: an animation exists
// before they add nodes.
gl3dw::Animation& FirstAnimation(gl3dw::Scene& scene)
{
    return scene.animations.empty() ? scene.AddAnimation() : scene.animations.front();
}
} // namespace

StageLayout LayoutFor(const ScreenPlacement& screen, float floorY)
{
    StageLayout layout;
    layout.screen = screen;
    // All distances below are multiplied by s, so a surface 640 wide gives s = 2 and a stage twice
    // as large. The loop length is a time and keeps its default.
    const float s = screen.width / BASE_WIDTH;
    const Vec3 c = screen.centre;
    layout.scale = s;
    layout.floorY = floorY;
    // The curve is divided by s because it multiplies a squared distance. At s = 1 the end boxes
    // stand 282 from the middle and bend back 282 * 282 * 0.0004, about 31.8; at s = 2 it is 564 *
    // 564 * 0.0002, about 63.6, twice as far.
    layout.boxes = {c.x, floorY, c.z - 132 * s, 0.0004f / s, 12 * s, 9 * s, 5 * s};
    layout.cameras = StandardCameras(c, s);
    layout.light = {c.x, floorY + 600 * s, c.z - 502 * s};
    layout.nearClip = 10 * s;
    layout.farClip = 6000 * s;
    return layout;
}

StageLayout StandardLayout()
{
    // At this centre the offsets land on round places: the boxes' row at z = 70 and the light at
    // (0, 600, -300).
    return LayoutFor({{0, 200, 202}, BASE_WIDTH, 240}, 0);
}

std::optional<uint8_t> FindMaterial(const gl3dw::Scene& scene, const std::string& name)
{
    // The index runs on through all libraries in order: after a first library of 3 materials, the
    // second material of the next one has index 4. EnsureMaterial and AddSky count the same way,
    // and they must stay in step. One byte holds the result, so 255 is the highest index it can
    // return.
    int index = 0;
    for (const auto& library : scene.materialLibraries)
        for (const gl3dw::Material& material : library)
        {
            if (material.name == name)
                return static_cast<uint8_t>(index);
            ++index;
        }
    return std::nullopt;
}

uint8_t EnsureMaterial(gl3dw::Scene& scene, const std::string& name, const char* texture)
{
    // A material already present is returned untouched, and the texture argument is then ignored.
    if (const std::optional<uint8_t> found = FindMaterial(scene, name))
        return *found;
    // The number of materials before the addition is the new one's index, as it goes at the end;
    // counting after AddMaterial would be one too high.
    int count = 0;
    for (const auto& library : scene.materialLibraries)
        count += int(library.size());
    gl3dw::Material& material = scene.AddMaterial(name);
    material.diffuse = {1, 1, 1};
    if (texture != nullptr)
        material.diffuseMap = texture;
    return static_cast<uint8_t>(count);
}

StageMaterials AddStageMaterials(gl3dw::Scene& scene)
{
    StageMaterials m;
    m.floor = EnsureMaterial(scene, "floor", FLOOR_TEXTURE);
    m.backdrop = EnsureMaterial(scene, "backdrop", SKY_TEXTURE);
    m.frame = EnsureMaterial(scene, "screen_frame", FRAME_TEXTURE);
    // The slide, fade and frame start with the same texture but are separate materials, so
    // changing the picture on one leaves the others alone.
    m.slide = EnsureMaterial(scene, SLIDE_MATERIAL, FRAME_TEXTURE);
    m.fade = EnsureMaterial(scene, FADE_MATERIAL, FRAME_TEXTURE);
    m.box = EnsureMaterial(scene, "equalizer", BOX_TEXTURE);
    return m;
}

uint16_t NextNodeId(const gl3dw::Scene& scene)
{
    int next = 0;
    // Takes one more than the highest id and does not fill gaps: ids 0, 1 and 5 give 6, and a
    // scene without nodes gives 0. Ask again after each added node, or two nodes would share an
    // id.
    if (!scene.animations.empty())
        for (const gl3dw::Node& node : scene.animations.front().nodes)
            next = std::max(next, node.objectId + 1);
    return static_cast<uint16_t>(next);
}

void AddFloor(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material)
{
    const float s = layout.scale;
    const Vec3 c = layout.screen.centre;
    gl3dw::Mesh& floor = scene.AddMesh("Floor");
    // Twelve repeats over 2400 units make each 200 wide; with eight tiles to the texture, a floor
    // tile measures 25 units at scale 1.
    MakeQuadXZ(floor, 2400 * s, 2400 * s, 12, material);
    Place(floor, {c.x, layout.floorY, c.z - 2 * s});
}

void AddBackdrop(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material)
{
    const float s = layout.scale;
    const Vec3 c = layout.screen.centre;
    gl3dw::Mesh& backdrop = scene.AddMesh("Backdrop");
    MakeQuadXY(backdrop, 3200 * s, 1600 * s, 1, material);
    Place(backdrop, {c.x, layout.floorY + 600 * s, c.z + 1098 * s});
}

// Inside the cameras' far plane from anywhere they travel, reaching under the floor's edges.
void AddSky(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material)
{
    const float s = layout.scale, half = 2000 * s;
    const Vec3 c = layout.screen.centre;
    gl3dw::Mesh& sky = scene.AddMesh(SKY_MESH);
    // The bottom lies 50 units below the floor, so the two never share a depth, and the walls
    // stand 2000 out, well past the floor's edge at 1200.
    MakeInwardBox(sky, {-half, -50 * s, -half}, {half, 2400 * s, half}, material);
    Place(sky, {c.x, layout.floorY, c.z});
    int index = 0;
    for (auto& library : scene.materialLibraries)
        for (gl3dw::Material& glowing : library)
            if (index++ == material)
                glowing.emission = {1, 1, 1};
}

void AddScreenFrame(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material)
{
    const float s = layout.scale;
    // A margin of 16 units on each side: a 320 x 240 surface gets a frame of 352 x 272. It starts
    // 2 units behind the surface, so their faces do not compete for the same depth.
    const float w = layout.screen.width * 0.5f + 16 * s, h = layout.screen.height * 0.5f + 16 * s;
    gl3dw::Mesh& frame = scene.AddMesh("ScreenFrame");
    MakeBox(frame, {-w, -h, 0}, {w, h, 8 * s}, material);
    Place(frame, Offset(layout.screen.centre, s, {0, 0, 2}));
}

void AddSlideSurface(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material)
{
    gl3dw::Mesh& slide = scene.AddMesh("SlideShow");
    MakeQuadXY(slide, layout.screen.width, layout.screen.height, 1, material);
    Place(slide, layout.screen.centre);
}

// Half a stage unit in front of the surface: the next picture fades in on it.
void AddFadeMesh(gl3dw::Scene& scene, const StageLayout& layout, uint8_t material)
{
    gl3dw::Mesh& fade = scene.AddMesh(FADE_MESH);
    MakeQuadXY(fade, layout.screen.width, layout.screen.height, 1, material);
    Place(fade, Offset(layout.screen.centre, layout.scale, {0, 0, -0.5f}));
}

// Each box stands on the floor, so that scaling its height makes it grow upwards.
int AddEqualizer(gl3dw::Scene& scene, const EqualizerRow& row, uint8_t material)
{
    int added = 0;
    const float half = row.boxWidth * 0.5f;
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
    {
        // A box that already exists is skipped but keeps its slot: places follow from i, not from
        // how many were added, so the new boxes fill the gaps in the row.
        const std::string name = EqualizerBoxName(i);
        if (HasMesh(scene, name))
            continue;
        gl3dw::Mesh& box = scene.AddMesh(name);
        MakeBox(box, {-half, 0, -half}, {half, row.boxHeight, half}, material);
        ColourByHeight(box, {40, 60, 200}, {255, 170, 40});
        // Centres the row: with 48 boxes i runs from -23.5 to 23.5 about the middle, so a spacing
        // of 12 puts the ends at -282 and 282.
        const float dx = row.spacing * (i - (SHOW_EQUALIZER_BOXES - 1) * 0.5f);
        // The bend grows with the square of dx and is the same on both sides. A positive curve
        // moves the ends towards +z, nearer the surface and away from the cameras.
        Place(box, {row.centreX + dx, row.floorY, row.z + dx * dx * row.curve});
        ++added;
    }
    return added;
}

void AddCameras(gl3dw::Scene& scene, const StageLayout& layout)
{
    for (const CameraPath& c : layout.cameras)
    {
        gl3dw::Camera& camera = scene.AddCamera(c.name);
        // The path must hold at least one point. Its first is also the track's key at time 0, so
        // the resting camera stands where the loop begins.
        camera.position = c.path.front();
        camera.target = c.target;
        camera.fov = c.fov;
        camera.nearClip = layout.nearClip;
        camera.farClip = layout.farClip;
        FirstAnimation(scene);
        // The camera and its target are two nodes with one name, told apart by kind and id. Four
        // path points over 192000 ticks give keys 48000 apart, the fifth repeating the first.
        scene.AddNode(NodeKind::Camera, c.name, NextNodeId(scene)).tracks = {
            LoopedVectorTrack("POST", c.path, layout.loopTicks)};
        scene.AddNode(NodeKind::CameraTarget, c.name, NextNodeId(scene)).tracks = {
            ConstantVectorTrack("POST", c.target)};
    }
}

void AddLight(gl3dw::Scene& scene, const StageLayout& layout)
{
    gl3dw::Light& light = scene.AddLight("Light01");
    light.position = layout.light;
    light.colour = {1, 0.95f, 0.9f};
    FirstAnimation(scene);
    scene.AddNode(NodeKind::OmniLight, "Light01", NextNodeId(scene)).tracks = {
        ConstantVectorTrack("POST", light.position)};
}

gl3dw::Scene BuildStageScene(const StageLayout& layout)
{
    gl3dw::Scene scene;
    scene.environment = gl3dw::Environment{{}, {0.2f, 0.2f, 0.25f}};
    gl3dw::Animation& animation = scene.AddAnimation();
    animation.start = 0;
    // The animation must end where the camera tracks do; both take loopTicks, so the loop closes
    // without a jump.
    animation.end = static_cast<uint32_t>(layout.loopTicks);
    const StageMaterials materials = AddStageMaterials(scene);
    // Opaque meshes are drawn in this order: nearest first, so that the depth test skips the pixels of
    // the sky behind the screen instead of shading them twice. The floor comes before the boxes standing
    // on it, since at their feet the two have the same depth and the one drawn first stays.
    AddSlideSurface(scene, layout, materials.slide);
    AddScreenFrame(scene, layout, materials.frame);
    AddFloor(scene, layout, materials.floor);
    AddEqualizer(scene, layout.boxes, materials.box);
    // The sky has a material of its own because AddSky makes it glow; the backdrop's, though it
    // has the same texture, stays unlit by this.
    AddSky(scene, layout, EnsureMaterial(scene, "sky", SKY_TEXTURE));
    AddFadeMesh(scene, layout, materials.fade);
    AddCameras(scene, layout);
    AddLight(scene, layout);
    return scene;
}
} // namespace stage

#include "AddStage.h"

#include "BakedLight.h"
#include "CameraView.h"
#include "SceneBounds.h"
#include "SceneGeometry.h"
#include "SceneTracks.h"
#include "show/SceneNames.h"
#include "StageScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stage
{
namespace
{
std::string Number(float value)
{
    // Three significant digits keep the messages short: 704 prints as 704, 0.12345 as 0.123 and
    // 1234.5 as 1.23e+03.
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

std::string Point(Vec3 p)
{
    return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
}

template <typename Visit> void ForEachMesh(gl3dw::Scene& scene, Visit visit)
{
    // The visitor gets a mesh inside the scene's own lists, so it must not add objects while these
    // loops walk them.
    for (auto& list : scene.objectLists)
        for (gl3dw::Object& object : list)
            if (gl3dw::Mesh* mesh = std::get_if<gl3dw::Mesh>(&object))
                visit(*mesh);
}

bool HasMaterial(const gl3dw::Scene& scene, const std::string& name)
{
    return FindMaterial(scene, name).has_value();
}

// The index of the named material, or one no face uses when there is none.
uint8_t MaterialIndex(const gl3dw::Scene& scene, const std::string& name)
{
    return FindMaterial(scene, name).value_or(uint8_t(255));
}

bool UsesMaterial(const gl3dw::Mesh& mesh, uint8_t material)
{
    // A dummy or a mesh without faces draws nothing, so it never counts. This also guarantees a
    // first face to FacingOf when it gets the surface found here.
    if (mesh.dummy || mesh.faces.empty())
        return false;
    // One material for the whole mesh overrides the list per face, so that list is not consulted.
    if (mesh.allFacesMaterial)
        return *mesh.allFacesMaterial == material;
    return std::find(mesh.faceMaterials.begin(), mesh.faceMaterials.end(), material) !=
           mesh.faceMaterials.end();
}

// The model's own mesh drawn with the slide material, if any (a copy, so that adding to the scene
// cannot move it).
std::optional<gl3dw::Mesh> SlideSurfaceOf(gl3dw::Scene& scene)
{
    // Asked first because EnsureMaterial would create the missing material, and AddMissingStage
    // could then no longer report it as added.
    if (!HasMaterial(scene, SLIDE_MATERIAL))
        return std::nullopt;
    const uint8_t slide = EnsureMaterial(scene, SLIDE_MATERIAL, nullptr);
    std::optional<gl3dw::Mesh> found;
    ForEachMesh(scene,
                [&](const gl3dw::Mesh& mesh)
                {
                    // The first match in list order wins; later meshes on the same material are
                    // ignored.
                    if (!found && UsesMaterial(mesh, slide))
                        found = mesh;
                });
    return found;
}

bool HasMesh(gl3dw::Scene& scene, const std::string& name)
{
    bool found = false;
    ForEachMesh(scene, [&](const gl3dw::Mesh& mesh) { found = found || mesh.name == name; });
    return found;
}

std::vector<std::string> CameraNames(const gl3dw::Scene& scene)
{
    std::vector<std::string> names;
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const gl3dw::Camera* camera = std::get_if<gl3dw::Camera>(&object))
                names.push_back(camera->name);
    return names;
}

bool HasLight(const gl3dw::Scene& scene)
{
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (std::holds_alternative<gl3dw::Light>(object))
                return true;
    return false;
}

bool IsBoxName(const std::string& name)
{
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
        if (name == EqualizerBoxName(i))
            return true;
    return false;
}

Vec3 Centre(const Bounds& b)
{
    return {(b.low.x + b.high.x) * 0.5f, (b.low.y + b.high.y) * 0.5f, (b.low.z + b.high.z) * 0.5f};
}

// Points spread through a box (its middle and towards its sides), so that a surface partly hidden
// behind the model still counts as seen.
std::vector<Vec3> PointsIn(const Bounds& b)
{
    std::vector<Vec3> points;
    for (float fx : {0.5f, 0.15f, 0.85f})
        for (float fy : {0.5f, 0.15f, 0.85f})
            for (float fz : {0.5f, 0.15f, 0.85f})
                points.push_back({b.low.x + fx * (b.high.x - b.low.x), b.low.y + fy * (b.high.y - b.low.y),
                                  b.low.z + fz * (b.high.z - b.low.z)});
    return points;
}

// What the model's own cameras see of the show: the slide surface, or else the boxes. The show's
// meshes hide nothing; the model's own meshes may.
struct CameraSight
{
    std::vector<std::string> seeScreen, seeBoxesOnly, seeNothing;
};

CameraSight SightOf(const gl3dw::Scene& scene)
{
    const uint8_t slide = MaterialIndex(scene, SLIDE_MATERIAL);
    auto isShows = [&](const gl3dw::Mesh& mesh)
    { return mesh.name == FADE_MESH || IsBoxName(mesh.name) || UsesMaterial(mesh, slide); };
    const std::vector<Triangle> occluders =
        WorldTriangles(scene, [&](const gl3dw::Mesh& mesh) { return !mesh.hidden && !isShows(mesh); });
    const std::optional<Bounds> screen =
        SceneBounds(scene, [&](const gl3dw::Mesh& mesh) { return UsesMaterial(mesh, slide); });
    const std::vector<Vec3> screenPoints = screen ? PointsIn(*screen) : std::vector<Vec3>{};
    std::vector<Vec3> boxes;
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; i += 8)
        if (auto box =
                SceneBounds(scene, [&](const gl3dw::Mesh& mesh) { return mesh.name == EqualizerBoxName(i); }))
            boxes.push_back(Centre(*box));
    CameraSight sight;
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const gl3dw::Camera* camera = std::get_if<gl3dw::Camera>(&object))
            {
                auto sees = [&](const Vec3& point) { return CameraSees(*camera, point, occluders); };
                if (std::any_of(screenPoints.begin(), screenPoints.end(), sees))
                    sight.seeScreen.push_back(camera->name);
                else if (std::any_of(boxes.begin(), boxes.end(), sees))
                    sight.seeBoxesOnly.push_back(camera->name);
                else
                    sight.seeNothing.push_back(camera->name);
            }
    return sight;
}

// The cameras in the order the show takes them (it opens on the first): those named first, in that
// order, then the rest as they stood.
void OrderCameras(gl3dw::Scene& scene, const std::vector<std::string>& first)
{
    std::vector<gl3dw::Object> cameras;
    for (auto& list : scene.objectLists)
        for (auto it = list.begin(); it != list.end();)
            if (std::holds_alternative<gl3dw::Camera>(*it))
            {
                cameras.push_back(std::move(*it));
                it = list.erase(it);
            }
            else
                ++it;
    auto rank = [&](const gl3dw::Object& object)
    {
        const auto at = std::find(first.begin(), first.end(), std::get<gl3dw::Camera>(object).name);
        return at == first.end() ? first.size() : size_t(at - first.begin());
    };
    std::stable_sort(cameras.begin(), cameras.end(),
                     [&](const gl3dw::Object& a, const gl3dw::Object& b) { return rank(a) < rank(b); });
    if (scene.objectLists.empty())
        scene.objectLists.emplace_back();
    auto& list = scene.objectLists.front();
    list.insert(list.begin(), std::make_move_iterator(cameras.begin()),
                std::make_move_iterator(cameras.end()));
}

// A key light above the front left and a dimmer, cooler fill light at the front right, both well
// outside the model, as far from it as it is large.
std::vector<std::string> AddKeyAndFillLights(gl3dw::Scene& scene, const Bounds& b)
{
    const Vec3 c = Centre(b);
    const float size = std::max({b.high.x - b.low.x, b.high.y - b.low.y, b.high.z - b.low.z, 1e-3f});
    struct Placed
    {
        const char* name;
        Vec3 position;
        Vec3 colour;
        const char* what;
    } lights[] = {
        {"KeyLight",
         {c.x - 1.2f * size, c.y + 1.5f * size, c.z - 2.0f * size},
         {1, 0.96f, 0.9f},
         "the key light, above the model's front left"},
        {"FillLight",
         {c.x + 1.8f * size, c.y + 0.3f * size, c.z - 1.5f * size},
         {0.35f, 0.38f, 0.45f},
         "the fill light, at the model's front right"},
    };
    if (scene.animations.empty())
        scene.AddAnimation();
    std::vector<std::string> added;
    for (const Placed& placed : lights)
    {
        gl3dw::Light& light = scene.AddLight(placed.name);
        light.position = placed.position;
        light.colour = placed.colour;
        scene.AddNode(gl3dw::NodeKind::OmniLight, placed.name, NextNodeId(scene)).tracks = {
            ConstantVectorTrack("POST", light.position)};
        added.push_back(std::string("added ") + placed.name + ": " + placed.what + ", at " +
                        Point(placed.position));
    }
    return added;
}

// The standard cameras, under names the scene's own cameras do not take.
void NameCamerasApart(StageLayout& layout, const std::vector<std::string>& taken)
{
    // Each round lengthens the name, so the loop must end: a taken "Camera01" becomes
    // "StageCamera01", then "StageStageCamera01" if that is taken too.
    for (CameraPath& camera : layout.cameras)
        while (std::find(taken.begin(), taken.end(), camera.name) != taken.end())
            camera.name = "Stage" + camera.name;
}

// A surface behind the model, its lower edge on the model's floor, wider than the model.
StageLayout LayoutAround(const Bounds& b)
{
    const Vec3 size{b.high.x - b.low.x, b.high.y - b.low.y, b.high.z - b.low.z};
    // The small floor keeps the sizes below above zero for a model that is a single point.
    const float largest = std::max({size.x, size.y, size.z, 1e-3f});
    // The picture is 4:3, so the height is turned into the width it needs. A box of 320 x 240 x
    // 240 gives max(320, 320, 160) * 2.2 = 704 wide and 528 high; the last term keeps a deep but
    // narrow model from getting a tiny surface.
    const float width = 2.2f * std::max({size.x, size.y * 4 / 3, largest * 0.5f});
    const float height = width * 0.75f;
    const Vec3 centre{(b.low.x + b.high.x) * 0.5f, b.low.y + height * 0.5f, b.high.z + 0.1f * largest};
    StageLayout layout = LayoutFor({centre, width, height}, b.low.y);
    // The row bends back towards its ends: even its last boxes stand in front of the model.
    const EqualizerRow& row = layout.boxes;
    // Half the distance between the centres of the first and last box; its square times the curve
    // is how far the row's ends bend back.
    const float halfRow = row.spacing * (SHOW_EQUALIZER_BOXES - 1) * 0.5f;
    layout.boxes.z = b.low.z - 0.1f * largest - row.boxWidth - row.curve * halfRow * halfRow;
    return layout;
}

// The side a face shows to the cameras, in the mesh's own space: the engine's winding rule.
Vec3 FacingOf(const gl3dw::Mesh& mesh)
{
    // The cross product of the first face's edges, negated. Corners (-1,-1,0), (1,-1,0), (1,1,0)
    // give +z and so a facing of -z, which is also the answer for a face without area. Only the
    // first face is asked, so the surface is taken as roughly flat.
    const gl3dw::Face& f = mesh.faces.front();
    const Vec3 a = mesh.vertices.at(f.a), b = mesh.vertices.at(f.b), c = mesh.vertices.at(f.c);
    const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    const Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0 ? Vec3{-n.x / length, -n.y / length, -n.z / length} : Vec3{0, 0, -1};
}

// The model's slide surface again, moved a little to its front, on the fade material.
std::string AddFadeCopy(gl3dw::Scene& scene, const gl3dw::Mesh& surface, uint8_t material)
{
    gl3dw::Mesh fade = surface;
    fade.name = FADE_MESH;
    fade.hidden = false;
    // The copy must leave the slide material altogether, so the list per face goes and one
    // material covers the mesh.
    fade.faceMaterials.clear();
    fade.allFacesMaterial = material;
    fade.bones.clear();
    fade.boneWeights.clear();
    // The largest coordinate in the mesh's own space sets the step, so the gap follows the model's
    // scale: an extent of 200 moves the copy by 0.6 units. The copied matrix then places both
    // meshes alike.
    float extent = 0;
    for (const Vec3& p : fade.vertices)
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const Vec3 facing = FacingOf(surface);
    const float step = 0.003f * extent;
    for (Vec3& p : fade.vertices)
        p = {p.x + facing.x * step, p.y + facing.y * step, p.z + facing.z * step};
    // The assignment replaces the whole new mesh, its name included, which is why the name was set
    // on the copy above.
    scene.AddMesh(FADE_MESH) = std::move(fade);
    return std::string("added ") + FADE_MESH + ": the fade mesh, a copy of the slide surface " +
           surface.name + " just in front of it";
}

void KeepCamerasInTime(gl3dw::Scene& scene, StageLayout& layout)
{
    // The first animation's range and the camera loop must have the same length. A range of 0 to
    // 3000 sets loopTicks to 3000; an empty range is instead stretched to the layout's own
    // loopTicks.
    if (scene.animations.empty())
        scene.AddAnimation();
    gl3dw::Animation& animation = scene.animations.front();
    if (animation.end > animation.start)
        layout.loopTicks = static_cast<int>(animation.end - animation.start);
    else
        animation.end = animation.start + static_cast<uint32_t>(layout.loopTicks);
}
} // namespace

std::vector<std::string> AddMissingStage(gl3dw::Scene& scene)
{
    std::vector<std::string> added;
    const std::optional<Bounds> bounds = SceneBounds(scene);
    StageLayout layout = LayoutAround(bounds.value_or(Bounds{{-160, 0, -120}, {160, 240, 120}}));
    const ScreenPlacement& screen = layout.screen;
    const std::optional<gl3dw::Mesh> ownSurface = SlideSurfaceOf(scene);

    for (const char* name : {SLIDE_MATERIAL, FADE_MATERIAL})
        if (!HasMaterial(scene, name))
        {
            EnsureMaterial(scene, name, FRAME_TEXTURE);
            added.push_back(std::string("added material ") + name + " (textured " + FRAME_TEXTURE + ")");
        }
    if (!ownSurface)
    {
        AddSlideSurface(scene, layout, EnsureMaterial(scene, SLIDE_MATERIAL, nullptr));
        added.push_back("added SlideShow: the slide surface, " + Number(screen.width) + " x " +
                        Number(screen.height) + " units centred at " + Point(screen.centre) +
                        " behind the model, facing -z");
    }
    if (!HasMesh(scene, FADE_MESH))
    {
        const uint8_t fade = EnsureMaterial(scene, FADE_MATERIAL, nullptr);
        if (ownSurface)
            added.push_back(AddFadeCopy(scene, *ownSurface, fade));
        else
        {
            AddFadeMesh(scene, layout, fade);
            added.push_back(std::string("added ") + FADE_MESH +
                            ": the fade mesh, just in front of the slide surface");
        }
    }
    const bool boxMaterialNeeded = !HasMaterial(scene, "equalizer");
    const int boxes = AddEqualizer(scene, layout.boxes, EnsureMaterial(scene, "equalizer", BOX_TEXTURE));
    if (boxes > 0)
        added.push_back("added " + std::to_string(boxes) +
                        " equalizer boxes (Box01 to Box48, material equalizer" +
                        (boxMaterialNeeded ? ", textured " + std::string(BOX_TEXTURE) : std::string()) +
                        ") in a row in front of the model, standing on y = " + Number(layout.floorY));
    // The show opens on a camera that sees the slide surface, and one camera gives sync points and
    // Page Up/Down nothing to switch to. A camera that sees none of the show is kept, after the others.
    const CameraSight sight = SightOf(scene);
    if (sight.seeScreen.empty() || sight.seeScreen.size() + sight.seeBoxesOnly.size() < 2)
    {
        NameCamerasApart(layout, CameraNames(scene));
        KeepCamerasInTime(scene, layout);
        AddCameras(scene, layout);
        std::vector<std::string> order = sight.seeScreen;
        for (const CameraPath& camera : layout.cameras)
        {
            order.push_back(camera.name);
            added.push_back("added camera " + camera.name + ", looking at the slide surface from " +
                            Point(camera.path.front()));
        }
        order.insert(order.end(), sight.seeBoxesOnly.begin(), sight.seeBoxesOnly.end());
        OrderCameras(scene, order);
        for (const std::string& name : sight.seeNothing)
            added.push_back("kept camera " + name +
                            " after the added ones: it sees neither the slide surface nor the boxes");
    }
    // The model's own lights are left as they are (its lamps may stand anywhere, even inside it); the
    // light of the added ones is laid into the model's vertex colours.
    if (!HasLight(scene))
    {
        for (const std::string& line :
             AddKeyAndFillLights(scene, bounds.value_or(Bounds{{-160, 0, -120}, {160, 240, 120}})))
            added.push_back(line);
        const uint8_t slide = MaterialIndex(scene, SLIDE_MATERIAL);
        const int lit = BakeLight(scene,
                                  [&](const gl3dw::Mesh& mesh)
                                  {
                                      return mesh.name != FADE_MESH && mesh.name != SKY_MESH &&
                                             !IsBoxName(mesh.name) && !UsesMaterial(mesh, slide);
                                  });
        if (lit > 0)
            added.push_back("lit " + std::to_string(lit) +
                            " mesh(es) of the model by those lights, in their vertex colours (the show draws "
                            "its scene unlit)");
    }
    if (!HasMesh(scene, SKY_MESH))
    {
        AddSky(scene, layout, EnsureMaterial(scene, "sky", SKY_TEXTURE));
        added.push_back(std::string("added ") + SKY_MESH + ": a sky box round the whole scene, textured " +
                        SKY_TEXTURE);
    }
    return added;
}
} // namespace stage

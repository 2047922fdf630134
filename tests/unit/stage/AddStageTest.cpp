// Adding a stage to a user's model: what the model lacks is added where its bounds say, what it has
// by the show's names is kept as it is, and every addition is told in one line (one for all boxes).
#include "stage/AddStage.h"
#include "stage/SceneGeometry.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
using gl3dw::Vec3;

// A 2 x 2 x 2 box standing on y = 0, centred on x = 0 and z = 0, with a keyframe node.
gl3dw::Scene Model()
{
    gl3dw::Scene scene;
    scene.AddMaterial("wood");
    gl3dw::Mesh& model = scene.AddMesh("Model");
    stage::MakeBox(model, {-1, 0, -1}, {1, 2, 1}, 0);
    stage::Place(model, {0, 0, 0});
    scene.AddAnimation();
    scene.AddNode(gl3dw::NodeKind::Mesh, "Model", 0);
    return scene;
}

const gl3dw::Mesh* FindMesh(const gl3dw::Scene& scene, const std::string& name)
{
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const auto* mesh = std::get_if<gl3dw::Mesh>(&object); mesh && mesh->name == name)
                return mesh;
    return nullptr;
}

std::vector<const gl3dw::Camera*> Cameras(const gl3dw::Scene& scene)
{
    std::vector<const gl3dw::Camera*> cameras;
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const auto* camera = std::get_if<gl3dw::Camera>(&object))
                cameras.push_back(camera);
    return cameras;
}

int LinesWith(const std::vector<std::string>& lines, const std::string& text)
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

int MaterialIndex(const gl3dw::Scene& scene, const std::string& name)
{
    int index = 0;
    for (const auto& library : scene.materialLibraries)
        for (const gl3dw::Material& material : library)
        {
            if (material.name == name)
                return index;
            ++index;
        }
    return -1;
}

float MinZ(const gl3dw::Mesh& mesh)
{
    float z = mesh.vertices.front().z;
    for (const Vec3& v : mesh.vertices)
        z = std::min(z, v.z);
    return z + mesh.local.m[11];
}
} // namespace

TEST(AddStage, AModelWithNoneOfTheShowsObjectsGetsThemAllPlacedByItsBounds)
{
    gl3dw::Scene scene = Model();
    const std::vector<std::string> lines = stage::AddMissingStage(scene);

    const gl3dw::Mesh* slide = FindMesh(scene, "SlideShow");
    const gl3dw::Mesh* fade = FindMesh(scene, "SlideShowFade");
    ASSERT_NE(slide, nullptr);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(slide->allFacesMaterial, MaterialIndex(scene, "slideshow"));
    EXPECT_EQ(fade->allFacesMaterial, MaterialIndex(scene, "slideshow_fade"));
    // Behind the model, wider than it, its lower edge on the model's floor; the fade mesh just in front.
    EXPECT_GT(slide->position.z, 1.0f);
    EXPECT_GT(slide->vertices[1].x - slide->vertices[0].x, 2.0f);
    EXPECT_NEAR(slide->position.y + slide->vertices[0].y, 0.0f, 1e-4f);
    EXPECT_LT(fade->position.z, slide->position.z);
    EXPECT_GT(fade->position.z, slide->position.z - 0.1f);
    // The boxes in a row in front of the model, standing on its floor.
    for (int i = 1; i <= 48; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof name, "Box%02d", i);
        const gl3dw::Mesh* box = FindMesh(scene, name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_LT(MinZ(*box), -1.0f) << name;
        EXPECT_FLOAT_EQ(box->position.y, 0.0f) << name;
    }
    // Cameras in front of everything, looking at the surface, moving over the scene's animation.
    const auto cameras = Cameras(scene);
    ASSERT_EQ(cameras.size(), 4u);
    for (const gl3dw::Camera* camera : cameras)
    {
        EXPECT_LT(camera->position.z, MinZ(*FindMesh(scene, "Box01")));
        EXPECT_NEAR(camera->target.z, slide->position.z, 1e-4f);
    }
    EXPECT_GT(scene.animations.front().end, scene.animations.front().start);

    EXPECT_EQ(LinesWith(lines, "added material slideshow "), 1);
    EXPECT_EQ(LinesWith(lines, "added material slideshow_fade"), 1);
    EXPECT_EQ(LinesWith(lines, "added SlideShow:"), 1);
    EXPECT_EQ(LinesWith(lines, "added SlideShowFade:"), 1);
    EXPECT_EQ(LinesWith(lines, "equalizer boxes"), 1);
    EXPECT_EQ(LinesWith(lines, "added camera "), 4);
    // A key and a fill light, outside the model on its front side, the key above and the brighter.
    std::vector<const gl3dw::Light*> lights;
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const auto* light = std::get_if<gl3dw::Light>(&object))
                lights.push_back(light);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0]->name, "KeyLight");
    EXPECT_GT(lights[0]->position.y, 2.0f);
    EXPECT_GT(lights[0]->colour.x, lights[1]->colour.x);
    for (const gl3dw::Light* light : lights)
        EXPECT_LT(light->position.z, -1.0f) << light->name;
    EXPECT_EQ(LinesWith(lines, "added KeyLight: "), 1);
    // Their light laid into the model's vertex colours: its sides towards the key light brighter than
    // the others, the shadowed ones not black.
    const gl3dw::Mesh* model = FindMesh(scene, "Model");
    ASSERT_EQ(model->colours.size(), model->vertices.size());
    const auto [darkest, brightest] = std::minmax_element(model->colours.begin(), model->colours.end(),
                                                          [](const gl3dw::Rgb8& a, const gl3dw::Rgb8& b)
                                                          { return a.r + a.g + a.b < b.r + b.g + b.b; });
    EXPECT_GT(brightest->r - darkest->r, 60);
    EXPECT_GT(darkest->r, 20);
    EXPECT_EQ(LinesWith(lines, "added FillLight: "), 1);
    // The sky: a box round every camera, each face turned to the inside (the side the engine draws is
    // the one from which its corners run clockwise, the cross product pointing away).
    const gl3dw::Mesh* sky = FindMesh(scene, "Sky");
    ASSERT_NE(sky, nullptr);
    Vec3 low = sky->vertices.front(), high = low;
    for (const Vec3& v : sky->vertices)
    {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const Vec3 at{sky->local.m[9], sky->local.m[10], sky->local.m[11]};
    for (const gl3dw::Camera* camera : cameras)
    {
        const Vec3 p{camera->position.x - at.x, camera->position.y - at.y, camera->position.z - at.z};
        EXPECT_TRUE(p.x > low.x && p.x < high.x && p.y > low.y && p.y < high.y && p.z > low.z && p.z < high.z)
            << camera->name;
    }
    const Vec3 middle{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    for (const gl3dw::Face& f : sky->faces)
    {
        const Vec3 a = sky->vertices[f.a], b = sky->vertices[f.b], c = sky->vertices[f.c];
        const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
        const Vec3 facing{-(u.y * v.z - u.z * v.y), -(u.z * v.x - u.x * v.z), -(u.x * v.y - u.y * v.x)};
        const Vec3 in{middle.x - a.x, middle.y - a.y, middle.z - a.z};
        EXPECT_GT(facing.x * in.x + facing.y * in.y + facing.z * in.z, 0.0f);
    }
    EXPECT_EQ(LinesWith(lines, "added Sky: "), 1);
    EXPECT_EQ(LinesWith(lines, "lit 1 mesh(es) of the model by those lights"), 1);
    EXPECT_EQ(lines.size(), 13u);
}

TEST(AddStage, WhatTheModelHasByTheShowsNamesIsKeptAsItIs)
{
    gl3dw::Scene scene = Model();
    scene.AddMaterial("slideshow");
    gl3dw::Mesh& screen = scene.AddMesh("Screen"); // the model's own slide surface, facing -z
    stage::MakeQuadXY(screen, 4, 3, 1, 1);
    stage::Place(screen, {0, 2, 5});
    for (int i = 1; i <= 10; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof name, "Box%02d", i);
        stage::Place(scene.AddMesh(name), {float(i), 7, 7});
    }
    scene.AddCamera("Front").position = {0, 1, -10};
    scene.AddCamera("Side").position = {-10, 1, 0};
    scene.AddLight("Lamp").position = {0, 10, -5};
    const gl3dw::Mesh before = *FindMesh(scene, "Screen");

    const std::vector<std::string> lines = stage::AddMissingStage(scene);

    EXPECT_EQ(FindMesh(scene, "SlideShow"), nullptr);
    const gl3dw::Mesh* kept = FindMesh(scene, "Screen");
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->vertices.size(), before.vertices.size());
    for (size_t v = 0; v < before.vertices.size(); ++v)
        EXPECT_EQ(kept->vertices[v].z, before.vertices[v].z);
    // The fade mesh: the model's surface again, moved a little to the side it shows.
    const gl3dw::Mesh* fade = FindMesh(scene, "SlideShowFade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->allFacesMaterial, MaterialIndex(scene, "slideshow_fade"));
    EXPECT_EQ(fade->local.m[11], before.local.m[11]);
    EXPECT_LT(fade->vertices[0].z, before.vertices[0].z);
    EXPECT_GT(fade->vertices[0].z, before.vertices[0].z - 0.1f);
    EXPECT_EQ(FindMesh(scene, "Box03")->position.x, 3.0f);
    EXPECT_NE(FindMesh(scene, "Box48"), nullptr);
    // Its cameras see the surface over the model: none is added, and they keep their order.
    ASSERT_EQ(Cameras(scene).size(), 2u);
    EXPECT_EQ(Cameras(scene)[0]->name, "Front");

    EXPECT_EQ(LinesWith(lines, "added 38 equalizer boxes"), 1);
    EXPECT_EQ(LinesWith(lines, "added material slideshow "), 0);
    EXPECT_EQ(LinesWith(lines, "added camera"), 0);
    // Its own light is kept alone, its meshes as they were.
    EXPECT_EQ(LinesWith(lines, "Light: "), 0);
    EXPECT_TRUE(FindMesh(scene, "Model")->colours.empty());
    EXPECT_EQ(LinesWith(lines, "a copy of the slide surface Screen"), 1);
}

// The model's own camera stands inside it (as an FBX's often does): it is kept, its name too, but the
// show opens on the added ones.
TEST(AddStage, AddedCamerasTakeNoNameTheModelsCameraHasAndComeBeforeOneThatSeesNothing)
{
    gl3dw::Scene scene = Model();
    scene.AddCamera("Camera01").position = {0, 1, 0};
    const std::vector<std::string> lines = stage::AddMissingStage(scene);
    EXPECT_EQ(LinesWith(lines, "kept camera Camera01 after the added ones"), 1);
    std::vector<std::string> names;
    for (const gl3dw::Camera* camera : Cameras(scene))
        names.push_back(camera->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"StageCamera01", "Camera02", "Camera03", "Camera04", "Camera01"}));
}

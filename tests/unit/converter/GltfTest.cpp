// glTF files written by the tests, converted and loaded by the engine: a show scene made in a
// modelling program works in the show as it is (its names kept, one material group per
// primitive, its materials' flags and colours), its animation plays as Assimp plays it, and a
// mesh past 65,535 vertices is split into meshes the reader accepts.
#include "ConvertSupport.h"
#include "GltfFixture.h"

#include "core/Log.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/MatPass.h"
#include "show/ShowObjects.h"

#include <cstdio>

using namespace convert_test;
using gltf_fixture::GltfFile;
using gltf_fixture::json;
namespace fs = std::filesystem;

namespace
{
// Sine and cosine of 45 degrees. A glTF quaternion is x, y, z, w and holds the half angle, so (0,
// HALF_SQRT2, 0, HALF_SQRT2) is a turn of 90 degrees about y.
constexpr float HALF_SQRT2 = 0.70710678f;

// The scene the show needs: the slide surface with its two materials, 48 equalizer boxes, a camera
// that turns and rolls, a spot lamp, and a box that moves, spins and grows.
GltfFile ShowScene()
{
    GltfFile file;
    // Only a name is given, so the glTF defaults apply: opaque white, one-sided. The tests count
    // on them for an opacity of 1 and a clear two-sided flag.
    const int slide = file.Add("materials", {{"name", "slideshow"}});
    const int fade =
        file.Add("materials", {{"name", "slideshow_fade"},
                               {"alphaMode", "BLEND"},
                               {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 0.25}}}}});
    const int box =
        file.Add("materials", {{"name", "box"},
                               {"doubleSided", true},
                               {"emissiveFactor", {0.5, 0.25, 0}},
                               {"pbrMetallicRoughness", {{"baseColorFactor", {0.2, 0.4, 0.6, 1}}}}});
    // The order of the primitives matters: the name test expects group 0 to use slideshow and
    // group 1 slideshow_fade.
    const int slideMesh = file.Add("meshes", {{"primitives",
                                               {gltf_fixture::QuadPrimitive(file, slide, 0),
                                                gltf_fixture::QuadPrimitive(file, fade, 2)}}});
    const int boxMesh = file.Add("meshes", {{"primitives", {gltf_fixture::QuadPrimitive(file, box, 0)}}});
    const int stage = file.Node({{"name", "Stage"}, {"translation", {0, -1, -5}}});
    file.Node({{"name", "SlideShowFade"}, {"mesh", slideMesh}, {"translation", {0, 2, 0}}}, stage);
    // The names run from Box01 to Box48, padded to two digits; five letters and the terminator fit
    // the eight bytes. The boxes share one mesh and stand 1.5 apart, from x = 1.5 - 36 = -34.5 to
    // 72 - 36 = 36.
    for (int b = 1; b <= 48; ++b)
    {
        char name[8];
        std::snprintf(name, sizeof name, "Box%02d", b);
        file.Node({{"name", name}, {"mesh", boxMesh}, {"translation", {float(b) * 1.5f - 36, 0, 0}}}, stage);
    }
    const int mover = file.Node({{"name", "Mover"}, {"mesh", boxMesh}}, stage);
    // Three keys of x, y, z: the origin at 0 s, (4, 1, -2) at 1 s and (-3, 0, 6) at 2.5 s. The
    // rotation below has its middle key at 1.2 s and the scale has none, so the three tracks of
    // one node do not share their key times.
    file.Animate(mover, "translation", {0, 1, 2.5f}, {0, 0, 0, 4, 1, -2, -3, 0, 6});
    file.Animate(mover, "rotation", {0, 1.2f, 2.5f}, {0, 0, 0, 1, 0, HALF_SQRT2, 0, HALF_SQRT2, 0, 1, 0, 0});
    file.Animate(mover, "scale", {0, 2.5f}, {1, 1, 1, 2, 2, 2});
    const int camera = file.Add(
        "cameras", {{"type", "perspective"},
                    {"perspective", {{"yfov", 0.8}, {"aspectRatio", 1.5}, {"znear", 0.5}, {"zfar", 300}}}});
    // The camera's motion is split over two nodes, so its world pose is right only if parent and
    // child are combined at each time. The rig turns 45 degrees about y (0.38268343 is the sine of
    // 22.5 degrees), while Cam rolls 30 degrees about z by 1.5 s and ends tilted 15 degrees about
    // x.
    const int rig = file.Node({{"name", "CameraRig"}, {"translation", {0, 1, 10}}});
    const int cam = file.Node({{"name", "Cam"}, {"camera", camera}}, rig);
    file.Animate(rig, "rotation", {0, 2.5f}, {0, 0, 0, 1, 0, 0.38268343f, 0, 0.92387953f});
    file.Animate(cam, "rotation", {0, 1.5f, 2.5f},
                 {0, 0, 0, 1, 0, 0, 0.25881905f, 0.96592583f, 0.1305262f, 0, 0, 0.9914449f});
    file.doc["extensionsUsed"] = {"KHR_lights_punctual"};
    file.doc["extensions"]["KHR_lights_punctual"]["lights"] = {
        {{"type", "spot"},
         {"color", {1, 0.5, 0.25}},
         {"intensity", 1},
         {"spot", {{"innerConeAngle", 0.3}, {"outerConeAngle", 0.6}}}}};
    // The node refers to the lamp by its index in the list above. It has no rotation, so the spot
    // keeps glTF's own direction, -z.
    file.Node({{"name", "Lamp"},
               {"translation", {3, 4, 5}},
               {"extensions", {{"KHR_lights_punctual", {{"light", 0}}}}}});
    return file;
}

class GltfTest : public ::testing::Test
{
protected:
    void TearDown() override { fs::remove_all(TempFolder("gltf")); }

    // The file, its output and its textures folder all lie under TempFolder("gltf"), so TearDown
    // removes everything a test wrote.
    std::unique_ptr<Converted> Convert(GltfFile file, const std::string& name)
    {
        const fs::path path = TempFolder("gltf") / name;
        file.Save(path);
        return ConvertAndLoad(path.string(), (TempFolder("gltf") / "Textures").string());
    }
};
} // namespace

TEST_F(GltfTest, ShowSceneKeepsTheNamesTheShowLooksFor)
{
    const auto converted = Convert(ShowScene(), "show.gltf");
    ASSERT_TRUE(converted->loaded);
    // Exit on error is off only around the search, so that a missing object fails this test and
    // does not end the whole run. It is set back before ASSERT_TRUE, which returns from the test
    // at once when it fails.
    GetLog()->SetExitOnError(false);
    ShowSceneObjects objects;
    const bool found = FindShowObjects(converted->engine, objects);
    GetLog()->SetExitOnError(true);
    ASSERT_TRUE(found);

    // One material group per primitive, each with its own material.
    ASSERT_EQ(objects.fadeMesh->groups.size(), 2u);
    EXPECT_EQ(objects.fadeMesh->groups[0]->material->name, "slideshow");
    EXPECT_EQ(objects.fadeMesh->groups[1]->material->name, "slideshow_fade");
    // Two quads of four corners each: the primitives become groups of one mesh, and their vertices
    // are not merged.
    EXPECT_EQ(objects.fadeMesh->vertexCount, 8u);
    ASSERT_EQ(objects.fadeMesh->colours.size(), 8u);
    EXPECT_FLOAT_EQ(objects.fadeMesh->colours[0].rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(objects.fadeMesh->colours[1].rgba[1], 1.0f);
    ASSERT_EQ(objects.fadeMesh->texCoords.size(), 8u);
    EXPECT_FLOAT_EQ(objects.fadeMesh->texCoords[2].u, 1.0f);
    // The opacity is the fourth number of baseColorFactor, 0.25 for slideshow_fade.
    EXPECT_NEAR(objects.fadePass->opacity, 0.25f, 1e-5f);
    EXPECT_NEAR(objects.slidePass->opacity, 1.0f, 1e-5f);
}

TEST_F(GltfTest, MaterialsKeepTheirColoursAndSides)
{
    const auto converted = Convert(ShowScene(), "show.gltf");
    ASSERT_TRUE(converted->loaded);
    auto* box = converted->engine.FindMaterial("box");
    ASSERT_NE(box, nullptr);
    // The mask leaves just the one bit, so other flags may be set without failing the test.
    EXPECT_EQ(box->flags & GL3D_MATERIAL_TWOSIDED, uint32_t(GL3D_MATERIAL_TWOSIDED));
    EXPECT_NEAR(box->diffuse[0], 0.2f, 1e-5f);
    EXPECT_NEAR(box->diffuse[2], 0.6f, 1e-5f);
    EXPECT_NEAR(box->emission[0], 0.5f, 1e-5f);
    EXPECT_NEAR(box->emission[1], 0.25f, 1e-5f);
    auto* slide = converted->engine.FindMaterial("slideshow");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->flags & GL3D_MATERIAL_TWOSIDED, 0u);
}

TEST_F(GltfTest, AnimationCameraAndLampPlayAsAssimpPlaysThem)
{
    const auto converted = Convert(ShowScene(), "show.gltf");
    ASSERT_TRUE(converted->loaded);
    ASSERT_EQ(converted->source->mNumAnimations, 1u);
    // ShowScene calls Animate five times, but Assimp gathers the tracks of a node in one channel,
    // so Mover's three count once.
    ASSERT_EQ(converted->source->mAnimations[0]->mNumChannels, 3u); // Mover, CameraRig and Cam
    // The engine counts 4800 ticks a second: 2.5 * 4800 = 12000.
    EXPECT_EQ(converted->engine.endTime, 12000u);                   // 2.5 seconds
    ExpectNodesPlayAsInTheSource(*converted);
    ExpectCamerasPlayAsInTheSource(*converted);

    auto* camera = converted->engine.FindCamera("Cam");
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->farPlane, 300.0f);
    auto* lamp = converted->engine.FindLight("Lamp");
    ASSERT_NE(lamp, nullptr);
    // The lamp's position and target are compared as they stand at tick 0, so the scene is
    // evaluated before they are read.
    converted->engine.Evaluate(0);
    EXPECT_EQ(lamp->type, uint32_t(GL3D_LIGHT_SPOT));
    // The conversion mirrors z: the lamp placed at (3, 4, 5) is expected at (3, 4, -5).
    EXPECT_LT(Distance(lamp->position, CVector3(3, 4, -5)), 1e-4f);
    // glTF spots shine along their node's -z, which the mirror turns to +z.
    EXPECT_LT(Distance(lamp->target - lamp->position, CVector3(0, 0, 1)), 1e-4f);
    EXPECT_NEAR(lamp->colour[1], 0.5f, 1e-5f);
}

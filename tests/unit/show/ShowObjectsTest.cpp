// The scene objects the show needs, found by name, and every missing one reported with the show's
// message (the log is told not to end the test).
#include "show/ShowObjects.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "support/LogCapture.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The scene owns the material, so the returned pointer is good only while the scene lives. Without
// a pass the material can still be found by name, but its pass list stays empty.
GL3D_MATERIAL* AddMaterial(GL3D_SCENE& scene, const char* name, bool withPass)
{
    auto* material = new GL3D_MATERIAL();
    material->name = name;
    if (withPass)
        material->AddPass(std::make_unique<GL3D_MATPASS>());
    scene.Add(std::unique_ptr<GL3D_MATERIAL>(material));
    return material;
}

void AddMesh(GL3D_SCENE& scene, const std::string& name)
{
    auto* mesh = new GL3D_MESH();
    mesh->name = name;
    scene.Add(std::unique_ptr<GL3D_MESH>(mesh));
}

// A scene with every object, except the box named `without` (none: all of them).
void Fill(GL3D_SCENE& scene, const std::string& without = "")
{
    AddMaterial(scene, "slideshow", true);
    AddMaterial(scene, "slideshow_fade", true);
    AddMesh(scene, "SlideShowFade");
    // An empty `without` equals no box name, so nothing is left out.
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
        if (EqualizerBoxName(i) != without)
            AddMesh(scene, EqualizerBoxName(i));
}

TEST(ShowObjects, BoxNamesHaveTwoDigits)
{
    // The index counts from 0 and the name from 1, so index 16 gives "Box17".
    EXPECT_EQ(EqualizerBoxName(0), "Box01");
    EXPECT_EQ(EqualizerBoxName(16), "Box17");
    EXPECT_EQ(EqualizerBoxName(47), "Box48");
}

TEST(ShowObjects, AFullSceneGivesEveryObject)
{
    GL3D_SCENE scene;
    Fill(scene);
    // The capture has to stand before the search, or the messages would not reach `log`.
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    ShowSceneObjects objects;
    ASSERT_TRUE(FindShowObjects(scene, objects));
    EXPECT_TRUE(log.texts.empty());
    auto* slide = scene.FindMaterial("slideshow");
    // What is handed out is the material's first pass, not the material itself.
    EXPECT_EQ(objects.slidePass, slide->passes.front().get());
    EXPECT_EQ(objects.fadeMesh, scene.FindObject("SlideShowFade", GL3DTYPE_MESH));
    EXPECT_EQ(objects.boxes[16], scene.FindObject("Box17", GL3DTYPE_MESH));
}

TEST(ShowObjects, AMissingBoxIsNamed)
{
    GL3D_SCENE scene;
    Fill(scene, "Box17");
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    ShowSceneObjects objects;
    EXPECT_FALSE(FindShowObjects(scene, objects));
    // ElementsAre also fails on a second message, so the other objects must go unreported.
    EXPECT_THAT(log.texts, testing::ElementsAre(support::SaysFirst("Can't find equalizer mesh 'Box17'")));
    // Index 15 is "Box16", just before the gap: boxes that were found are filled in even though
    // the search returns false.
    EXPECT_NE(objects.boxes[15], nullptr);
}

TEST(ShowObjects, EveryMissingObjectIsReportedInTurn)
{
    GL3D_SCENE scene;
    // The material is there but has no pass, which gives a different message from a missing
    // material.
    AddMaterial(scene, "slideshow_fade", false);
    AddMesh(scene, "Box01");
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    ShowSceneObjects objects;
    EXPECT_FALSE(FindShowObjects(scene, objects));
    // Three messages for material, pass and mesh, then one per box except "Box01"; 48 boxes would
    // make 50.
    ASSERT_EQ(log.texts.size(), 3u + SHOW_EQUALIZER_BOXES - 1);
    EXPECT_THAT(log.texts[0], support::SaysFirst("Failed to find 'slideshow' material"));
    EXPECT_THAT(log.texts[1], support::SaysFirst("Failed to find 'slideshow_fade' material pass"));
    EXPECT_THAT(log.texts[2], support::SaysFirst("Failed to find 'slideshowfade' mesh"));
    EXPECT_THAT(log.texts[3], support::SaysFirst("Can't find equalizer mesh 'Box02'"));
}
} // namespace

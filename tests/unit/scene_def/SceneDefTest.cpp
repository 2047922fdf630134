/*
 * Checks scene definition files from their text to their effect on the scene. LoadShader reads the
 * blocks and changes the materials, lights and meshes they name, or attaches clones of registered
 * effects to scene objects through AttachEffect. Evaluate then refreshes the attach positions and
 * updates the enabled effects, which the tests observe through the shared journal of TestEffect.
 * Prototypes must be registered before a definition that names them is loaded. Broken blocks end
 * the program, so those cases run as death tests.
 */
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "TestEffect.h"
#include "unit/gl3d_scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace
{
// Box and Lamp are meshes, Lamp and Spot lights, Default and Glass materials; Box sits at x 5.
void AddObjects(GL3D_SCENE& scene)
{
    for (const char* name : {"Default", "Glass"})
    {
        GL3D_MATERIAL* material = new GL3D_MATERIAL;
        material->name = name;
        // The scene takes ownership here; the raw pointer only serves to set the name first.
        scene.Add(std::unique_ptr<GL3D_MATERIAL>(material));
    }
    for (const char* name : {"Box", "Lamp"})
    {
        GL3D_MESH* mesh = new GL3D_MESH;
        mesh->name = name;
        scene.Add(std::unique_ptr<GL3D_MESH>(mesh));
    }
    // Element 12 is the x translation of the node matrix.
    scene.FindMesh("Box")->nodeMatrix[12] = 5;
    for (const char* name : {"Lamp", "Spot"})
    {
        GL3D_LIGHT* light = new GL3D_LIGHT;
        light->name = name;
        scene.Add(std::unique_ptr<GL3D_LIGHT>(light));
    }
    // The light Lamp is at (1,2,3) while the mesh Lamp stays at the origin, so a position tells
    // which of the two an effect follows.
    scene.FindLight("Lamp")->position = CVector3(1, 2, 3);
}

class SceneDefTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestEffect::s_journal.clear();
        // The prototypes differ in attach points, glow with 2 and dot with 1, and a definition
        // must supply a matching number of attachPos lines.
        RegisterEffect(new TestEffect("glow", 2));
        RegisterEffect(new TestEffect("dot", 1));
        AddObjects(m_scene);
    }
    void TearDown() override
    {
        // Clearing the scene and destroying the prototypes both add "destroy" entries, so the
        // journal is emptied last.
        m_scene.Clear();
        DestroyEffects();
        TestEffect::s_journal.clear();
    }

    // Returns what LoadShader returns: 1 for a file that was read, 0 for one that could not be
    // found. A broken definition does not return at all.
    int32_t LoadWith(const std::string& definition)
    {
        fixture::WriteText("scene.def", definition);
        return m_scene.LoadShader("scene.def");
    }

    // The cast is unchecked, so kind must be the one that belongs to T.
    template <typename T> T* Find(const char* name, int32_t kind)
    {
        return static_cast<T*>(m_scene.FindObject(name, kind));
    }

    // Returns copies in the order the calls were made, so a result stays usable after the journal
    // is cleared.
    std::vector<EffectCall> Calls(const char* what) const
    {
        std::vector<EffectCall> calls;
        for (const EffectCall& call : TestEffect::s_journal)
            if (call.what == what)
                calls.push_back(call);
        return calls;
    }

    GL3D_SCENE m_scene;
};

// Point 1 is listed before point 0 on purpose: the slot number, not the order of the lines,
// decides where an object goes.
const char* const ATTACH_GLOW = "effectsDefinition\n"
                                "{\n"
                                "    attachEffect\n"
                                "    {\n"
                                "        effectName \"glow\"\n"
                                "        attachPos 1 GL3DTYPE_LIGHT \"Lamp\"\n"
                                "        attachPos 0 GL3DTYPE_MESH \"Box\"\n"
                                "    }\n"
                                "}\n";
} // namespace

TEST_F(SceneDefTest, BlocksReachTheirObjectsAndUnquotedLightAndMeshNamesAreSkipped)
{
    // The capital in "Shader" does not stop the block from being recognised. The two blocks that
    // name Lamp without quotes change nothing, and loading still succeeds.
    ASSERT_EQ(LoadWith("mesh\n{\n    meshName \"Box\"\n    hidden 1\n}\n"
                       "Shader\n{\n    shaderMaterial \"Glass\"\n    wireSize 4.5\n}\n"
                       "light\n{\n    lightName \"Spot\"\n    multiplier 3\n}\n"
                       "light\n{\n    lightName Lamp\n    multiplier 7\n}\n"
                       "mesh\n{\n    meshName Lamp\n    hidden 1\n}\n"
                       "mesh\n{\n    meshName \"Box\"\n    hidden 0\n    doNotSort 1\n}\n"),
              1);
    EXPECT_EQ(Find<GL3D_MATERIAL>("Glass", GL3DTYPE_MATERIAL)->wireSize, 4.5f);
    EXPECT_EQ(Find<GL3D_LIGHT>("Spot", GL3DTYPE_LIGHT)->multiplier, 3.0f);
    // The unquoted block asked for 7, but the light keeps its default of 1.
    EXPECT_EQ(Find<GL3D_LIGHT>("Lamp", GL3DTYPE_LIGHT)->multiplier, 1.0f);
    EXPECT_EQ(Find<GL3D_MESH>("Lamp", GL3DTYPE_MESH)->hidden, 0u);
    GL3D_MESH* box = Find<GL3D_MESH>("Box", GL3DTYPE_MESH);
    EXPECT_EQ(box->hidden, 0u); // the later block overrides the earlier one
    EXPECT_EQ(box->doNotSort, 1u);
}

TEST_F(SceneDefTest, AMissingDefinitionFileFailsQuietly)
{
    fixture::Folder();
    EXPECT_EQ(m_scene.LoadShader("no such file.def"), 0);
}

TEST_F(SceneDefTest, AttachedEffectsFollowTheirObjectsAndUpdateInOrder)
{
    // The lower case kind word is deliberate: both a mesh and a light are called Lamp, so the
    // object found shows how the word was read.
    const std::string dot = "    attachEffect\n    {\n        effectName \"dot\"\n"
                            "        attachPos 0 gl3dtype_light \"Lamp\"\n    }\n";
    ASSERT_EQ(LoadWith(std::string(ATTACH_GLOW) + "effectsDefinition\n{\n" + dot + dot + "}\n"), 1);

    // One glow and two dots, gathered from two separate effectsDefinition blocks.
    ASSERT_EQ(Calls("init").size(), 3u);
    ASSERT_EQ(m_scene.Effects().size(), 3u);
    GL3D_EFFECT* glow = m_scene.Effects()[0];
    EXPECT_EQ(glow->name, "glow");
    EXPECT_EQ(static_cast<TestEffect*>(glow)->initScene, &m_scene);
    EXPECT_EQ(glow->attachPoints[0].kind, GL3DTYPE_MESH);
    EXPECT_EQ(glow->attachPoints[0].object, m_scene.FindObject("Box", GL3DTYPE_MESH));
    EXPECT_EQ(glow->attachPoints[1].kind, GL3DTYPE_LIGHT);
    EXPECT_EQ(glow->attachPoints[1].object, m_scene.FindObject("Lamp", GL3DTYPE_LIGHT));
    GL3D_EFFECT* second = m_scene.Effects()[1];
    // The kind word is compared exactly: lower case picks the mesh of that name.
    EXPECT_EQ(second->attachPoints[0].kind, GL3DTYPE_MESH);
    EXPECT_EQ(second->attachPoints[0].object, m_scene.FindObject("Lamp", GL3DTYPE_MESH));

    TestEffect::s_journal.clear();
    // Evaluate hands this value on to each update together with the time.
    m_scene.lastStep = 2.0f;
    m_scene.Evaluate(50.0f);
    const std::vector<EffectCall> updates = Calls("update");
    ASSERT_EQ(updates.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(updates[i].index, i);
        EXPECT_EQ(updates[i].time, 50.0f);
        EXPECT_EQ(updates[i].lastStep, 2.0f);
    }
    // The journal copies the positions during Update, so these values show that the attach points
    // were refreshed before the effect was updated.
    EXPECT_EQ(updates[0].positions[0], CVector3(5, 0, 0));
    EXPECT_EQ(updates[0].positions[1], CVector3(1, 2, 3));

    // A disabled effect is not updated and keeps the positions it had.
    glow->enabled = 0;
    // Both meshes move, but only the dots follow: they report (0,4,0) from the mesh Lamp, while
    // the disabled glow keeps x 5 although Box is now at 9.
    m_scene.FindMesh("Box")->nodeMatrix[12] = 9;
    m_scene.FindMesh("Lamp")->nodeMatrix[13] = 4;
    TestEffect::s_journal.clear();
    m_scene.Evaluate(100.0f);
    ASSERT_EQ(Calls("update").size(), 2u);
    // The remaining effects keep their indices; disabling effect 0 does not renumber them.
    EXPECT_EQ(Calls("update")[0].index, 1u);
    EXPECT_EQ(Calls("update")[0].positions[0], CVector3(0, 4, 0));
    EXPECT_EQ(glow->attachPositions[0], CVector3(5, 0, 0));

    TestEffect::s_journal.clear();
    m_scene.Clear();
    // Only the three attached clones are destroyed. The two prototypes stay registered until
    // DestroyEffects.
    EXPECT_EQ(Calls("destroy").size(), 3u);
    EXPECT_TRUE(m_scene.Effects().empty());
}

TEST_F(SceneDefTest, AttachEffectRefusesAndDestroysWhatDoesNotFit)
{
    // These records are tried on glow, whose valid slots are 0 and 1. They give too few points,
    // the right number, a slot past the end, a slot below zero, and a light name that only a mesh
    // bears.
    const GL3D_ATTACHRECORD one[] = {{0, GL3DTYPE_MESH, "Box"}};
    const GL3D_ATTACHRECORD two[] = {{0, GL3DTYPE_MESH, "Box"}, {1, GL3DTYPE_LIGHT, "Lamp"}};
    const GL3D_ATTACHRECORD slotPastEnd[] = {{0, GL3DTYPE_MESH, "Box"}, {2, GL3DTYPE_LIGHT, "Lamp"}};
    const GL3D_ATTACHRECORD negativeSlot[] = {{-1, GL3DTYPE_MESH, "Box"}, {1, GL3DTYPE_LIGHT, "Lamp"}};
    const GL3D_ATTACHRECORD missing[] = {{0, GL3DTYPE_MESH, "Box"}, {1, GL3DTYPE_LIGHT, "Box"}};
    struct Case
    {
        const char* effect;
        const GL3D_ATTACHRECORD* records;
        int32_t count;
        // An unknown name never produces a clone, so nothing is destroyed; in the other cases the
        // clone exists already and must be deleted before the refusal returns.
        int destroyed;
    };
    const Case cases[] = {
        {"nothing", two, 2, 0},  {"glow", one, 1, 1},          {"glow", slotPastEnd, 2, 1},
        {"glow", missing, 2, 1}, {"glow", negativeSlot, 2, 1},
    };
    for (const Case& c : cases)
    {
        TestEffect::s_journal.clear();
        EXPECT_EQ(m_scene.AttachEffect(c.effect, c.records, c.count), -1) << c.effect << c.count;
        EXPECT_EQ(int(Calls("destroy").size()), c.destroyed);
        // A refused effect is turned down before Init, so Init never sees an incomplete set of
        // attach points.
        EXPECT_TRUE(Calls("init").empty());
    }
    EXPECT_TRUE(m_scene.Effects().empty());
    // Success returns the index of the new effect in the scene: first 0, then 1.
    EXPECT_EQ(m_scene.AttachEffect("glow", two, 2), 0);
    EXPECT_EQ(m_scene.AttachEffect("dot", one, 1), 1);
    // Without prototypes there is nothing left to clone, so a call that worked a moment ago is
    // refused.
    DestroyEffects();
    EXPECT_EQ(m_scene.AttachEffect("dot", one, 1), -1);
}

using SceneDefDeathTest = SceneDefTest;

// Each fatal message of the definition file, and, by placing every kind of broken block in one file
// in the reverse of the processing order, that shaders, effects, lights and meshes are taken in that
// order whatever the file says.
TEST_F(SceneDefDeathTest, EveryBrokenBlockEndsTheProgramWithItsMessage)
{
    // This style runs the test binary anew for each death case, so SetUp runs again in the child
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string badMesh = "mesh\n{\n    meshName \"Nope\"\n}\n";
    const std::string badLight = "light\n{\n    lightName \"Nope\"\n}\n";
    const std::string badShader = "shader\n{\n    shaderMaterial \"Nope\"\n}\n";
    auto effect = [](const std::string& lines)
    { return "effectsDefinition\n{\n    attachEffect\n    {\n" + lines + "    }\n}\n"; };
    // The syntax is correct, but glow needs two points and gets one, so the failure comes from
    // AttachEffect and not from the parser.
    const std::string badEffect =
        effect("        effectName \"glow\"\n        attachPos 0 GL3DTYPE_MESH \"Box\"\n");
    struct Case
    {
        std::string file;
        const char* message;
    };
    // Each of the first four cases drops the last block of the case before, so the message names
    // the kind that is processed first among those left. The messages are regular expressions,
    // hence the escaped parentheses.
    const Case cases[] = {
        {badMesh + badLight + badEffect + badShader,
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Can't find material  'Nope'"},
        {badMesh + badLight + badEffect,
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Error attaching effect 'glow'"},
        {badMesh + badLight, "GL3D_SCENE::LoadShader\\(scene.def\\) -> Can't find light 'Nope'"},
        {badMesh, "GL3D_SCENE::LoadShader\\(scene.def\\) -> Can't find mesh 'Nope'"},
        {"shader\n{\n    shaderMaterial Glass\n}\n",
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> No material specified for shader"},
        {"shader\n{\n    wireSize 2\n}\n",
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> No material specified for shader"},
        {effect("        effectName \"glow\"\n"),
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Can't attach effect. No position specified"},
        {effect("        effectName \"dot\"\n        attachPos 0\n"),
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Wrong syntax in attachPos"},
        {effect("        effectName \"dot\"\n        attachPos 0 GL3DTYPE_MESH\n"),
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Wrong syntax in attachPos"},
        {effect("        effectName \"dot\"\n        attachPos 0 GL3DTYPE_MESH \"\"\n"),
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Wrong syntax in attachPos"},
        {effect("        effectName dot\n        attachPos 0 GL3DTYPE_MESH \"Box\"\n"),
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Can't attach effect. No name specified\\."},
        {effect("        attachPos 0 GL3DTYPE_MESH \"Box\"\n"),
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Can't attach effect. No name specified\\."},
        {effect("        effectName \"dot\"\n        attachPos 0 GL3DTYPE_LIGHT \"Box\"\n"),
         "GL3D_SCENE::LoadShader\\(scene.def\\) -> Error attaching effect 'dot'"},
    };
    // The load runs and exits in the child, so the scene of this process stays unchanged from case
    // to case.
    for (const Case& c : cases)
        EXPECT_EXIT(LoadWith(c.file), testing::ExitedWithCode(255), c.message) << c.file;
}

TEST_F(SceneDefDeathTest, AnAttachPointOfAnotherKindIsAFatalAssertionWhenEvaluated)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fixture::Folder(); // quiet message boxes
    const GL3D_ATTACHRECORD record[] = {{0, GL3DTYPE_MESH, "Box"}};
    ASSERT_EQ(m_scene.AttachEffect("dot", record, 1), 0);
    // Setting the point directly bypasses the checks of AttachEffect, so the unsupported kind is
    // noticed only when Evaluate looks for its position.
    m_scene.Effects().at(0)->SetAttachPoint(0, GL3DTYPE_CAMERA, m_scene.Meshes()[0]);
    // The file label and the number are part of the expected text, so changing either in the
    // assertion breaks this test.
    EXPECT_EXIT(m_scene.Evaluate(0.0f), testing::ExitedWithCode(255),
                "Assertion failed! -> File \\( GL3D/GL3D_Scene \\), Line \\( 1342 \\)");
}

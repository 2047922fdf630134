/*
 * Builds small GL3D scenes in memory and checks what the scene's lookups, path joining, sort
 * buffers, clock, reset and texture settings give back. Tests with objects hand them to the scene
 * through unique_ptr and may keep a raw pointer, which serves to compare identities or to change
 * an object the scene already owns. A test starts from its own scene, so the order of tests does
 * not matter. The exception is the clock installed with platform::SetClock, which lives outside
 * the scene and has to be taken out again by the test that set it.
 */
#include "core/FrameTimer.h"
#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Returns an owning raw pointer, which the caller wraps in a unique_ptr for Scene::Add. Keeping
// the raw form lets a test compare addresses or edit the mesh after the hand-over.
GL3D_MESH* NewMesh(const char* name, uint32_t faces = 0, bool dummy = false)
{
    GL3D_MESH* mesh = new GL3D_MESH;
    mesh->name = name;
    mesh->faceCount = faces;
    mesh->dummy = dummy;
    return mesh;
}
} // namespace

TEST(SceneObjectsTest, ObjectsAreFoundByKindAndExactNameFirstAddedFirst)
{
    GL3D_SCENE scene;
    GL3D_MESH* box = NewMesh("Box01");
    GL3D_MESH* twin = NewMesh("Box01");
    GL3D_LIGHT* light = new GL3D_LIGHT;
    light->name = "Box01";
    // The order of these two calls decides the lookup below: box goes in before twin, so the
    // shared name "Box01" finds box. The light with the same name does not interfere, because the
    // kind is matched too.
    scene.Add(std::unique_ptr<GL3D_MESH>(box));
    scene.Add(std::unique_ptr<GL3D_MESH>(twin));
    scene.Add(std::unique_ptr<GL3D_LIGHT>(light));

    EXPECT_EQ(scene.FindObject("Box01", GL3DTYPE_MESH), box);
    EXPECT_EQ(scene.FindObject("Box01", GL3DTYPE_LIGHT), light);
    // Letter case counts, and a prefix such as "Box0" is no match for "Box01".
    EXPECT_EQ(scene.FindObject("box01", GL3DTYPE_MESH), nullptr);
    EXPECT_EQ(scene.FindObject("Box0", GL3DTYPE_MESH), nullptr);
    EXPECT_EQ(scene.FindObject("Box01", GL3DTYPE_CAMERA), nullptr);
    EXPECT_EQ(scene.FindObject("Box01", 5), nullptr);
    EXPECT_EQ(scene.FindObject(nullptr, GL3DTYPE_MESH), nullptr);
    EXPECT_EQ(scene.Meshes().size(), 2u);
    EXPECT_EQ(scene.Lights().size(), 1u);
}

TEST(SceneObjectsTest, KeyframeNodesAppendAtTheTailAndAreFoundByIdInListOrder)
{
    GL3D_SCENE scene;
    // Nodes a and c share id 7 although their kinds differ. The search by id ignores the kind and
    // stops at the first match in list order, so 7 gives a and c stays hidden behind it.
    GL3D_KFNODE* a = new GL3D_KFNODE(KFNODE_MESH, 7, KFNODE_NO_PARENT, "a");
    GL3D_KFNODE* b = new GL3D_KFNODE(KFNODE_MESH, 3, 7, "b");
    GL3D_KFNODE* c = new GL3D_KFNODE(KFNODE_CAMERA, 7, KFNODE_NO_PARENT, "c");
    scene.Add(std::unique_ptr<GL3D_KFNODE>(a));
    scene.Add(std::unique_ptr<GL3D_KFNODE>(b));
    scene.Add(std::unique_ptr<GL3D_KFNODE>(c));
    ASSERT_EQ(scene.KeyframeNodes().size(), 3u);
    EXPECT_EQ(scene.KeyframeNodes()[0], a);
    EXPECT_EQ(scene.KeyframeNodes()[1], b);
    EXPECT_EQ(scene.KeyframeNodes()[2], c);
    EXPECT_EQ(scene.FindKeyframeNode(7), a);
    EXPECT_EQ(scene.FindKeyframeNode(3), b);
    EXPECT_EQ(scene.FindKeyframeNode(8), nullptr);
}

TEST(SceneObjectsTest, TexturePathJoinsFolderAndNameOrRefusesASmallBuffer)
{
    struct Case
    {
        const char* folder;
        const char* file;
        uint32_t size;
        uint32_t result;
        const char* written;
    };
    // "Textures" (8), the backslash (1), "a.tga" (5) and the terminator (1) need 15 bytes. Size 15
    // is therefore just enough, while 14 returns 16 and leaves no text in the buffer. A missing
    // folder or file name drops the separator as well.
    const Case cases[] = {
        {"Textures", "a.tga", 512, 0, "Textures\\a.tga"},
        {"Textures", "a.tga", 15, 0, "Textures\\a.tga"},
        {"Textures", "a.tga", 14, 16, ""},
        {"Textures", "a.tga", 8, 16, ""},
        {nullptr, "a.tga", 512, 0, "a.tga"},
        {"Textures", nullptr, 512, 0, "Textures"},
        {"", "a.tga", 7, 0, "a.tga"},
    };
    for (const Case& c : cases)
    {
        GL3D_SCENE scene;
        scene.SetTextureFolder(c.folder);
        char out[512];
        // Zeroing first means that a refused call which writes nothing still leaves a terminated
        // string for EXPECT_STREQ to read.
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(scene.GetTexturePath(c.file, out, c.size), c.result) << c.size;
        EXPECT_STREQ(out, c.written) << c.size;
    }
    GL3D_SCENE scene;
    scene.SetTextureFolder("");
    EXPECT_EQ(scene.GetTextureFolder(), nullptr);
    scene.SetName("scene.kvf");
    EXPECT_STREQ(scene.GetName(), "scene.kvf");
    scene.SetName(nullptr);
    EXPECT_EQ(scene.GetName(), nullptr);
}

TEST(SceneObjectsTest, SortBuffersCoverTheLargestMeshAndTwiceTheMeshCountAndNeverShrink)
{
    struct Case
    {
        uint32_t meshCount;
        uint32_t capacity;
    };
    // The largest mesh has 10 faces, and three entries per face make 30. With 20 meshes the
    // capacity stays 30, although twice 20 is 40; with 40 meshes, more than those 30, it becomes
    // 80. The result is thus not simply the larger of the two products.
    for (const Case c : {Case{20, 30}, Case{40, 80}})
    {
        GL3D_SCENE scene;
        scene.Add(std::unique_ptr<GL3D_MESH>(NewMesh("big", 10)));
        for (uint32_t i = 1; i < c.meshCount; ++i)
            scene.Add(std::unique_ptr<GL3D_MESH>(NewMesh("small", 1)));
        scene.AllocSortBuffers();
        EXPECT_EQ(scene.SortBuffers().capacity, c.capacity) << c.meshCount;
        ASSERT_EQ(scene.SortBuffers().records.size(), c.capacity);
        // Entry i of the first pair array must point at record i of the same allocation. Were the
        // records moved after the pairs were linked, this comparison would catch it.
        for (uint32_t i = 0; i < c.capacity; ++i)
            ASSERT_EQ(scene.SortBuffers().pairs[0][i].record, &scene.SortBuffers().records[i]);
        EXPECT_EQ(scene.SortBuffers().pairs[1].size(), c.capacity);
    }

    GL3D_SCENE scene;
    scene.AllocSortBuffers();
    EXPECT_EQ(scene.SortBuffers().capacity, 0u);
    GL3D_MESH* mesh = NewMesh("m", 100);
    scene.Add(std::unique_ptr<GL3D_MESH>(mesh));
    // Dummies are left out of the measure: the 100 faces of "m" give 300, where the dummy's 1000
    // would have given 3000.
    scene.Add(std::unique_ptr<GL3D_MESH>(NewMesh("huge dummy", 1000, true)));
    scene.AllocSortBuffers();
    EXPECT_EQ(scene.SortBuffers().capacity, 300u);
    // Five faces would need just 15 entries, but a later call keeps the larger buffers it already
    // has.
    mesh->faceCount = 5;
    scene.AllocSortBuffers();
    EXPECT_EQ(scene.SortBuffers().capacity, 300u);
}

// Without a frame timer the clock steps by the ticks per frame and wraps to exactly the start time.
TEST(SceneClockTest, WithoutATimerTheClockStepsOneFrameAndWrapsToTheStart)
{
    GL3D_SCENE scene;
    scene.SetFrameTimer(nullptr);
    scene.startTime = 1000;
    scene.endTime = 1500;
    // The first call lands on the start time instead of stepping from it. After 1480 the next step
    // would be 1640, past the end at 1500, and the clock returns to 1000 without carrying over the
    // excess of 140.
    const float expected[] = {1000, 1160, 1320, 1480, 1000, 1160};
    for (float t : expected)
    {
        EXPECT_EQ(scene.UpdateTime(), t);
        EXPECT_EQ(scene.lastStep, 1.0f);
    }
}

TEST(SceneClockTest, TheFrameTimerRunsAtTheSceneRateAndScalesTheStep)
{
    platform::ManualClock clock;
    // The manual clock moves only when the test advances it, which makes the elapsed times below
    // exact.
    platform::SetClock(&clock);
    GL3D_SCENE scene;
    scene.startTime = 0;
    scene.endTime = 4800;
    // The first update just sets the time to the start and leaves the timer at its rate of 85. The
    // second one is what switches it to the scene's 30.
    EXPECT_EQ(scene.UpdateTime(), 0.0f);
    EXPECT_EQ(scene.FrameTimer()->GetRate(), 85.0f);

    EXPECT_FLOAT_EQ(scene.UpdateTime(), 160.0f); // the timer starts here: an empty interval counts 1
    EXPECT_EQ(scene.FrameTimer()->GetRate(), 30.0f);
    clock.AdvanceSeconds(0.5);
    // Half a second at 30 frames per second is 15 frames, and 15 times 160 ticks is 2400. One
    // thirtieth of a second then adds a single frame, giving 2720, and a full second adds 4800
    // more, which passes the end and wraps to 0.
    EXPECT_FLOAT_EQ(scene.UpdateTime(), 160.0f + 2400.0f);
    EXPECT_FLOAT_EQ(scene.lastStep, 15.0f);
    clock.AdvanceSeconds(1.0 / 30.0);
    EXPECT_NEAR(scene.UpdateTime(), 2720.0f, 0.05f);
    clock.AdvanceSeconds(1.0);
    EXPECT_EQ(scene.UpdateTime(), 0.0f);
    // The installed clock is a local variable, so it is withdrawn before it goes out of scope. The
    // checks above are EXPECTs, which do not return early, so this line is reached even when one
    // fails.
    platform::SetClock(nullptr);
}

TEST(SceneObjectsTest, ClearDeletesEverythingAndRestoresTheConstructedSettings)
{
    GL3D_SCENE scene;
    scene.Add(std::unique_ptr<GL3D_MESH>(NewMesh("m", 3)));
    scene.Add(std::unique_ptr<GL3D_CAMERA>(new GL3D_CAMERA));
    scene.Add(std::unique_ptr<GL3D_LIGHT>(new GL3D_LIGHT));
    scene.Add(std::unique_ptr<GL3D_MATERIAL>(new GL3D_MATERIAL));
    scene.Add(std::make_unique<GL3D_KFNODE>(KFNODE_MESH, 0, KFNODE_NO_PARENT, "m"));
    scene.AllocSortBuffers();
    scene.SetName("x");
    scene.SetTextureFolder("y");
    // The scene owns this camera and Clear deletes it, so currentCamera has to become null along
    // with it or it would dangle.
    scene.currentCamera = scene.Cameras()[0];
    scene.SetFog(0x2601, 2.0f);
    scene.SetFogPasses(true, false, true);
    scene.lighting = 1;
    scene.displayLists = 0;
    scene.ticksPerFrame = 80;
    scene.currentTime = 5;
    // The timer is remembered because it is the one thing here that must survive Clear unchanged,
    // as the same object.
    CFrameTimer* timer = scene.FrameTimer();

    scene.Clear();
    EXPECT_TRUE(scene.Meshes().empty() && scene.Cameras().empty() && scene.Lights().empty() &&
                scene.Materials().empty());
    EXPECT_TRUE(scene.KeyframeNodes().empty());
    EXPECT_EQ(scene.currentCamera, nullptr);
    EXPECT_EQ(scene.SortBuffers().capacity, 0u);
    EXPECT_EQ(scene.GetName(), nullptr);
    EXPECT_EQ(scene.GetTextureFolder(), nullptr);
    EXPECT_EQ(scene.fogMode, 0x801u);
    EXPECT_EQ(scene.fogDensity, 0.0005f);
    EXPECT_EQ(scene.fogPasses, 0u);
    EXPECT_EQ(scene.lighting, 0u);
    EXPECT_EQ(scene.displayLists, 1u);
    EXPECT_EQ(scene.ticksPerFrame, 160.0f);
    EXPECT_EQ(scene.currentTime, -1.0f);
    EXPECT_EQ(scene.FrameTimer(), timer);
    // The test never changes these two alpha values; they are checked against what a newly built
    // scene should hold.
    EXPECT_EQ(scene.fogColour[3], 0.0f);
    EXPECT_EQ(scene.ambient[3], 1.0f);
}

// Without a device no texture loads; the pass settings change all the same.
TEST(SceneObjectsTest, TextureFlagsAndFormatChangeUnlessTheirWordIsAllOnes)
{
    struct Case
    {
        uint32_t add, remove, format;
        uint32_t flags, expectedFormat;
    };
    // Flags start at 0x6. In the second row 0x6 with 0x1 added is 0x7, and removing 0x4 leaves
    // 0x3. In the third row a remove word of all ones means "leave alone"; taken as a mask it
    // would clear the flags to 0. The three words are judged separately, so the format still
    // changes there.
    const Case cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x6, 0x8050},
        {0x1, 0x4, 0x8051, 0x3, 0x8051},
        {0x0, 0xFFFFFFFF, 0x8051, 0x6, 0x8051},
    };
    for (const Case& c : cases)
    {
        GL3D_SCENE scene;
        GL3D_MATERIAL* material = new GL3D_MATERIAL;
        material->AddPass(std::make_unique<GL3D_MATPASS>());
        material->passes[0]->textureFlags = 0x6;
        scene.Add(std::unique_ptr<GL3D_MATERIAL>(material));
        scene.LoadTextures(c.add, c.remove, c.format);
        EXPECT_EQ(material->passes[0]->textureFlags, c.flags) << c.add;
        EXPECT_EQ(material->passes[0]->textureFormat, c.expectedFormat) << c.add;
    }
}

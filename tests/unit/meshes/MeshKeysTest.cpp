/*
 * Feeds short text blocks through GL3D_MESH::LoadShader and checks which fields the keys change.
 * Read wraps the given lines in a mesh block, and reading twice into one mesh shows what a later
 * block overrides and what it leaves alone. The shadowDef tests use nested blocks, and one of them
 * captures the log to see an assertion.
 */
#include "GL3D/Mesh.h"
#include "support/LogCapture.h"
#include "unit/materials/Definition.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// The keys must end with a newline, because the closing brace is appended directly after them.
void Read(GL3D_MESH& mesh, const std::string& keys)
{
    Definition def(("mesh\n{\n" + keys + "}\n").c_str(), "mesh");
    mesh.LoadShader(def.file, def.block, def.scratch);
}

TEST(MeshKeys, SwitchesAndValues)
{
    GL3D_MESH mesh;
    // The parser matches key names without regard to case and expects the spelling "recieve",
    // unlike the field names. Switches accept both 1 and true.
    Read(mesh,
         "recieveProjectedLight 1\nRECIEVESHADOWS true\ncastShadow 1\nvertexLight 1\ndrawAfterShadow 1\n"
         "hidden true\nupdateHidden 1\ndoNotSort 1\nbumpScale 2.5\nbumpBias -0.5\nvisibility 0.25\n");
    EXPECT_EQ(mesh.receiveProjectedLight, 1);
    EXPECT_EQ(mesh.receiveShadows, 1);
    EXPECT_EQ(mesh.castShadow, 1u);
    EXPECT_EQ(mesh.vertexLight, 1);
    EXPECT_EQ(mesh.drawAfterShadow, 1u);
    EXPECT_EQ(mesh.hidden, 1u);
    EXPECT_EQ(mesh.updateHidden, 1u);
    EXPECT_EQ(mesh.doNotSort, 1u);
    EXPECT_EQ(mesh.bumpScale, 2.5f);
    EXPECT_EQ(mesh.bumpBias, -0.5f);
    EXPECT_EQ(mesh.visibility, 0.25f);
    EXPECT_EQ(mesh.useDisplayList, 1); // untouched without "dynamicMesh"
    EXPECT_EQ(mesh.autoDisplayList, 1);

    Read(mesh, "hidden 0\nvisibility 7\n");
    EXPECT_EQ(mesh.hidden, 0u);
    EXPECT_EQ(mesh.visibility, 1.0f); // kept in 0..1
    EXPECT_EQ(mesh.castShadow, 1u);   // absent keys keep their values
}

TEST(MeshKeys, DynamicMeshDecidesTheDisplayListsItself)
{
    // Either value turns the automatic choice off; useDisplayList then becomes the opposite of the
    // key.
    GL3D_MESH dynamic, fixed;
    Read(dynamic, "dynamicMesh true\n");
    Read(fixed, "dynamicMesh false\n");
    EXPECT_EQ(dynamic.autoDisplayList, 0);
    EXPECT_EQ(dynamic.useDisplayList, 0);
    EXPECT_EQ(fixed.autoDisplayList, 0);
    EXPECT_EQ(fixed.useDisplayList, 1);
}

TEST(MeshKeys, StencilShadowOnceAndOnlyWithALightName)
{
    GL3D_MESH mesh;
    Read(mesh, "stencilShadow 2.5\n");
    EXPECT_FALSE(mesh.stencilShadow);
    Read(mesh, "stencilShadow 2.5 \"Omni01\"\n");
    ASSERT_TRUE(mesh.stencilShadow);
    EXPECT_EQ(mesh.stencilShadow->lightFocus, 2.5f);
    EXPECT_EQ(mesh.stencilShadow->lightName, "Omni01");
    EXPECT_EQ(mesh.stencilShadow->localLightPos, (CVector3{0, 0, 0}));
    // A record already exists, so this well-formed line must not replace it.
    Read(mesh, "stencilShadow 9 \"Other\"\n");
    EXPECT_EQ(mesh.stencilShadow->lightName, "Omni01");
}

TEST(ShadowDefKeys, BlocksFillRecordsInOrder)
{
    GL3D_MESH mesh;
    // The stored factor runs opposite to the intensity and stays in 0..1: 1.5 gives 0 and -0.2
    // gives 1. Keys left out of a block keep their defaults, such as a map size of 256.
    Read(mesh, "shadowDef\n{\n  shadowLight \"Sun\"\n  shadowMapSize 1023\n  shadowIntensity 1.5\n"
               "  lightFocus 3\n  scaleBias 0.5\n}\n"
               "shadowDef\n{\n  useLocalLight 1\n  localLightPos 1 2 3\n  shadowIntensity -0.2\n}\n");
    ASSERT_EQ(mesh.shadowDefs.size(), 2u);
    const GL3D_SHADOWDEF& first = mesh.shadowDefs[0];
    EXPECT_EQ(first.lightName, "Sun");
    EXPECT_EQ(first.mapSize, 1023u);
    EXPECT_EQ(first.shadowFactor, 0.0f);
    EXPECT_EQ(first.lightFocus, 3.0f);
    EXPECT_EQ(first.scaleBias, 0.5f);
    EXPECT_EQ(first.useLocalLight, 0);
    EXPECT_EQ(first.localLightPos, (CVector3{0, 1, 0}));
    const GL3D_SHADOWDEF& second = mesh.shadowDefs[1];
    EXPECT_EQ(second.useLocalLight, 1);
    EXPECT_EQ(second.localLightPos, (CVector3{1, 2, 3}));
    EXPECT_EQ(second.shadowFactor, 1.0f);
    EXPECT_EQ(second.mapSize, 256u);
    EXPECT_TRUE(second.lightName.empty());
}

TEST(ShadowDefKeys, MapSize1024IsRefusedByTheAssertion)
{
    GL3D_MESH mesh;
    // The capture has to be in place before Read, or the assertion message would be missed. A size
    // of 1023 passes in the test above, so 1024 is the first value refused, and the record stays
    // with its default.
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    Read(mesh, "shadowDef\n{\n  shadowMapSize 1024\n}\n");
    ASSERT_EQ(log.texts.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(log.texts[0].rfind("Assertion failed! -> File (", 0), 0u);
    EXPECT_EQ(mesh.shadowDefs[0].mapSize, 256u);
}
} // namespace

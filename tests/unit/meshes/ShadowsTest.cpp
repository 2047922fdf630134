/*
 * Checks how a mesh ties its shadow records to scene lights by name. PrepareShadows is given
 * FindLight as its lookup and stores the pointer it returns in each record that needs one. The
 * ordinary shadow records stay silent when a light is missing, while the stencil shadow logs a
 * message, so the tests capture the log around the call.
 */
#include "GL3D/Mesh.h"
#include "support/LogCapture.h"
#include "support/Messages.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{
// Stand-ins for scene lights: only their addresses are compared.
GL3D_LIGHT* const SUN = reinterpret_cast<GL3D_LIGHT*>(0x100);

// Knows one light by its exact name and returns null for the rest, which is how a lookup reports a
// missing light.
GL3D_LIGHT* FindLight(const char* name)
{
    return std::string(name) == "Sun" ? SUN : nullptr;
}

// Record 2 keeps its default name, and record 3 names an existing light but uses a local one, so
// its pointer must stay null.
TEST(PrepareShadows, ShadowDefinitionsFindTheirLightsOrKeepNone)
{
    GL3D_MESH mesh;
    mesh.SetShadowDefCount(4);
    mesh.shadowDefs[0].lightName = "Sun";
    mesh.shadowDefs[1].lightName = "Moon"; // no such light: no light, no message
    mesh.shadowDefs[3].lightName = "Sun";
    mesh.shadowDefs[3].useLocalLight = 1;
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    mesh.PrepareShadows(FindLight);
    EXPECT_EQ(mesh.shadowDefs[0].light, SUN);
    EXPECT_EQ(mesh.shadowDefs[1].light, nullptr);
    EXPECT_EQ(mesh.shadowDefs[2].light, nullptr);
    EXPECT_EQ(mesh.shadowDefs[3].light, nullptr);
    EXPECT_TRUE(log.texts.empty());
}

TEST(PrepareShadows, SetShadowDefCountMakesFreshRecords)
{
    GL3D_MESH mesh;
    mesh.SetShadowDefCount(1);
    mesh.shadowDefs[0].mapSize = 512;
    // Growing the list does not keep the old records: the map size of 512 set above is back at its
    // default of 256.
    mesh.SetShadowDefCount(2);
    ASSERT_EQ(mesh.shadowDefs.size(), 2u);
    EXPECT_EQ(mesh.shadowDefs[0].mapSize, 256u);
    EXPECT_EQ(mesh.shadowDefs[1].shadowFactor, 0.5f);
    EXPECT_EQ(mesh.shadowDefs[1].localLightPos, (CVector3{0, 1, 0}));
}

struct StencilCase
{
    const char* lightName;
    GL3D_LIGHT* light;
    const char* message; // none when all is well
};

TEST(PrepareShadows, StencilShadowNeedsAnExistingLight)
{
    const StencilCase cases[] = {
        {"Sun", SUN, nullptr},
        {"Moon", nullptr, "GL3D_MESH::PrepareShadows() -> Light not found 'Moon'"},
        {"", nullptr, "GL3D_MESH::PrepareShadows() -> Light not specified for stencil shadow volume"},
    };
    for (const StencilCase& c : cases)
    {
        // A new mesh and a new log capture for each row keep one row's light and message out of
        // the next.
        GL3D_MESH mesh;
        mesh.stencilShadow = std::make_unique<GL3D_SHADOWDEF>();
        mesh.stencilShadow->lightName = c.lightName;
        support::LogCapture log(support::LogCapture::Slot::PRIMARY);
        mesh.PrepareShadows(FindLight);
        EXPECT_EQ(mesh.stencilShadow->light, c.light) << c.lightName;
        if (c.message)
            EXPECT_THAT(log.texts, testing::ElementsAre(support::SaysFirst(c.message)));
        else
            EXPECT_TRUE(log.texts.empty());
    }
}
} // namespace

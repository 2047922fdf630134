/*
 * Checks how a material takes its settings from definition text and how its passes then behave.
 * Each test reads a small block from memory into a material and inspects the public fields.
 * Reading changes only what the text names, so a material can be read repeatedly and keeps earlier
 * values. Light names are resolved in a later, separate step through a lookup that the caller
 * passes in.
 */
#include "Definition.h"
#include "GL3D/Material.h"
#include "support/LogCapture.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

namespace
{
// A material as the scene file makes it: one pass.
void MakeFileMaterial(GL3D_MATERIAL& material)
{
    material.AddPass(std::make_unique<GL3D_MATPASS>());
}

void Read(GL3D_MATERIAL& material, const char* text)
{
    // The parsed text lives only for this call, so whatever the material keeps, such as texture
    // names, must outlast it.
    Definition def(text);
    material.LoadShader(def.file, "test.def", def.block, def.scratch);
}

void ExpectColour(const float* actual, float r, float g, float b, float a)
{
    EXPECT_NEAR(actual[0], r, 1e-6f);
    EXPECT_NEAR(actual[1], g, 1e-6f);
    EXPECT_NEAR(actual[2], b, 1e-6f);
    EXPECT_NEAR(actual[3], a, 1e-6f);
}

TEST(MaterialKeys, ColoursFlagsAndSwitches)
{
    GL3D_MATERIAL material;
    // Key names and the word true are matched regardless of case. Colour bytes are divided by 255,
    // so 51 becomes 0.2.
    Read(material, "material\n{\n"
                   "  ambientColor <51,51,51,255>\n"
                   "  DIFFUSECOLOR <255, 0, 0, 128>\n"
                   "  emissionColor 1 2 3 4\n" // no angle brackets: kept
                   "  wireFrame true\n"
                   "  twoside 1\n"
                   "  doNotSort 1\n"
                   "  wireSize 2.5\n"
                   "  multiTexture TRUE\n"
                   "}\n");
    ExpectColour(material.ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    ExpectColour(material.diffuse, 1.0f, 0.0f, 0.0f, 128 / 255.0f);
    ExpectColour(material.specular, 0, 0, 0, 0);
    ExpectColour(material.emission, 0, 0, 0, 0);
    // The whole value is compared: sorting and multitexturing have fields of their own and must
    // set no extra bits here.
    EXPECT_EQ(material.flags, GL3D_MATERIAL_TWOSIDED | GL3D_MATERIAL_WIREFRAME);
    EXPECT_EQ(material.doNotSort, 1u);
    EXPECT_EQ(material.wireSize, 2.5f);
    EXPECT_EQ(material.multiTexture, 1);

    Read(material, "material\n{\n  wireFrame false\n}\n");
    EXPECT_EQ(material.flags, GL3D_MATERIAL_TWOSIDED); // only the named bit changes
    EXPECT_EQ(material.wireSize, 2.5f);                // absent keys keep their values
}

TEST(MaterialKeys, PassBlocksRefineTheFilePassThenAppend)
{
    GL3D_MATERIAL material;
    // With one pass present, the first block refines it and the other two are appended, giving
    // three. The first block names only the blend function, so texture and opacity survive.
    MakeFileMaterial(material);
    material.passes[0]->SetTextureNames("Textures\\wall.tga", nullptr);
    material.passes[0]->opacity = 0.5f;
    Read(material, "material\n{\n"
                   "  pass\n  {\n    blendFunc GL_ONE\n  }\n"
                   "  pass\n  {\n    diffuseMap \"b.tga\"\n  }\n"
                   "  pass {\n    opacity 0.25\n  }\n"
                   "}\n");
    ASSERT_EQ(material.PassCount(), 3u);
    EXPECT_STREQ(material.passes[0]->BaseTextureName(), "Textures\\wall.tga");
    EXPECT_EQ(material.passes[0]->opacity, 0.5f);
    EXPECT_EQ(material.passes[0]->blendOn, 1);
    EXPECT_STREQ(material.passes[1]->BaseTextureName(), "b.tga");
    EXPECT_EQ(material.passes[2]->opacity, 0.25f);
}

TEST(MaterialKeys, TransparencyFollowsTheFirstPass)
{
    GL3D_MATERIAL material;
    // A material without passes counts as opaque.
    EXPECT_FALSE(material.IsTransparent());
    MakeFileMaterial(material);
    EXPECT_FALSE(material.IsTransparent());
    material.passes[0]->opacity = 0.999f;
    EXPECT_TRUE(material.IsTransparent());
    material.passes[0]->opacity = 1.0f;
    // Blending alone is enough, even at full opacity.
    material.passes[0]->SetBlend(true, 1, 1);
    EXPECT_TRUE(material.IsTransparent());
    material.passes[0]->SetBlend(false, 1, 1);
    material.AddPass(std::make_unique<GL3D_MATPASS>());
    material.passes[1]->opacity = 0.5f; // later passes do not count
    EXPECT_FALSE(material.IsTransparent());
}

TEST(MaterialKeys, BumpLightsAreFoundByNameAndAMissingOneIsFatal)
{
    // A made-up address that serves only for comparison, so it must never be dereferenced.
    GL3D_LIGHT* const lamp = reinterpret_cast<GL3D_LIGHT*>(0x40);
    auto findLight = [lamp](const char* name) { return std::string(name) == "Lamp" ? lamp : nullptr; };
    GL3D_MATERIAL material;
    MakeFileMaterial(material);
    // A second pass lets both blocks refine existing passes.
    MakeFileMaterial(material);
    Read(material, "material\n{\n"
                   "  pass\n  {\n    bumpLight \"Lamp\"\n  }\n"
                   "  pass\n  {\n    bumpLight \"Candle\"\n  }\n"
                   "}\n");
    // Installed after reading, so the list holds only what resolving the lights reports.
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    material.LoadTexture(findLight);
    EXPECT_EQ(material.passes[0]->bumpLight, lamp);
    // The failed lookup leaves this pass without a light, while the first pass keeps the one it
    // found.
    EXPECT_EQ(material.passes[1]->bumpLight, nullptr);
    EXPECT_THAT(log.texts, testing::ElementsAre(support::SaysFirst(
                               "GL3D_MATERIAL::LoadTexture() -> Can't find light 'Candle'")));
    EXPECT_EQ(material.animated, 0);
}
} // namespace

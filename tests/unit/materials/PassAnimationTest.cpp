/*
 * Checks how a material pass is animated, both by stepping through picture frames and by building
 * a texture matrix from key tracks. Read parses keys written in the test into a pass, and the test
 * then looks at the fields that parsing filled. UpdateTexMatrix turns the tracks into a matrix for
 * a given time, while the material's Update moves the frame on and picks its texture. The frame
 * stepping test fills its pass by hand instead, with made-up texture pointers.
 */
#include "Definition.h"
#include "GL3D/Material.h"
#include "support/LogCapture.h"
#include "support/Messages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Wraps the keys in a pass block and loads it. The keys must end in a newline, as the closing
// brace follows them directly. The name anim.def is what the log messages quote.
void Read(GL3D_MATPASS& pass, const std::string& keys)
{
    Definition def(("pass\n{\n" + keys + "}\n").c_str(), "pass");
    pass.LoadShader("anim.def", def.file, def.block, def.scratch);
}

// Turns a number into a pointer that can be compared but must never be followed.
IOpenGLTexture* FakeTexture(uintptr_t n)
{
    return reinterpret_cast<IOpenGLTexture*>(n);
}

TEST(PassAnimation, FrameAnimationBlockGivesNamedFrames)
{
    GL3D_MATPASS pass;
    Read(pass,
         "frameAnimation\n{\n  frameSpeed 0.5\n  frame \"a.tga\"\n  frame \"b.tga\"\n  frame \"c.tga\"\n"
         "  startFrame 2\n  frameLooped true\n}\n");
    ASSERT_EQ(pass.frameCount, 3u);
    EXPECT_STREQ(pass.FrameName(0), "a.tga");
    EXPECT_STREQ(pass.FrameName(2), "c.tga");
    // An index equal to the count gives null, so a caller can ask one past the end.
    EXPECT_EQ(pass.FrameName(3), nullptr);
    EXPECT_EQ(pass.frameSpeed, 0.5f);
    EXPECT_EQ(pass.currentFrame, 2.0f);
    EXPECT_EQ(pass.frameLooped, 1);
    EXPECT_TRUE(pass.IsAnimated());
}

TEST(PassAnimation, StartAndLoopingNeedFrames)
{
    GL3D_MATPASS pass;
    // The speed is taken without frames, but the start frame 5 and the looping are dropped, as
    // there is no frame for them to refer to.
    Read(pass, "frameAnimation\n{\n  frameSpeed 2\n  startFrame 5\n  frameLooped 1\n}\n");
    EXPECT_EQ(pass.frameCount, 0u);
    EXPECT_EQ(pass.frameSpeed, 2.0f);
    EXPECT_EQ(pass.currentFrame, 0.0f);
    EXPECT_EQ(pass.frameLooped, 0);
    EXPECT_FALSE(pass.IsAnimated());
}

TEST(PassAnimation, AFrameWithoutANameIsASyntaxError)
{
    GL3D_MATPASS pass;
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    // Both bad frames are reported, so reading goes on after the first error. The numbers in the
    // messages count from 1 and include the good frame.
    Read(pass, "frameAnimation\n{\n  frame \"a.tga\"\n  frame\n  frame \"\"\n}\n");
    EXPECT_THAT(log.texts,
                testing::ElementsAre(
                    support::SaysFirst(
                        "GL3D_MATPASS::LoadShader(anim.def) -> Syntax error in frames block (frame 2)"),
                    support::SaysFirst(
                        "GL3D_MATPASS::LoadShader(anim.def) -> Syntax error in frames block (frame 3)")));
}

TEST(PassAnimation, MaterialUpdateStepsFramesAndShowsTheirTextures)
{
    GL3D_MATERIAL material;
    material.AddPass(std::make_unique<GL3D_MATPASS>());
    GL3D_MATPASS& pass = *material.passes[0];
    // This must come before the loop below, which writes the four texture slots by index.
    pass.SetFrameCount(4);
    pass.frameSpeed = 0.5f;
    pass.frameLooped = 1;
    for (uintptr_t i = 0; i < 4; ++i)
        pass.frameTextures[i] = FakeTexture(0x1000 + i);
    std::vector<IOpenGLTexture*> shown;
    for (int i = 0; i < 8; ++i)
    {
        // Each update adds 0.5 before the texture is picked, and the fraction is cut off: 0.5
        // shows frame 0, 1.0 and 1.5 show frame 1, and the eighth update reaches 4.0 and wraps to
        // frame 0.
        material.Update(static_cast<float>(i), 1.0f);
        shown.push_back(pass.currentFrameTexture);
    }
    EXPECT_EQ(shown,
              (std::vector<IOpenGLTexture*>{FakeTexture(0x1000), FakeTexture(0x1001), FakeTexture(0x1001),
                                            FakeTexture(0x1002), FakeTexture(0x1002), FakeTexture(0x1003),
                                            FakeTexture(0x1003), FakeTexture(0x1000)}));
    EXPECT_EQ(pass.hasTextureMatrix, 0); // no track, no texture matrix
    // The made-up pointers are taken out before the material is destroyed, so that no cleanup can
    // follow them.
    pass.frameTextures.assign(4, nullptr);
    pass.currentFrameTexture = nullptr;
}

TEST(PassAnimation, TrackBlocksScanTheirKeysAndPeriods)
{
    GL3D_MATPASS pass;
    Read(pass, "tcModScrollTrack\n{\n  key 0 : 0 0\n  key 12 : 0.5 0.25\n}\n"
               "tcModScaleTrack\n{\n  key 4 : 2 4\n}\n"
               "tcModRotationTrack\n{\n  key 3 : 90\n  key 30 : 180\n  key 9 : 0\n}\n"
               "tcModScrollTrack\n{\n}\n"); // the first block of a name is the one read
    ASSERT_TRUE(pass.scrollTrack && pass.scaleTrack && pass.rotationTrack);
    EXPECT_EQ(pass.scrollTrack->KeyCount(), 2u);
    EXPECT_EQ(pass.scrollTrack->Keys()[1].vector, (CVector3{0.5f, 0.25f, 0}));
    EXPECT_EQ(pass.scrollPeriod, 12.0f);
    // Scale keys are stored as reciprocals: 2 and 4 become 0.5 and 0.25.
    EXPECT_EQ(pass.scaleTrack->Keys()[0].vector, (CVector3{0.5f, 0.25f, 0}));
    EXPECT_EQ(pass.scalePeriod, 4.0f);
    // Angles are written in degrees and kept in radians, so 90 becomes half of pi.
    EXPECT_NEAR(pass.rotationTrack->Keys()[0].value, 1.5707963f, 1e-6f);
    EXPECT_EQ(pass.rotationPeriod, 30.0f); // the largest time, not the last
    EXPECT_TRUE(pass.IsAnimated());

    GL3D_MATPASS empty;
    // A block without keys leaves the track pointer null instead of making an empty track.
    Read(empty, "tcModScrollTrack\n{\n}\n");
    EXPECT_FALSE(empty.scrollTrack);
}

// Compares all sixteen elements, so expected must hold at least that many. The translation sits in
// elements 12 to 14.
void ExpectMatrix(const CMatrix4& actual, const std::vector<float>& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

TEST(PassAnimation, TrackMatrices)
{
    // Scroll alone: a pure translation, wrapping at the period 10 (time 15 reads as 5).
    GL3D_MATPASS scroll;
    Read(scroll, "tcModScrollTrack\n{\n  key 0 : 0 0\n  key 10 : 1 0.5\n}\n");
    scroll.textureMatrix.SetScale(3, 3, 3); // whatever was there is replaced
    scroll.UpdateTexMatrix(15);
    // Time 5 is halfway between the keys, so 0 0 and 1 0.5 blend to 0.5 and 0.25.
    ExpectMatrix(scroll.textureMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.25f, 0, 1});
    EXPECT_EQ(scroll.hasTextureMatrix, 1);

    // Scale alone: SetScale of the first two components.
    GL3D_MATPASS scale;
    Read(scale, "tcModScaleTrack\n{\n  key 0 : 2 4\n}\n");
    scale.UpdateTexMatrix(7);
    ExpectMatrix(scale.textureMatrix, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    // Rotation by 90 degrees, then scale multiplies the columns, then scroll replaces the translation.
    GL3D_MATPASS all;
    Read(all, "tcModRotationTrack\n{\n  key 0 : 90\n}\ntcModScaleTrack\n{\n  key 0 : 2 4\n}\n"
              "tcModScrollTrack\n{\n  key 0 : 0.5 0.75\n}\n");
    all.UpdateTexMatrix(0);
    // SetRotationZ(pi/2): m0 = 0, m1 = 1, m4 = -1, m5 = 0; x scaled by 0.5 in 0, 4, 8; y by 0.25 in 1, 5, 9.
    ExpectMatrix(all.textureMatrix, {0, 0.25f, 0, 0, -0.5f, 0, 0, 0, 0, 0, 1, 0, 0.5f, 0.75f, 0, 1});
}

TEST(PassAnimation, TrackWithAllKeysAtTimeZeroStaysConstant)
{
    GL3D_MATPASS pass;
    // With two keys at time 0 the later one counts, so the result is 0.5 and not 0.25. A period of
    // 0 cannot be used for wrapping, and a large time must still give that value.
    Read(pass, "tcModScrollTrack\n{\n  key 0 : 0.25 0\n  key 0 : 0.5 0\n}\n");
    EXPECT_EQ(pass.scrollPeriod, 0.0f);
    pass.UpdateTexMatrix(1234.5f);
    EXPECT_EQ(pass.textureMatrix[12], 0.5f);
}
} // namespace

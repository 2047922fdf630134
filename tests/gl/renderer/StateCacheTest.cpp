/*
 * Checks that the state cache passes a change on to OpenGL only when it differs from what the
 * cache has recorded. The tests make changes through the cache and count the resulting OpenGL
 * calls, in places also asking OpenGL for the state itself. The OpenGL context is shared by the
 * whole test program, so what a test switches on can outlast it.
 */
#include "GlCalls.h"
#include "RenderFixture.h"

#include "GL3D/MatPassNames.h"

namespace render
{
namespace
{
using Cache = GL3D_STATECACHE;
using glcalls::GlCallLog;

// GoogleTest builds a new fixture for each test, so each one starts with a fresh cache whatever
// state OpenGL is in.
class StateCacheTest : public ::testing::Test
{
protected:
    StateCacheTest() { Device(); }
    GL3D_STATECACHE m_cache;
};

TEST_F(StateCacheTest, RepeatedChangesIssueOneCallEach)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    GlCallLog log;
    for (int i = 0; i < 2; ++i)
    {
        m_cache.BindTexture(0, name);
        m_cache.SetEnabled(Cache::TEXTURE_2D, true, 0);
        m_cache.SetClientArray(Cache::TEXCOORD_ARRAY, true, 0);
        m_cache.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
        m_cache.SetAlphaTest(true, GL_GREATER, 0.0f);
        m_cache.SetDepthMask(true);
    }
    EXPECT_EQ(log.Count("glBindTexture"), 1);
    EXPECT_EQ(log.Count("glEnable", GL_TEXTURE_2D), 1);
    EXPECT_EQ(log.Count("glEnableClientState", GL_TEXTURE_COORD_ARRAY), 1);
    EXPECT_EQ(log.Count("glBlendFunc"), 1);
    EXPECT_EQ(log.Count("glEnable", GL_ALPHA_TEST), 1);
    EXPECT_EQ(log.Count("glAlphaFunc"), 1);
    EXPECT_EQ(log.Count("glDepthMask"), 1);

    // Another unit, another texture or another function is a change again.
    log.Clear();
    // The same texture as before, but bindings are recorded per unit, so unit 1 still needs its
    // own call.
    m_cache.BindTexture(1, name);
    m_cache.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The test is already enabled, so only the reference value is sent.
    m_cache.SetAlphaTest(true, GL_GREATER, 0.5f);
    // When the test is switched off the function and reference are not sent, which is why zeros
    // will do here and glAlphaFunc is counted once.
    m_cache.SetAlphaTest(false, 0, 0.0f);
    m_cache.SetAlphaTest(false, 0, 0.0f);
    EXPECT_EQ(log.Count("glBindTexture"), 1);
    EXPECT_EQ(log.Count("glBlendFunc"), 1);
    EXPECT_EQ(log.Count("glAlphaFunc"), 1);
    EXPECT_EQ(log.Count("glEnable", GL_ALPHA_TEST), 0);
    EXPECT_EQ(log.Count("glDisable", GL_ALPHA_TEST), 1);
    glDeleteTextures(1, &name);
}

TEST_F(StateCacheTest, AfterResetEveryChangeIsIssuedEvenWhenOpenGLHoldsIt)
{
    m_cache.SetEnabled(Cache::BLEND, true);
    m_cache.SetBlendFunc(GL_ONE, GL_ONE);
    m_cache.BindTexture(0, 0);
    m_cache.Reset();
    // The mark for an unknown binding is -1 and not 0, because 0 is a valid name to bind. With 0
    // as the mark, the BindTexture(0, 0) below would be skipped.
    EXPECT_EQ(m_cache.boundTexture[0], -1);
    GlCallLog log;
    m_cache.SetEnabled(Cache::BLEND, true);
    m_cache.SetBlendFunc(GL_ONE, GL_ONE);
    m_cache.BindTexture(0, 0);
    EXPECT_EQ(log.Count("glEnable", GL_BLEND), 1);
    EXPECT_EQ(log.Count("glBlendFunc"), 1);
    EXPECT_EQ(log.Count("glBindTexture"), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Turns blending off again, as the context is shared with later tests.
    m_cache.SetEnabled(Cache::BLEND, false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(StateCacheTest, TextureGenerationEnablesOnceAndSetsTheModeOfBothCoordinates)
{
    GlCallLog log;
    m_cache.SetTexGen(0, GL3D_TCGEN_SPHERE);
    EXPECT_EQ(log.Count("glEnable", GL_TEXTURE_GEN_S), 1);
    EXPECT_EQ(log.Count("glEnable", GL_TEXTURE_GEN_T), 1);
    // One call for S and one for T; the query below reads T to show that the second coordinate was
    // set too.
    EXPECT_EQ(log.Count("glTexGeni", GL_SPHERE_MAP), 2);
    GLint mode = 0;
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);

    log.Clear();
    m_cache.SetTexGen(0, GL3D_TCGEN_SPHERE);
    EXPECT_TRUE(log.calls.empty());
    m_cache.SetTexGen(0, GL3D_TCGEN_EYE); // already enabled: only the mode changes
    EXPECT_EQ(log.Count("glEnable"), 0);
    EXPECT_EQ(log.Count("glTexGeni", GL_EYE_LINEAR), 2);

    log.Clear();
    // A mode without a case of its own is recorded but makes no OpenGL call, so generation stays
    // enabled with the mode set before.
    m_cache.SetTexGen(0, 7);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(m_cache.texGen[0], 7u);
    // The disable calls still come after the unhandled mode, so the cache had kept the record that
    // both coordinates were enabled.
    m_cache.SetTexGen(0, GL3D_TCGEN_NONE);
    EXPECT_EQ(log.Count("glDisable", GL_TEXTURE_GEN_S), 1);
    EXPECT_EQ(log.Count("glDisable", GL_TEXTURE_GEN_T), 1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
}

TEST_F(StateCacheTest, UnitsAreKeptApart)
{
    m_cache.SetEnabled(Cache::TEXTURE_2D, true, 0);
    EXPECT_TRUE(m_cache.IsOn(Cache::TEXTURE_2D, 0));
    EXPECT_FALSE(m_cache.IsOn(Cache::TEXTURE_2D, 1));
    GlCallLog log;
    // Unit 0 is already on, so a record shared between the units would swallow this call.
    m_cache.SetEnabled(Cache::TEXTURE_2D, true, 1);
    EXPECT_EQ(log.Count("glEnable", GL_TEXTURE_2D), 1);
    m_cache.SetEnabled(Cache::TEXTURE_2D, false, 1);
    m_cache.SetEnabled(Cache::TEXTURE_2D, false, 0);
}
} // namespace
} // namespace render

/*
 * Feeds hand-written extension strings and a fake entry-point lookup to ReadExtensions and checks
 * the name lists, capability flags and glext pointers that result. The fixture first creates a
 * real full-screen device; Read then replaces what that creation found. FakeLookup consults the
 * global g_missing, so a test sets that variable before it calls Read. Several tests read twice on
 * the same device, which also proves that a later read clears what an earlier one left behind.
 */
#include "OpenGL/Extensions.h"
#include "core/Log.h"
#include "OpenGL/OpenGLDevice.h"
#include "support/LogCapture.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
// Entry points the fake driver delivers: every name except the ones listed as missing.
std::set<std::string> g_missing;
// Its address stands for a found entry point. The tests compare the resulting pointers with null
// and do not call them.
char g_anyFunction;

void* FakeLookup(const char* name)
{
    // The lookup builds a std::string from the name, so the name must not be null.
    return g_missing.count(name) ? nullptr : &g_anyFunction;
}

class ExtensionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateServer();
        m_device = GetDevice();
        ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
        // The set is global and outlives a test, so names left missing by the previous test are
        // dropped here.
        g_missing.clear();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the device goes before the server. GoogleTest also runs this
        // when the ASSERT in SetUp fails.
        DestroyDevice();
        DestroyServer();
    }
    void Read(const char* glText, const char* windowText)
    {
        // Either text may be null, which the tests use for a window system that gives no list.
        ReadExtensions(*m_device, ExtensionSource{glText, windowText, &FakeLookup});
    }
    COpenGLDevice* m_device = nullptr;
};
} // namespace

TEST_F(ExtensionsTest, ListsAreSplitAtSpacesAndMatchedExactly)
{
    // Leading, doubled and trailing spaces must not produce empty names, so the vector holds
    // exactly two entries.
    Read("  GL_ARB_texture_compression   GL_EXT_texture_env_add ", "WGL_ARB_pbuffer");
    EXPECT_EQ(m_device->glExtensions,
              (std::vector<std::string>{"GL_ARB_texture_compression", "GL_EXT_texture_env_add"}));
    EXPECT_TRUE(m_device->HasExtension("GL_ARB_texture_compression"));
    // This is a prefix of a listed name; a plain substring search in the driver's text would
    // wrongly accept it.
    EXPECT_FALSE(m_device->HasExtension("GL_ARB_texture"));
    EXPECT_FALSE(m_device->HasExtension("gl_arb_texture_compression"));
    EXPECT_TRUE(m_device->HasWindowExtension("WGL_ARB_pbuffer"));
    // The GL list and the window system's list are searched separately.
    EXPECT_FALSE(m_device->HasWindowExtension("GL_ARB_texture_compression"));
    EXPECT_TRUE(m_device->hasTextureCompression);
    EXPECT_TRUE(m_device->hasTextureEnvAdd);

    // The second read replaces both lists instead of adding to them, and a flag set by the first
    // read goes back to false.
    Read("GL_EXT_texture_env_dot3", nullptr);
    EXPECT_EQ(m_device->glExtensions, std::vector<std::string>{"GL_EXT_texture_env_dot3"});
    EXPECT_TRUE(m_device->wglExtensions.empty());
    EXPECT_FALSE(m_device->hasTextureCompression);
    EXPECT_FALSE(m_device->HasWindowExtension("WGL_ARB_pbuffer"));
}

TEST_F(ExtensionsTest, MultitextureNeedsItsFourEntryPoints)
{
    Read("GL_ARB_multitexture", "");
    EXPECT_TRUE(m_device->hasMultitexture);
    EXPECT_GE(m_device->maxTextureUnits, 2);

    // One missing entry point turns the flag off and the unit count to 0, yet the pointers that
    // were found stay set. Code must therefore test the flag and not a pointer.
    g_missing = {"glClientActiveTextureARB"};
    Read("GL_ARB_multitexture", "");
    EXPECT_FALSE(m_device->hasMultitexture);
    EXPECT_EQ(m_device->maxTextureUnits, 0);
    EXPECT_NE(glext::glActiveTextureARB, nullptr) << "fetched whether or not the capability holds";

    // This function is not among the required ones: the flag stays true while the pointer is null,
    // so the flag alone does not make it callable.
    g_missing = {"glMultiTexCoord4fARB"};
    Read("GL_ARB_multitexture", "");
    EXPECT_TRUE(m_device->hasMultitexture);
    EXPECT_EQ(glext::glMultiTexCoord4fARB, nullptr);
}

TEST_F(ExtensionsTest, EachCapabilityNeedsItsExtensionsAndEntryPoints)
{
    // Each row is one imagined driver. The flag is a pointer to member, so a single loop can check
    // a different capability per row; a false row differs from a working set by a name that is
    // absent, listed in the wrong place or lacking its entry point.
    const struct
    {
        const char* gl;
        const char* window;
        std::set<std::string> missing;
        bool COpenGLDevice::*flag;
        bool expected;
    } cases[] = {
        {"GL_EXT_blend_subtract GL_NV_register_combiners",
         "",
         {},
         &COpenGLDevice::hasRegisterCombiners,
         true},
        {"GL_NV_register_combiners",
         "",
         {"glGetFinalCombinerInputParameterivNV"},
         &COpenGLDevice::hasRegisterCombiners,
         false},
        {"GL_NV_vertex_array_range", "", {}, &COpenGLDevice::hasVertexArrayRange, false},
        {"GL_NV_vertex_array_range GL_NV_fence", "", {}, &COpenGLDevice::hasVertexArrayRange, true},
        {"GL_NV_vertex_array_range GL_NV_fence",
         "",
         {"wglFreeMemoryNV"},
         &COpenGLDevice::hasVertexArrayRange,
         false},
        {"",
         "WGL_ARB_render_texture WGL_ARB_pbuffer WGL_ARB_pixel_format",
         {},
         &COpenGLDevice::hasRenderTexture,
         true},
        {"", "WGL_ARB_render_texture WGL_ARB_pbuffer", {}, &COpenGLDevice::hasRenderTexture, false},
        {"WGL_ARB_render_texture WGL_ARB_pbuffer WGL_ARB_pixel_format",
         nullptr,
         {},
         &COpenGLDevice::hasRenderTexture,
         false},
        {"GL_EXT_clip_volume_hint", "", {}, &COpenGLDevice::hasClipVolumeHint, true},
        {"GL_EXT_texture_env_combine", "", {}, &COpenGLDevice::hasTextureEnvCombine, true},
        {"GL_NV_texture_env_combine4", "", {}, &COpenGLDevice::hasTextureEnvCombine4, true},
        {"GL_EXT_texture_env_combine", "", {}, &COpenGLDevice::hasTextureEnvCombine4, false},
    };
    for (const auto& driver : cases)
    {
        // Assigned anew for each row, so a name missing in one row does not carry over to the
        // next.
        g_missing = driver.missing;
        Read(driver.gl, driver.window);
        EXPECT_EQ(m_device->*driver.flag, driver.expected)
            << driver.gl << " / " << (driver.window ? driver.window : "-");
    }
}

TEST_F(ExtensionsTest, TheBlendEquationNeedsBothBlendExtensions)
{
    Read("GL_EXT_blend_minmax GL_EXT_blend_subtract", "");
    EXPECT_NE(glext::glBlendEquation, nullptr);
    // The pointer was set by the read above, so null here shows that it is cleared and not just
    // left unassigned.
    Read("GL_EXT_blend_subtract", "");
    EXPECT_EQ(glext::glBlendEquation, nullptr);
}

TEST_F(ExtensionsTest, CompiledVertexArraysClearBothSlotsWhenAnyIsMissing)
{
    Read("GL_EXT_compiled_vertex_array", "");
    EXPECT_TRUE(m_device->hasCompiledVertexArray);
    EXPECT_NE(glext::glLockArraysEXT, nullptr);
    // Unlike multitexture, losing one function here also nulls the one that was found, so neither
    // lock nor unlock can be called alone.
    g_missing = {"glUnlockArraysEXT"};
    Read("GL_EXT_compiled_vertex_array", "");
    EXPECT_FALSE(m_device->hasCompiledVertexArray);
    EXPECT_EQ(glext::glLockArraysEXT, nullptr);
    EXPECT_EQ(glext::glUnlockArraysEXT, nullptr);
}

TEST_F(ExtensionsTest, EveryNameIsWrittenToTheLogsInformationalOutput)
{
    support::LogCapture messages;
    // Attached after SetUp, so the names logged while the device was created are not captured. It
    // is detached again before the local capture goes out of scope.
    GetLog()->SetSecondarySink(&messages);
    Read("GL_A GL_B", "GLX_C");
    GetLog()->SetSecondarySink(nullptr);
    // GL names come first, then those of the window system, each as a message of its own.
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"GL_A", "GL_B", "GLX_C"}));
}

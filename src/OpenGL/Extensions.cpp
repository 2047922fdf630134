/*
 * Finds out which OpenGL and window-system extensions are there and fills the global function
 * pointers that go with them. ReadExtensions splits the two extension strings into the device's
 * lists, reads the basic limits, then has DecideCapabilities set the device's flags from listed
 * names and fetched entry points, and logs both lists. A context must be current, because limits
 * are queried through glGetIntegerv. The pointers are shared by the whole program, so reading the
 * extensions for another device overwrites them.
 */
#include "OpenGL/Extensions.h"
#include "core/Log.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include <sstream>

namespace glext
{
// These slots are null until ReadExtensions runs. Code that calls through them should go by the
// device's capability flag: a group can be partly filled when one of its entry points was missing.
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
PFNGLBLENDEQUATIONPROC glBlendEquation = nullptr;

// These ten slots share one pointer type, so the compiler cannot notice two of them being swapped.
// What ties a slot to its function is the name string given beside it in FetchRenderTexture.
PFNWGLPBUFFERPROC wglCreatePbufferARB = nullptr;
PFNWGLPBUFFERPROC wglGetPbufferDCARB = nullptr;
PFNWGLPBUFFERPROC wglReleasePbufferDCARB = nullptr;
PFNWGLPBUFFERPROC wglDestroyPbufferARB = nullptr;
PFNWGLPBUFFERPROC wglQueryPbufferARB = nullptr;
PFNWGLPBUFFERPROC wglBindTexImageARB = nullptr;
PFNWGLPBUFFERPROC wglReleaseTexImageARB = nullptr;
PFNWGLPBUFFERPROC wglGetPixelFormatAttribivARB = nullptr;
PFNWGLPBUFFERPROC wglGetPixelFormatAttribfvARB = nullptr;
PFNWGLPBUFFERPROC wglChoosePixelFormatARB = nullptr;

PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV = nullptr;
PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV = nullptr;
PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV = nullptr;
PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV = nullptr;
PFNGLCOMBINERINPUTNVPROC glCombinerInputNV = nullptr;
PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV = nullptr;
PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV = nullptr;
PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV = nullptr;
PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV = nullptr;
PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV = nullptr;
PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV = nullptr;
PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV = nullptr;
PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV = nullptr;

// The fence functions belong to GL_NV_fence, a separate extension, yet share one flag with the
// vertex array range: written memory can only be reused once a fence shows the GPU has finished
// with it.
PFNGLFLUSHVERTEXARRAYRANGENVPROC glFlushVertexArrayRangeNV = nullptr;
PFNGLVERTEXARRAYRANGENVPROC glVertexArrayRangeNV = nullptr;
PFNWGLALLOCATEMEMORYNVPROC wglAllocateMemoryNV = nullptr;
PFNWGLFREEMEMORYNVPROC wglFreeMemoryNV = nullptr;
PFNGLDELETEFENCESNVPROC glDeleteFencesNV = nullptr;
PFNGLGENFENCESNVPROC glGenFencesNV = nullptr;
PFNGLISFENCENVPROC glIsFenceNV = nullptr;
PFNGLTESTFENCENVPROC glTestFenceNV = nullptr;
PFNGLGETFENCEIVNVPROC glGetFenceivNV = nullptr;
PFNGLFINISHFENCENVPROC glFinishFenceNV = nullptr;
PFNGLSETFENCENVPROC glSetFenceNV = nullptr;

PFNGLLOCKARRAYSEXTPROC glLockArraysEXT = nullptr;
PFNGLUNLOCKARRAYSEXTPROC glUnlockArraysEXT = nullptr;

// Inside the slots' namespace, their names hide the prototypes of GL/gl.h.
namespace
{
std::vector<std::string> SplitAtSpaces(const char* text)
{
    std::vector<std::string> names;
    // A null text counts as empty, since building a string from a null pointer is undefined.
    // Reading by words also swallows repeated and trailing spaces, so no empty name gets into the
    // list.
    std::istringstream words(text ? text : "");
    for (std::string name; words >> name;)
    {
        names.push_back(name);
    }
    return names;
}

// Fills every slot of the group; true when none of them is missing.
class EntryPointFetcher
{
public:
    explicit EntryPointFetcher(void* (*lookup)(const char*)) : m_lookup(lookup) {}

    template <typename Slot> EntryPointFetcher& operator()(Slot& slot, const char* name)
    {
        // The slot is written before the result is noted, so a failed lookup replaces an older
        // pointer with null, and the slots after it are still fetched. Returning the fetcher lets
        // calls be chained.
        slot = reinterpret_cast<Slot>(m_lookup(name));
        m_allFound = m_allFound && slot != nullptr;
        return *this;
    }
    bool AllFound() const { return m_allFound; }

private:
    void* (*m_lookup)(const char*);
    bool m_allFound = true;
};

// The fetcher comes by value, so each group counts its own misses from a fresh start. The copy for
// the optional forms works the same way: its misses never reach the result returned here.
bool FetchMultitexture(EntryPointFetcher fetch)
{
    fetch(glMultiTexCoord1fARB, "glMultiTexCoord1fARB")(glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    fetch(glActiveTextureARB, "glActiveTextureARB")(glClientActiveTextureARB, "glClientActiveTextureARB");
    // The three- and four-component forms are kept for users but are no condition of the capability.
    EntryPointFetcher optional = fetch;
    optional(glMultiTexCoord3fARB, "glMultiTexCoord3fARB")(glMultiTexCoord4fARB, "glMultiTexCoord4fARB");
    return fetch.AllFound();
}

bool FetchRenderTexture(EntryPointFetcher fetch)
{
    fetch(wglCreatePbufferARB, "wglCreatePbufferARB")(wglGetPbufferDCARB, "wglGetPbufferDCARB");
    fetch(wglReleasePbufferDCARB, "wglReleasePbufferDCARB")(wglDestroyPbufferARB, "wglDestroyPbufferARB");
    fetch(wglQueryPbufferARB, "wglQueryPbufferARB")(wglBindTexImageARB, "wglBindTexImageARB");
    fetch(wglReleaseTexImageARB, "wglReleaseTexImageARB");
    fetch(wglGetPixelFormatAttribivARB, "wglGetPixelFormatAttribivARB");
    fetch(wglGetPixelFormatAttribfvARB, "wglGetPixelFormatAttribfvARB");
    fetch(wglChoosePixelFormatARB, "wglChoosePixelFormatARB");
    return fetch.AllFound();
}

bool FetchRegisterCombiners(EntryPointFetcher fetch)
{
    fetch(glCombinerParameterivNV, "glCombinerParameterivNV")(glCombinerParameteriNV,
                                                              "glCombinerParameteriNV");
    fetch(glCombinerParameterfNV, "glCombinerParameterfNV")(glCombinerParameterfvNV,
                                                            "glCombinerParameterfvNV");
    fetch(glCombinerInputNV, "glCombinerInputNV")(glCombinerOutputNV, "glCombinerOutputNV");
    fetch(glFinalCombinerInputNV, "glFinalCombinerInputNV");
    fetch(glGetCombinerInputParameterfvNV, "glGetCombinerInputParameterfvNV");
    fetch(glGetCombinerInputParameterivNV, "glGetCombinerInputParameterivNV");
    fetch(glGetCombinerOutputParameterfvNV, "glGetCombinerOutputParameterfvNV");
    fetch(glGetCombinerOutputParameterivNV, "glGetCombinerOutputParameterivNV");
    fetch(glGetFinalCombinerInputParameterfvNV, "glGetFinalCombinerInputParameterfvNV");
    fetch(glGetFinalCombinerInputParameterivNV, "glGetFinalCombinerInputParameterivNV");
    return fetch.AllFound();
}

bool FetchVertexArrayRange(EntryPointFetcher fetch)
{
    fetch(glFlushVertexArrayRangeNV, "glFlushVertexArrayRangeNV")(glVertexArrayRangeNV,
                                                                  "glVertexArrayRangeNV");
    fetch(wglAllocateMemoryNV, "wglAllocateMemoryNV")(wglFreeMemoryNV, "wglFreeMemoryNV");
    fetch(glDeleteFencesNV, "glDeleteFencesNV")(glGenFencesNV, "glGenFencesNV")(glIsFenceNV, "glIsFenceNV");
    fetch(glTestFenceNV, "glTestFenceNV")(glGetFenceivNV, "glGetFenceivNV");
    fetch(glFinishFenceNV, "glFinishFenceNV")(glSetFenceNV, "glSetFenceNV");
    return fetch.AllFound();
}

void DecideCapabilities(COpenGLDevice& device, void* (*lookup)(const char*))
{
    // These four need no entry points of their own, only new values for existing texture
    // environment and hint calls, so the listed name alone decides.
    device.hasClipVolumeHint = device.HasExtension("GL_EXT_clip_volume_hint");
    device.hasTextureEnvAdd = device.HasExtension("GL_EXT_texture_env_add");
    device.hasTextureEnvCombine = device.HasExtension("GL_EXT_texture_env_combine");
    device.hasTextureEnvCombine4 = device.HasExtension("GL_NV_texture_env_combine4");

    // The fetch stands apart from the name test, so it runs even when the extension is not listed.
    // The slots may then be filled while hasMultitexture is false.
    const bool multitextureFound = FetchMultitexture(EntryPointFetcher(lookup));
    device.hasMultitexture = device.HasExtension("GL_ARB_multitexture") && multitextureFound;

    // No flag is set for this function, so a null slot is the sign that it cannot be used.
    // Clearing it first drops a pointer left from an earlier read.
    glBlendEquation = nullptr;
    if (device.HasExtension("GL_EXT_blend_minmax") && device.HasExtension("GL_EXT_blend_subtract"))
    {
        // The braces matter: with parentheses the statement would be parsed as declaring a new
        // variable named lookup, not as calling a temporary fetcher.
        EntryPointFetcher{lookup}(glBlendEquation, "glBlendEquation");
    }

    device.maxTextureUnits = 0;
    // The query value belongs to the multitexture extension and would raise an OpenGL error
    // without it. A count of 0 therefore means no multitexture, not that texturing is absent.
    if (device.hasMultitexture)
    {
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &device.maxTextureUnits);
    }

    // The names are tested first, and && stops at the first one missing, so nothing is looked up
    // for an unlisted extension and its slots keep what they held. The two groups below work the
    // same way.
    device.hasRenderTexture =
        device.HasWindowExtension("WGL_ARB_render_texture") && device.HasWindowExtension("WGL_ARB_pbuffer") &&
        device.HasWindowExtension("WGL_ARB_pixel_format") && FetchRenderTexture(EntryPointFetcher(lookup));
    device.hasRegisterCombiners =
        device.HasExtension("GL_NV_register_combiners") && FetchRegisterCombiners(EntryPointFetcher(lookup));
    device.hasVertexArrayRange = device.HasExtension("GL_NV_vertex_array_range") &&
                                 device.HasExtension("GL_NV_fence") &&
                                 FetchVertexArrayRange(EntryPointFetcher(lookup));

    device.hasCompiledVertexArray =
        device.HasExtension("GL_EXT_compiled_vertex_array") &&
        EntryPointFetcher(lookup)(glLockArraysEXT, "glLockArraysEXT")(glUnlockArraysEXT, "glUnlockArraysEXT")
            .AllFound();
    // Locking is of no use without unlocking, so a pair found only by half is cleared as a whole.
    // For this pair a null test agrees with the flag.
    if (!device.hasCompiledVertexArray)
    {
        glLockArraysEXT = nullptr;
        glUnlockArraysEXT = nullptr;
    }

    device.hasTextureEnvDot3 = device.HasExtension("GL_EXT_texture_env_dot3");
    device.hasTextureCompression = device.HasExtension("GL_ARB_texture_compression");
}

void WriteListsToLog(const COpenGLDevice& device)
{
    for (const std::string& name : device.glExtensions)
    {
        // The name is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        GetLog()->Message("%s", name.c_str());
    }
    for (const std::string& name : device.wglExtensions)
    {
        GetLog()->Message("%s", name.c_str());
    }
}
} // namespace
} // namespace glext

// The source's lookup must not be null, since the multitexture fetch calls it whatever the lists
// contain. Its texts may be null and then give empty lists, which must be filled before the
// capabilities are decided.
void ReadExtensions(COpenGLDevice& device, const ExtensionSource& source)
{
    device.glExtensions = glext::SplitAtSpaces(source.glText);
    device.wglExtensions = glext::SplitAtSpaces(source.windowText);

    glGetIntegerv(GL_MAX_LIGHTS, &device.maxLights);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &device.maxTextureSize);

    glext::DecideCapabilities(device, source.lookup);
    glext::WriteListsToLog(device);
}

void ReadExtensions(COpenGLDevice& device)
{
    // Without a window there is no display to ask, so the window-system text stays null and that
    // list comes out empty, while the OpenGL side is read as usual.
    platform::DisplayWindow* window = device.GetWindow() ? device.GetWindow()->GetHandle() : nullptr;
    const ExtensionSource source{platform::GLExtensionString(),
                                 window ? platform::WindowSystemExtensionString(*window) : nullptr,
                                 &platform::GetGLProcAddress};
    ReadExtensions(device, source);
}

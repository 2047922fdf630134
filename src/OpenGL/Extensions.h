// OpenGL extension detection: right after a context is made current, the device reads the OpenGL and
// the window-system extension lists, the implementation limits and the capability flags, and fetches the
// extension entry points into the process-wide slots below (null when missing). Every capability may be
// missing; users test the flag or the slot first. The names of the window-system entry points and
// capabilities stay as the engine knows them; on GLX the platform looks them up as glX... (GLContext.h).
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

class COpenGLDevice;

using PFNWGLALLOCATEMEMORYNVPROC = void* (*)(GLsizei size, GLfloat readFrequency, GLfloat writeFrequency,
                                             GLfloat priority);
using PFNWGLFREEMEMORYNVPROC = void (*)(void* pointer);
// The pbuffer entry points have no common signature on this platform: they are kept as found.
using PFNWGLPBUFFERPROC = void (*)();

namespace glext
{
extern PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB;
extern PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;
extern PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB;
extern PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;
extern PFNGLBLENDEQUATIONPROC glBlendEquation;

extern PFNWGLPBUFFERPROC wglCreatePbufferARB;
extern PFNWGLPBUFFERPROC wglGetPbufferDCARB;
extern PFNWGLPBUFFERPROC wglReleasePbufferDCARB;
extern PFNWGLPBUFFERPROC wglDestroyPbufferARB;
extern PFNWGLPBUFFERPROC wglQueryPbufferARB;
extern PFNWGLPBUFFERPROC wglBindTexImageARB;
extern PFNWGLPBUFFERPROC wglReleaseTexImageARB;
extern PFNWGLPBUFFERPROC wglGetPixelFormatAttribivARB;
extern PFNWGLPBUFFERPROC wglGetPixelFormatAttribfvARB;
extern PFNWGLPBUFFERPROC wglChoosePixelFormatARB;

extern PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV;
extern PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV;
extern PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV;
extern PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV;
extern PFNGLCOMBINERINPUTNVPROC glCombinerInputNV;
extern PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV;
extern PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV;
extern PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV;
extern PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV;
extern PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV;
extern PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV;
extern PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV;
extern PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV;

extern PFNGLFLUSHVERTEXARRAYRANGENVPROC glFlushVertexArrayRangeNV;
extern PFNGLVERTEXARRAYRANGENVPROC glVertexArrayRangeNV;
extern PFNWGLALLOCATEMEMORYNVPROC wglAllocateMemoryNV;
extern PFNWGLFREEMEMORYNVPROC wglFreeMemoryNV;
extern PFNGLDELETEFENCESNVPROC glDeleteFencesNV;
extern PFNGLGENFENCESNVPROC glGenFencesNV;
extern PFNGLISFENCENVPROC glIsFenceNV;
extern PFNGLTESTFENCENVPROC glTestFenceNV;
extern PFNGLGETFENCEIVNVPROC glGetFenceivNV;
extern PFNGLFINISHFENCENVPROC glFinishFenceNV;
extern PFNGLSETFENCENVPROC glSetFenceNV;

extern PFNGLLOCKARRAYSEXTPROC glLockArraysEXT;
extern PFNGLUNLOCKARRAYSEXTPROC glUnlockArraysEXT;
} // namespace glext

// Where the lists and the entry points come from: the current context and its window, or a test's own.
struct ExtensionSource
{
    const char* glText;
    const char* windowText; // none: the window system offers no list
    void* (*lookup)(const char* name);
};

// From the device's window and the current context.
void ReadExtensions(COpenGLDevice& device);
void ReadExtensions(COpenGLDevice& device, const ExtensionSource& source);

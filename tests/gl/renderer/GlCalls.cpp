/*
 * Records the OpenGL calls a test makes while still letting them take effect. The wrappers at the
 * end carry the library's own function names, so calls bound to them pass through Record first and
 * then go on to the real function. Record writes to the GlCallLog that is alive at the time, and
 * the test counts the entries afterwards.
 */
#include "GlCalls.h"

#include <dlfcn.h>

namespace glcalls
{
namespace
{
// Null while no log exists; the wrappers then only forward.
GlCallLog* g_log = nullptr;

template <typename F> F Real(const char* name)
{
    // RTLD_NEXT searches the objects loaded after this one. A plain lookup by name could find the
    // wrapper itself, which would then call itself without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

GlCallLog::GlCallLog()
{
    // There is one current log: a newer one takes over from an older, and the destructor leaves
    // none, so logs are not to be nested.
    g_log = this;
}

GlCallLog::~GlCallLog()
{
    g_log = nullptr;
}

int GlCallLog::Count(const std::string& function) const
{
    int n = 0;
    for (const Call& call : calls)
        n += call.function == function;
    return n;
}

// The argument is the single one its wrapper chose to record: for glBindTexture that is the
// texture, not the target.
int GlCallLog::Count(const std::string& function, uint32_t argument) const
{
    int n = 0;
    for (const Call& call : calls)
        n += call.function == function && call.argument == argument;
    return n;
}

void Record(const char* function, uint32_t argument)
{
    if (g_log)
        g_log->calls.push_back({function, argument});
}
} // namespace glcalls

// Each wrapper records its call, then calls the library's own entry point of the same name.
#define MS_WRAP(name, params, first, args)                                                                   \
    extern "C" void name params                                                                              \
    {                                                                                                        \
        glcalls::Record(#name, uint32_t(first));                                                             \
        static const auto real = glcalls::Real<void(*) params>(#name);                                       \
        real args;                                                                                           \
    }

// The third macro parameter picks the recorded value, which is cast to uint32_t: a line width of
// 2.5 is logged as 2, and functions with nothing useful to log give 0. The real function is looked
// up once, on the wrapper's first call.
MS_WRAP(glEnable, (GLenum cap), cap, (cap))
MS_WRAP(glDisable, (GLenum cap), cap, (cap))
MS_WRAP(glEnableClientState, (GLenum cap), cap, (cap))
MS_WRAP(glDisableClientState, (GLenum cap), cap, (cap))
MS_WRAP(glBindTexture, (GLenum target, GLuint texture), texture, (target, texture))
MS_WRAP(glBlendFunc, (GLenum s, GLenum d), s, (s, d))
MS_WRAP(glAlphaFunc, (GLenum f, GLclampf r), f, (f, r))
MS_WRAP(glDepthMask, (GLboolean flag), flag, (flag))
MS_WRAP(glTexGeni, (GLenum coord, GLenum pname, GLint param), param, (coord, pname, param))
MS_WRAP(glTexGenfv, (GLenum coord, GLenum pname, const GLfloat* params), pname, (coord, pname, params))
MS_WRAP(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices), count,
        (mode, count, type, indices))
MS_WRAP(glCallList, (GLuint list), list, (list))
MS_WRAP(glMatrixMode, (GLenum mode), mode, (mode))
MS_WRAP(glLoadIdentity, (), 0, ())
MS_WRAP(glLoadMatrixf, (const GLfloat* m), 0, (m))
MS_WRAP(glClear, (GLbitfield mask), mask, (mask))
MS_WRAP(glLineWidth, (GLfloat width), width, (width))
MS_WRAP(glLightModelfv, (GLenum pname, const GLfloat* params), pname, (pname, params))
MS_WRAP(glTexEnvf, (GLenum target, GLenum pname, GLfloat param), pname, (target, pname, param))
MS_WRAP(glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), pname, (face, pname, params))
MS_WRAP(glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer), size,
        (size, type, stride, pointer))

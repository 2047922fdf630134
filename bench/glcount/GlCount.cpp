// A counting wrapper around OpenGL for whole-program figures, loaded with LD_PRELOAD into the real
// program: counts every call of the OpenGL 1.1 functions the engine calls (and the active-texture
// entry point it looks up through SDL), finds redundant state changes (a state set to the value it
// already holds, as far as this wrapper has seen it set), marks frames at each SDL buffer swap and
// takes the time of the first swaps. Calls compiled into display lists are not counted as executed;
// a list that changes state makes the wrapper forget what it knew when the list is called. At exit it
// writes a summary to the file GLCOUNT_OUT names.
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// One instance, reached through Count(), gathers everything the wrappers report. Each wrapper
// calls Call, the state wrappers then call State, the SDL swap wrapper calls Swap to close a
// frame, and the destructor writes the totals. Nothing is locked, so the figures rest on the
// wrapped calls coming from one thread.
struct Counter
{
    Clock::time_point start = Clock::now();
    // True only between glNewList with GL_COMPILE and glEndList, when calls are recorded into a
    // list instead of being executed.
    bool compiling = false;
    GLuint compilingList = 0;
    // Lists in which a tracked state call was seen while they were compiled; calling one of them
    // makes the known values doubtful.
    std::set<GLuint> statefulLists;
    std::map<std::string, long> calls, redundant; // this frame
    long frameCalls = 0, frameRedundant = 0;
    std::vector<long> callsPerFrame, redundantPerFrame;
    // The frame closed by the latest swap. Calls made after the last swap of the program are in
    // none of the per-frame figures.
    std::map<std::string, long> lastFrameCalls, lastFrameRedundant;
    std::vector<double> swapSeconds;     // the first swaps
    std::vector<long> frameMicroseconds; // between swaps
    std::vector<double> frameEnds;       // the second swap of each of them, from the start
    // Zero stands for no swap yet, so the first swap yields no frame duration.
    double lastSwap = 0;
    long textureBytes = 0;             // as handed to glTexImage2D
    long textureStoredBytes = 0;       // as llvmpipe keeps them
    // A missing key means the value is unknown, so the first set of a state is not counted as
    // redundant. Swap leaves this map alone: a state set again to the value it held in the
    // previous frame is redundant.
    std::map<std::string, long> known; // state name -> value last set
    GLenum activeUnit = GL_TEXTURE0;

    // The instance is a static local, so this runs at a normal exit. A process that ends through
    // _exit or a fatal signal leaves no summary.
    ~Counter() { Write(); }

    void Call(const char* name)
    {
        if (compiling)
            return;
        ++calls[name];
        ++frameCalls;
    }

    // A state set to value; redundant when the wrapper already saw it hold that value.
    void State(const char* call, const std::string& state, long value)
    {
        if (compiling)
        {
            // The value does not reach the context until the list is called, so the known values
            // stay as they are and only the list is marked.
            statefulLists.insert(compilingList);
            return;
        }
        auto found = known.find(state);
        if (found != known.end() && found->second == value)
        {
            // Counted under the call and the state together. After two glEnable(GL_BLEND) in a
            // row, the second finds "cap3042" at 1 and adds to "glEnable cap3042"; a glDisable
            // that follows uses the same key with 0 and is not redundant.
            ++redundant[std::string(call) + " " + state];
            ++frameRedundant;
        }
        known[state] = value;
    }

    // Closes the current frame: records its time and counts, keeps its maps as the last frame's
    // and starts the next frame from zero.
    void Swap()
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Only the first eight times are kept. Element 0 is also the origin from which
        // WriteFramesAfterStartup measures the start-up period.
        if (swapSeconds.size() < 8)
            swapSeconds.push_back(seconds);
        // Both vectors grow together, so one index names the same frame in each. Swaps at 1.25 s
        // and 1.5 s give a frame of 250000 microseconds that ends at 1.5.
        if (lastSwap > 0)
        {
            frameMicroseconds.push_back(long((seconds - lastSwap) * 1e6));
            frameEnds.push_back(seconds);
        }
        lastSwap = seconds;
        callsPerFrame.push_back(frameCalls);
        redundantPerFrame.push_back(frameRedundant);
        // Swapping hands over the finished maps without copying them. What comes back is the frame
        // before, which the clear calls below must empty, or its counts would be added to the new
        // frame's.
        lastFrameCalls.swap(calls);
        lastFrameRedundant.swap(redundant);
        calls.clear();
        redundant.clear();
        frameCalls = frameRedundant = 0;
    }

    // Takes a copy because nth_element reorders its input, while the vectors of the Counter must
    // keep frame order. With an even count the upper of the two middle values is returned: 10, 20,
    // 30, 40 gives 30. An empty input gives 0.
    static long Median(std::vector<long> values)
    {
        if (values.empty())
            return 0;
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    }

    // The frames that ended more than STARTUP_SECONDS after the first swap: the first ones load the
    // pictures and compile llvmpipe's programs.
    static constexpr double STARTUP_SECONDS = 3.0;

    // Picks frames by when they end, so one that straddles the boundary is included. With a first
    // swap at 1.5 s, the frames ending after 4.5 s are used.
    void WriteFramesAfterStartup(FILE* out) const
    {
        std::vector<long> frames;
        for (size_t i = 0; i < frameMicroseconds.size(); ++i)
        {
            if (!swapSeconds.empty() && frameEnds[i] > swapSeconds[0] + STARTUP_SECONDS)
                frames.push_back(frameMicroseconds[i]);
        }
        std::sort(frames.begin(), frames.end());
        // Needs sorted, non-empty frames, as size() - 1 would wrap around at zero. Of 50 frames, a
        // share of 0.5 reads index 25 and 0.99 reads index 49, the longest; the min keeps a share
        // of 1 inside the vector.
        const auto at = [&](double share)
        { return frames[std::min(frames.size() - 1, size_t(share * double(frames.size())))]; };
        std::fprintf(out, "startup_seconds %.1f\n", STARTUP_SECONDS);
        std::fprintf(out, "frames_after_startup %zu\n", frames.size());
        // The count of 0 is already written by now; the percentiles and back() below need at least
        // one frame.
        if (frames.empty())
            return;
        std::fprintf(out, "median_frame_us_after_startup %ld\n", at(0.5));
        std::fprintf(out, "p99_frame_us_after_startup %ld\n", at(0.99));
        std::fprintf(out, "longest_frame_us_after_startup %ld\n", frames.back());
        // upper_bound relies on the sort above and finds the first frame longer than 34000
        // microseconds, so a frame of exactly that length is not counted.
        std::fprintf(out, "frames_over_34ms_after_startup %ld\n",
                     long(frames.end() - std::upper_bound(frames.begin(), frames.end(), 34000L)));
    }

    // Runs from the destructor. Without GLCOUNT_OUT, or when its file cannot be opened, it returns
    // quietly and the program's exit goes on as usual.
    void Write() const
    {
        const char* path = std::getenv("GLCOUNT_OUT");
        if (!path)
            return;
        // Mode "w" empties an existing file, so each process that ends with the same path replaces
        // the earlier summary.
        FILE* out = std::fopen(path, "w");
        if (!out)
            return;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(out, "frames %zu\n", callsPerFrame.size());
        std::fprintf(out, "median_calls_per_frame %ld\n", Median(callsPerFrame));
        std::fprintf(out, "median_redundant_per_frame %ld\n", Median(redundantPerFrame));
        std::fprintf(out, "median_frame_us %ld\n", Median(frameMicroseconds));
        WriteFramesAfterStartup(out);
        for (size_t i = 0; i < swapSeconds.size(); ++i)
            std::fprintf(out, "swap %zu %.4f\n", i, swapSeconds[i]);
        // User and system time of all the process's threads together, so it can exceed
        // wall_seconds when a software renderer works on several processors.
        std::fprintf(out, "cpu_seconds %.3f\n",
                     double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
        std::fprintf(out, "peak_rss_kib %ld\n", usage.ru_maxrss);
        std::fprintf(out, "texture_bytes %ld\n", textureBytes);
        std::fprintf(out, "texture_stored_bytes %ld\n", textureStoredBytes);
        std::fprintf(out, "wall_seconds %.3f\n", std::chrono::duration<double>(Clock::now() - start).count());
        for (const auto& [name, count] : lastFrameCalls)
            std::fprintf(out, "last_frame_call %s %ld\n", name.c_str(), count);
        for (const auto& [name, count] : lastFrameRedundant)
            std::fprintf(out, "last_frame_redundant %s %ld\n", name.c_str(), count);
        std::fclose(out);
    }
};

// Built on the first call, so a wrapper can use it however early in the program's start it is
// reached.
Counter& Count()
{
    static Counter counter;
    return counter;
}

// RTLD_NEXT searches the libraries after this one and so finds the function being wrapped; a
// default lookup could return the wrapper itself and recurse without end. The cast is unchecked,
// so F must match the real signature. Wrappers keep the result in a static to look it up only
// once.
template <typename F> F Real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The decimal value serves as part of a state key: GL_BLEND becomes "3042".
std::string Cap(GLenum cap)
{
    return std::to_string(cap);
}

// Each texture unit has its own bindings, so the unit goes into the key. The same texture bound on
// units 0 and 1 touches "unit0:bind3553" and "unit1:bind3553", and neither makes the other
// redundant.
std::string Unit()
{
    return "unit" + std::to_string(Count().activeUnit - GL_TEXTURE0) + ":";
}

using ActiveTexture = void (*)(GLenum);
// Set by the SDL_GL_GetProcAddress wrapper before it hands out CountedActiveTexture, which
// therefore finds it filled in.
ActiveTexture g_realActiveTexture = nullptr;

// Reported under the ARB name whichever of the two names the program looked up. It also records
// the unit that later glBindTexture keys are built from.
void CountedActiveTexture(GLenum unit)
{
    Count().Call("glActiveTextureARB");
    Count().State("glActiveTextureARB", "active-unit", long(unit));
    Count().activeUnit = unit;
    g_realActiveTexture(unit);
}
} // namespace

// Plain counted pass-through: ret name(params) { count; return real(args); }
#define GL_PASS(ret, name, params, args)                                                                     \
    extern "C" ret name params                                                                               \
    {                                                                                                        \
        static auto real = Real<ret(*) params>(#name);                                                       \
        Count().Call(#name);                                                                                 \
        return real args;                                                                                    \
    }

// Counted, and its state tracked under key with value.
#define GL_STATE(name, params, args, key, value)                                                             \
    extern "C" void name params                                                                              \
    {                                                                                                        \
        static auto real = Real<void(*) params>(#name);                                                      \
        Count().Call(#name);                                                                                 \
        Count().State(#name, key, long(value));                                                              \
        real args;                                                                                           \
    }

// An enable and its disable share one key with the values 1 and 0, so they track a single state.
// States with two parameters are packed into one number: the blend factors 770 and 771 become 770
// * 65536 + 771, and an alpha function of 516 with reference 0.5 becomes 51600500, the reference
// being kept to thousandths.
GL_STATE(glEnable, (GLenum cap), (cap), "cap" + Cap(cap), 1)
GL_STATE(glDisable, (GLenum cap), (cap), "cap" + Cap(cap), 0)
GL_STATE(glEnableClientState, (GLenum a), (a), "array" + Cap(a), 1)
GL_STATE(glDisableClientState, (GLenum a), (a), "array" + Cap(a), 0)
GL_STATE(glBindTexture, (GLenum target, GLuint texture), (target, texture), Unit() + "bind" + Cap(target),
         texture)
GL_STATE(glBlendFunc, (GLenum s, GLenum d), (s, d), "blend-func", (long(s) << 16) | long(d))
GL_STATE(glDepthMask, (GLboolean flag), (flag), "depth-mask", flag)
GL_STATE(glMatrixMode, (GLenum mode), (mode), "matrix-mode", mode)
GL_STATE(glAlphaFunc, (GLenum f, GLclampf r), (f, r), "alpha-func", long(f) * 100000 + long(r * 1000))
GL_STATE(glDepthFunc, (GLenum f), (f), "depth-func", f)
GL_STATE(glShadeModel, (GLenum m), (m), "shade-model", m)
GL_STATE(glCullFace, (GLenum m), (m), "cull-face", m)
GL_STATE(glLightModeli, (GLenum p, GLint v), (p, v), "light-model" + Cap(p), v)

GL_PASS(void, glTexEnvf, (GLenum a, GLenum b, GLfloat c), (a, b, c))
GL_PASS(void, glTexEnvfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))
GL_PASS(void, glTexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))
GL_PASS(void, glLoadIdentity, (), ())
GL_PASS(void, glLoadMatrixf, (const GLfloat* m), (m))
GL_PASS(void, glTexCoord2f, (GLfloat a, GLfloat b), (a, b))
GL_PASS(void, glPixelStorei, (GLenum a, GLint b), (a, b))
GL_PASS(void, glLightf, (GLenum a, GLenum b, GLfloat c), (a, b, c))
GL_PASS(void, glLightfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))
GL_PASS(void, glGetIntegerv, (GLenum a, GLint* b), (a, b))
GL_PASS(void, glGetFloatv, (GLenum a, GLfloat* b), (a, b))
GL_PASS(void, glVertex3f, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
GL_PASS(void, glVertex3fv, (const GLfloat* a), (a))
GL_PASS(void, glNormal3fv, (const GLfloat* a), (a))
GL_PASS(void, glMaterialfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))
GL_PASS(void, glBegin, (GLenum a), (a))
GL_PASS(void, glEnd, (), ())
GL_PASS(void, glColor4fv, (const GLfloat* a), (a))
GL_PASS(void, glColor3fv, (const GLfloat* a), (a))
GL_PASS(void, glColor4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
GL_PASS(void, glColorPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
GL_PASS(void, glVertexPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
GL_PASS(void, glTexCoordPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
GL_PASS(void, glNormalPointer, (GLenum a, GLsizei b, const void* c), (a, b, c))
// Bytes a texel of an internal format takes in llvmpipe's storage (Mesa 22, measured by allocating
// 1024x1024 textures of each): it has no 3-byte layout, so 8-bit colour takes 4 bytes with or without
// alpha; the 16-bit formats take 2 and GL_R3_G3_B2 takes 1. Other formats count as handed.
namespace
{
long StoredTexelBytes(GLint internal, long handed)
{
    switch (internal)
    {
    // Plain 3 and 4 are the component counts that OpenGL 1.0 took as internal formats, still
    // accepted for RGB and RGBA.
    case 3:
    case 4:
    case GL_RGB:
    case GL_RGBA:
    case GL_RGB8:
    case GL_RGBA8:
        return 4;
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGB5:
        return 2;
    case GL_R3_G3_B2:
        return 1;
    default:
        return handed;
    }
}
} // namespace

// Texel bytes handed to OpenGL, mipmap levels included: what the textures weigh as uploaded, and what
// the driver keeps of them.
extern "C" void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels)
{
    static auto real =
        Real<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
            "glTexImage2D");
    Count().Call("glTexImage2D");
    const long components = format == GL_RGBA              ? 4
                            : format == GL_RGB             ? 3
                            : format == GL_LUMINANCE_ALPHA ? 2
                                                           : 1;
    // With this type a component is one byte, so the component count is also the bytes per texel;
    // uploads of other types are left out of both sums. A 256x256 GL_RGB image stored as GL_RGB
    // adds 196608 handed and 262144 stored bytes. Nothing is subtracted when a texture is deleted
    // or replaced: these are totals of uploads.
    if (type == GL_UNSIGNED_BYTE)
    {
        Count().textureBytes += long(width) * height * components;
        Count().textureStoredBytes += long(width) * height * StoredTexelBytes(internal, components);
    }
    real(target, level, internal, width, height, border, format, type, pixels);
}

GL_PASS(void, glTexGeni, (GLenum a, GLenum b, GLint c), (a, b, c))
GL_PASS(void, glTexGenfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))
GL_PASS(void, glLightModelfv, (GLenum a, const GLfloat* b), (a, b))
GL_PASS(void, glClearColor, (GLclampf a, GLclampf b, GLclampf c, GLclampf d), (a, b, c, d))
GL_PASS(void, glClear, (GLbitfield a), (a))
GL_PASS(void, glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))
GL_PASS(void, glTranslatef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
GL_PASS(void, glScalef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
GL_PASS(void, glRotatef, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
GL_PASS(void, glScissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))
GL_PASS(void, glOrtho, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f),
        (a, b, c, d, e, f))
GL_PASS(void, glLineWidth, (GLfloat a), (a))
GL_PASS(void, glHint, (GLenum a, GLenum b), (a, b))
GL_PASS(void, glFogi, (GLenum a, GLint b), (a, b))
GL_PASS(void, glFogf, (GLenum a, GLfloat b), (a, b))
GL_PASS(void, glFogfv, (GLenum a, const GLfloat* b), (a, b))
GL_PASS(void, glDrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))
GL_PASS(void, glDrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))
// glInterleavedArrays enables and disables the colour, normal, texture-coordinate and vertex arrays by
// its format: what it leaves is known afterwards, though none of it counts as a redundant change.
extern "C" void glInterleavedArrays(GLenum format, GLsizei stride, const void* pointer)
{
    static auto real = Real<void (*)(GLenum, GLsizei, const void*)>("glInterleavedArrays");
    Count().Call("glInterleavedArrays");
    real(format, stride, pointer);
    if (Count().compiling)
        return;
    const bool colour = format == GL_C4UB_V2F || format == GL_C4UB_V3F || format == GL_C3F_V3F ||
                        format == GL_C4F_N3F_V3F || format == GL_T2F_C4UB_V3F || format == GL_T2F_C3F_V3F ||
                        format == GL_T2F_C4F_N3F_V3F || format == GL_T4F_C4F_N3F_V4F;
    const bool normal = format == GL_N3F_V3F || format == GL_C4F_N3F_V3F || format == GL_T2F_N3F_V3F ||
                        format == GL_T2F_C4F_N3F_V3F || format == GL_T4F_C4F_N3F_V4F;
    // Relies on the enum values: the interleaved formats are numbered in sequence, and those from
    // GL_T2F_V3F onwards all carry texture coordinates.
    const bool texture = format >= GL_T2F_V3F;
    auto& known = Count().known;
    // Every format has positions, so the vertex array is on in each case. The keys are those of
    // glEnableClientState, so enabling this array again afterwards counts as redundant.
    known["array" + Cap(GL_VERTEX_ARRAY)] = 1;
    known["array" + Cap(GL_COLOR_ARRAY)] = colour;
    known["array" + Cap(GL_NORMAL_ARRAY)] = normal;
    known["array" + Cap(GL_TEXTURE_COORD_ARRAY)] = texture;
}

GL_PASS(void, glClearDepth, (GLclampd a), (a))
GL_PASS(void, glDeleteTextures, (GLsizei a, const GLuint* b), (a, b))
GL_PASS(void, glGenTextures, (GLsizei a, GLuint* b), (a, b))
GL_PASS(GLuint, glGenLists, (GLsizei a), (a))
GL_PASS(void, glDeleteLists, (GLuint a, GLsizei b), (a, b))
GL_PASS(GLboolean, glIsEnabled, (GLenum a), (a))
GL_PASS(GLenum, glGetError, (), ())
GL_PASS(const GLubyte*, glGetString, (GLenum a), (a))

extern "C" void glNewList(GLuint list, GLenum mode)
{
    static auto real = Real<void (*)(GLuint, GLenum)>("glNewList");
    // Counted before compiling is set, since Call ignores whatever comes after that.
    Count().Call("glNewList");
    // With GL_COMPILE_AND_EXECUTE the flag stays false, because those calls also take effect at
    // once.
    Count().compiling = mode == GL_COMPILE;
    Count().compilingList = list;
    // A reused name loses its old contents, so its mark goes too, until a state call in the new
    // contents sets it again.
    Count().statefulLists.erase(list);
    real(list, mode);
}

extern "C" void glEndList()
{
    static auto real = Real<void (*)()>("glEndList");
    // Cleared first, or Call would skip glEndList itself.
    Count().compiling = false;
    Count().Call("glEndList");
    real();
}

// The calls inside the list do not pass through these wrappers. If the list changes state, all
// known values are dropped, and the next set of each state counts as its first.
extern "C" void glCallList(GLuint list)
{
    static auto real = Real<void (*)(GLuint)>("glCallList");
    Count().Call("glCallList");
    if (Count().statefulLists.count(list))
        Count().known.clear();
    real(list);
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = Real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    // Recorded before the real swap, so any time spent waiting in it belongs to the following
    // frame's duration.
    Count().Swap();
    real(window);
}

// A function fetched by pointer bypasses the preloaded symbols, so the active-texture entry point
// is replaced here. A null result is passed on unchanged, which lets the program still see that
// the function is missing.
extern "C" void* SDL_GL_GetProcAddress(const char* name)
{
    static auto real = Real<void* (*)(const char*)>("SDL_GL_GetProcAddress");
    void* found = real(name);
    const std::string wanted = name;
    if (found && (wanted == "glActiveTextureARB" || wanted == "glActiveTexture"))
    {
        g_realActiveTexture = reinterpret_cast<ActiveTexture>(found);
        return reinterpret_cast<void*>(&CountedActiveTexture);
    }
    return found;
}

// Starts the clock as the program loads, before its own start-up runs.
__attribute__((constructor)) static void StartClock()
{
    // The first call builds the Counter, whose start member reads the clock. Without it, all times
    // would run from the first wrapped call instead.
    Count();
}

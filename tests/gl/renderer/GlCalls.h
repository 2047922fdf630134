// A recording wrapper around the OpenGL calls the renderer makes: this test program defines those
// entry points itself, counts every call (function and first argument) and forwards it to the real
// library. Counting starts and stops with a GlCallLog's lifetime.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glcalls
{
struct Call
{
    std::string function;
    uint32_t argument; // the first argument as an integer, where it is one
};

class GlCallLog
{
public:
    GlCallLog();
    ~GlCallLog();
    GlCallLog(const GlCallLog&) = delete;
    GlCallLog& operator=(const GlCallLog&) = delete;

    int Count(const std::string& function) const;
    int Count(const std::string& function, uint32_t argument) const;
    void Clear() { calls.clear(); }

    std::vector<Call> calls;
};

// Called by the wrappers.
void Record(const char* function, uint32_t argument);
} // namespace glcalls

// The GL3D scene reader on bytes in memory: every file loads or is refused, nothing is read outside
// the image, and a refused load leaves nothing behind.
#include "FuzzSupport.h"
#include "GL3D/File.h"
#include "GL3D/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietLog();
    GL3D_File reader;
    delete reader.LoadFromMemory("fuzz.gl3d", data, size, nullptr);
    return 0;
}

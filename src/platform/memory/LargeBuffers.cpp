#include "platform/memory/LargeBuffers.h"

#include <malloc.h>

namespace platform
{
namespace
{
// Above the texels of a 1024x1024 picture, so that the demo's pictures are handled as ever.
constexpr int LARGE_BUFFER = 8 << 20;
} // namespace

void GiveLargeBuffersBack()
{
    mallopt(M_MMAP_THRESHOLD, LARGE_BUFFER);
}
} // namespace platform

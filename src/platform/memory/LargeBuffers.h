// How the heap treats large buffers (a picture's texels, a texture's storage): each one is mapped from
// the system when it is allocated and given back when it is freed. glibc otherwise raises its mapping
// threshold to the size of the first large buffer freed and keeps later ones in the heap, where the
// slide show's freed pictures would hold tens of megabytes of resident memory. Smaller buffers stay
// in the heap as before. Call once, before any thread starts.
#pragma once

namespace platform
{
void GiveLargeBuffersBack();
}

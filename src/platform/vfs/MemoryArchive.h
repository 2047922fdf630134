// An archive held in memory, handed to PhysicsFS as a stream of our own: PhysicsFS 3.0's memory
// archives are never freed at unmount, so this stream owns its bytes (shared by the duplicates the
// reader makes, one per open file) and frees them with the last of its copies.
#pragma once
#include <cstddef>

namespace platform
{
// Mounts bytes (from std::malloc; freed here, also on failure) as the archive named name.
bool MountMemoryArchive(unsigned char* bytes, size_t size, const char* name);
} // namespace platform

// Archives handed to PhysicsFS as streams of our own: bytes held in memory (PhysicsFS 3.0's memory
// archives are never freed at unmount, so the stream owns its bytes and frees them with the last of
// the copies the reader makes, one per open file), or a file read in place with bytes of ours put in
// at one offset (a zip64 end record the archiver did not write).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
// Mounts bytes (from std::malloc; freed here, also on failure) as the archive named name.
bool MountMemoryArchive(unsigned char* bytes, size_t size, const char* name);

// Mounts the file at path, with `inserted` standing before its byte at `offset`, as the archive named
// by its path.
bool MountFileWithInsertion(const char* path, uint64_t offset, std::vector<unsigned char> inserted);
} // namespace platform

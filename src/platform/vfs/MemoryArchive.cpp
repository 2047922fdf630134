/*
 * Serves a block of memory to PhysicsFS through a table of callbacks. Each io carries its own read
 * position and a shared hold on the block, so a duplicate starts at zero and moves independently
 * without copying the bytes. Destroying an io drops its hold, and the last one frees the block.
 */
#include "platform/vfs/MemoryArchive.h"

#include <physfs.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform
{
namespace
{
struct Bytes
{
    Bytes(unsigned char* bytes, size_t count) : data(bytes), size(count) {}
    ~Bytes() { std::free(data); }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    unsigned char* data;
    size_t size;
};

struct Stream
{
    std::shared_ptr<const Bytes> bytes;
    size_t position = 0;
};

Stream& Of(PHYSFS_Io* io)
{
    return *static_cast<Stream*>(io->opaque);
}

PHYSFS_sint64 Read(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 length)
{
    Stream& stream = Of(io);
    // Seek refuses offsets beyond the size, so this subtraction cannot wrap. With 10 bytes and
    // position 8, a request for 4 copies 2; at the end the count is 0.
    const size_t count = size_t(std::min<PHYSFS_uint64>(length, stream.bytes->size - stream.position));
    std::memcpy(buffer, stream.bytes->data + stream.position, count);
    stream.position += count;
    return PHYSFS_sint64(count);
}

int Seek(PHYSFS_Io* io, PHYSFS_uint64 offset)
{
    Stream& stream = Of(io);
    if (offset > stream.bytes->size)
        return 0;
    stream.position = size_t(offset);
    return 1;
}

PHYSFS_sint64 Tell(PHYSFS_Io* io)
{
    return PHYSFS_sint64(Of(io).position);
}

PHYSFS_sint64 Length(PHYSFS_Io* io)
{
    return PHYSFS_sint64(Of(io).bytes->size);
}

int Flush(PHYSFS_Io*)
{
    return 1;
}

void Destroy(PHYSFS_Io* io)
{
    delete static_cast<Stream*>(io->opaque);
    delete io;
}

PHYSFS_Io* NewIo(std::shared_ptr<const Bytes> bytes);

PHYSFS_Io* Duplicate(PHYSFS_Io* io)
{
    return NewIo(Of(io).bytes);
}

PHYSFS_Io* NewIo(std::shared_ptr<const Bytes> bytes)
{
    auto* io = new PHYSFS_Io{};
    io->version = 0;
    io->opaque = new Stream{std::move(bytes)};
    io->read = Read;
    io->write = nullptr;
    io->seek = Seek;
    io->tell = Tell;
    io->length = Length;
    io->duplicate = Duplicate;
    io->flush = Flush;
    io->destroy = Destroy;
    return io;
}
} // namespace

bool MountMemoryArchive(unsigned char* bytes, size_t size, const char* name)
{
    PHYSFS_Io* io = NewIo(std::make_shared<const Bytes>(bytes, size));
    if (PHYSFS_mountIo(io, name, nullptr, 1) != 0)
        return true;
    // PhysicsFS takes the io over only when the mount succeeds, so a failed one is destroyed here,
    // and its bytes with it.
    Destroy(io);
    return false;
}
} // namespace platform

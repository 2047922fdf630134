/*
 * Lets PhysicsFS read an archive through callbacks of our own. A mount call wraps its bytes or its
 * open file in a Source, which offers a size and positioned reads, and NewIo puts that behind a
 * PHYSFS_Io whose opaque pointer is a Stream: the shared Source plus a position of its own.
 * PhysicsFS then drives the callbacks, and the Source frees its memory or closes its descriptor
 * once Destroy has deleted the last Stream that shares it.
 */
#include "platform/vfs/MemoryArchive.h"

#include <physfs.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform
{
namespace
{
// The bytes a stream reads, wherever they are held; shared by a stream and its duplicates.
class Source
{
public:
    virtual ~Source() = default;
    virtual uint64_t Size() const = 0;
    // Reads count bytes at offset (both inside the source); false on a read error.
    virtual bool Read(uint64_t offset, size_t count, unsigned char* into) const = 0;
};

class MemoryBytes final : public Source
{
public:
    MemoryBytes(unsigned char* bytes, size_t count) : m_data(bytes), m_size(count) {}
    ~MemoryBytes() override { std::free(m_data); }
    MemoryBytes(const MemoryBytes&) = delete;
    MemoryBytes& operator=(const MemoryBytes&) = delete;
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, size_t count, unsigned char* into) const override
    {
        std::memcpy(into, m_data + offset, count);
        return true;
    }

private:
    unsigned char* m_data;
    size_t m_size;
};

// A file, with bytes of ours standing before its byte at one offset.
class FileWithInsertion final : public Source
{
public:
    // Takes over fd, which the destructor closes. An offset past the end of the file is cut to its
    // size, so the inserted bytes then come last.
    FileWithInsertion(int fd, uint64_t fileSize, uint64_t offset, std::vector<unsigned char> inserted)
        : m_fd(fd), m_fileSize(fileSize), m_offset(std::min(offset, fileSize)),
          m_inserted(std::move(inserted))
    {
    }
    ~FileWithInsertion() override { ::close(m_fd); }
    FileWithInsertion(const FileWithInsertion&) = delete;
    FileWithInsertion& operator=(const FileWithInsertion&) = delete;
    uint64_t Size() const override { return m_fileSize + m_inserted.size(); }
    bool Read(uint64_t offset, size_t count, unsigned char* into) const override
    {
        // Each pass copies from one stretch: the file before the insertion, the inserted bytes, or
        // the file after them. With 76 bytes inserted at 978 of a 1000-byte file, 176 bytes read
        // at 900 come as 78 from the file, 76 inserted, and 22 from the file at 1054 - 76 = 978. A
        // short pread only costs another pass.
        while (count > 0)
        {
            size_t piece = 0;
            if (offset < m_offset)
                piece = FromFile(offset, std::min<uint64_t>(count, m_offset - offset), into);
            else if (offset < m_offset + m_inserted.size())
            {
                piece = size_t(std::min<uint64_t>(count, m_offset + m_inserted.size() - offset));
                std::memcpy(into, m_inserted.data() + (offset - m_offset), piece);
            }
            else
                piece = FromFile(offset - m_inserted.size(), count, into);
            // An error or an early end of the file must stop the loop, which would otherwise make
            // no progress.
            if (piece == 0)
                return false;
            offset += piece;
            count -= piece;
            into += piece;
        }
        return true;
    }

private:
    size_t FromFile(uint64_t at, size_t count, unsigned char* into) const
    {
        // pread leaves the descriptor's own position alone, so duplicates sharing it do not
        // disturb each other.
        const ssize_t got = ::pread(m_fd, into, count, off_t(at));
        return got > 0 ? size_t(got) : 0;
    }

    int m_fd;
    uint64_t m_fileSize, m_offset;
    std::vector<unsigned char> m_inserted;
};

struct Stream
{
    std::shared_ptr<const Source> source;
    uint64_t position = 0;
};

Stream& Of(PHYSFS_Io* io)
{
    return *static_cast<Stream*>(io->opaque);
}

PHYSFS_sint64 Read(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 length)
{
    Stream& stream = Of(io);
    // Seek keeps position within Size(), so the subtraction cannot wrap. A read past the end is
    // shortened, and one at the end returns 0 rather than an error.
    const size_t count = size_t(std::min<PHYSFS_uint64>(length, stream.source->Size() - stream.position));
    if (!stream.source->Read(stream.position, count, static_cast<unsigned char*>(buffer)))
        return -1;
    stream.position += count;
    return PHYSFS_sint64(count);
}

int Seek(PHYSFS_Io* io, PHYSFS_uint64 offset)
{
    Stream& stream = Of(io);
    if (offset > stream.source->Size())
        return 0;
    stream.position = offset;
    return 1;
}

PHYSFS_sint64 Tell(PHYSFS_Io* io)
{
    return PHYSFS_sint64(Of(io).position);
}

PHYSFS_sint64 Length(PHYSFS_Io* io)
{
    return PHYSFS_sint64(Of(io).source->Size());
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

PHYSFS_Io* NewIo(std::shared_ptr<const Source> source);

PHYSFS_Io* Duplicate(PHYSFS_Io* io)
{
    // Shares the source but starts at position 0, not where io stands.
    return NewIo(Of(io).source);
}

PHYSFS_Io* NewIo(std::shared_ptr<const Source> source)
{
    auto* io = new PHYSFS_Io{};
    io->version = 0;
    io->opaque = new Stream{std::move(source)};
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

bool Mount(std::shared_ptr<const Source> source, const char* name)
{
    PHYSFS_Io* io = NewIo(std::move(source));
    // A null mount point means the root; the 1 appends to the search path, so archives mounted
    // earlier win for the same path.
    if (PHYSFS_mountIo(io, name, nullptr, 1) != 0)
        return true;
    // PhysicsFS takes io over only when the mount succeeds; after a failure it is still ours, and
    // destroying it releases the source too.
    Destroy(io);
    return false;
}
} // namespace

bool MountMemoryArchive(unsigned char* bytes, size_t size, const char* name)
{
    return Mount(std::make_shared<const MemoryBytes>(bytes, size), name);
}

bool MountFileWithInsertion(const char* path, uint64_t offset, std::vector<unsigned char> inserted)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0)
        return false;
    if (::fstat(fd, &status) != 0)
    {
        ::close(fd);
        return false;
    }
    // From here the FileWithInsertion owns fd, also when the mount fails.
    return Mount(
        std::make_shared<const FileWithInsertion>(fd, uint64_t(status.st_size), offset, std::move(inserted)),
        path);
}
} // namespace platform

/*
 * Decides whether a path can be played as music and reads modules into memory. OpenRegularFile is
 * the common gate: it opens the file first and judges the open descriptor, so the checks and the
 * reads that follow concern the same file. MusicFileRefusal and ReadModuleFile then look at size
 * and header, while OpenMusicFile hands the descriptor on. Refusals are phrases meant to follow
 * the file's name.
 */
#include "platform/audio/MusicFile.h"
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/NativePath.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr uint64_t MIB = uint64_t(1) << 20;

std::string KindRefusal(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return "is a folder, not a music file";
    if (S_ISFIFO(info.st_mode))
        return "is a FIFO (named pipe), not a music file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "is a device, not a music file";
    if (S_ISSOCK(info.st_mode))
        return "is a socket, not a music file";
    return "is not a regular file";
}

int OpenRegularFile(const char* path, struct stat& info, std::string& refusal)
{
    if (path == nullptr || path[0] == '\0')
    {
        refusal = "is no file name";
        return -1;
    }
    const std::string native = NativePath(path);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before KindRefusal
    // could turn it down. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        refusal =
            errno == ENOENT ? "does not exist" : std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    // When fstat fails, the assignment is skipped and refusal is still empty, which is how the
    // branch tells that failure from a refused kind. This relies on refusal being empty on entry.
    if (::fstat(fd, &info) != 0 || !(refusal = KindRefusal(info)).empty())
    {
        if (refusal.empty())
            refusal = std::string("cannot be examined: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Fills bytes from the file's start, as far as it goes; false on a read error.
bool ReadFully(int fd, unsigned char* bytes, size_t size, size_t& got)
{
    got = 0;
    while (got < size)
    {
        ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Reads from the descriptor's current position, so it must be at the start, and leaves it after
// the header. A file shorter than the probe is judged by the got bytes it has.
bool HeaderIsModule(int fd, uint64_t fileSize)
{
    std::vector<unsigned char> header(ModuleDecoder::ProbeBytes());
    size_t got = 0;
    return ReadFully(fd, header.data(), header.size(), got) &&
           ModuleDecoder::MayBeModule(header.data(), got, fileSize);
}
} // namespace

bool HasMusicExtension(const std::string& name)
{
    static const char* const SOUND_EXTENSIONS[] = {
        "mp3", "mp2",  "ogg", "oga", "opus", "flac", "wav", "aif", "aiff", "aifc", "m4a", "m4b", "mp4",
        "aac", "alac", "wma", "wv",  "ape",  "mpc",  "ac3", "mka", "webm", "caf",  "au",  "w64"};
    const size_t dot = name.rfind('.');
    // The last dot must have something after it and lie in the last path part: "song." and
    // "disc.1/track" have no extension.
    if (dot == std::string::npos || dot + 1 == name.size() || name.find('/', dot) != std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : SOUND_EXTENSIONS)
        if (extension == known)
            return true;
    return openmpt_is_extension_supported(extension.c_str()) != 0;
}

int OpenMusicFile(const char* path, std::string& refusal)
{
    struct stat info = {};
    return OpenRegularFile(path, info, refusal);
}

std::string MusicFileRefusal(const char* path)
{
    struct stat info = {};
    std::string refusal;
    int fd = OpenRegularFile(path, info, refusal);
    if (fd < 0)
        return refusal;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    // Size alone refuses nothing, since a long stream is decoded as it plays; the header is read
    // only for files over the limit. A module of 83886080 bytes is reported as 83886080 / 1048576
    // = 80 MiB.
    if (size > MAX_MODULE_BYTES && HeaderIsModule(fd, size))
        refusal = "is a module of " + std::to_string(size / MIB) + " MiB, more than the " +
                  std::to_string(MAX_MODULE_BYTES / MIB) + " MiB a module may have";
    ::close(fd);
    return refusal;
}

std::string UndecodableReason(const char* path)
{
    struct stat info = {};
    if (::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        return "is empty (0 bytes)";
    return "is neither a module nor a stream that can be decoded";
}

bool ReadModuleFile(const char* path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    struct stat info = {};
    std::string refusal;
    int fd = OpenRegularFile(path, info, refusal);
    if (fd < 0)
        return false;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    // The size is tested first, so a file over the limit is not read at all. The header check has
    // moved the position, hence the return to 0 before the whole file is read.
    bool read = size <= MAX_MODULE_BYTES && HeaderIsModule(fd, size) && ::lseek(fd, 0, SEEK_SET) == 0;
    if (read)
    {
        // One byte more than the file claims, to see that it did not grow past the limit meanwhile.
        bytes.resize(static_cast<size_t>(size) + 1);
        size_t got = 0;
        // For a claimed size of 1000 the buffer takes 1001 bytes: 1001 read means the file grew
        // and it is refused, while 900 read means it shrank, and the bytes are kept and cut to
        // 900.
        read = ReadFully(fd, bytes.data(), bytes.size(), got) && got <= size;
        bytes.resize(got);
    }
    ::close(fd);
    if (!read)
        bytes.clear();
    return read;
}
} // namespace platform

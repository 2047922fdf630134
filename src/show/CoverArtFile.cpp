#include "show/CoverArtFile.h"
#include "core/UserFolders.h"
#include "platform/image/ImageProbe.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr const char* PROGRAM_FOLDER = "musicshow";
constexpr const char* COVERS_FOLDER = "covers";

// FNV-1a, 64 bits: a name, not a proof; a file under the name is compared byte for byte before use.
uint64_t HashOf(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

const char* ExtensionOf(const std::vector<uint8_t>& picture)
{
    platform::ImageProbe probe;
    if (!platform::ProbeImage(picture.data(), picture.size(), probe))
        return nullptr;
    switch (probe.kind)
    {
    case platform::ImageKind::Jpeg:
        return ".jpg";
    case platform::ImageKind::Png:
        return ".png";
    case platform::ImageKind::Webp:
        return ".webp";
    default:
        return nullptr;
    }
}

// The folder made when it is missing, a real folder of this user's that nobody else may enter.
bool OwnPrivateFolder(const fs::path& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat seen
    {
    };
    if (lstat(folder.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != getuid())
        return false;
    return (seen.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

bool HoldsBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat seen
    {
    };
    bool same = fstat(fd, &seen) == 0 && S_ISREG(seen.st_mode) && size_t(seen.st_size) == bytes.size();
    std::vector<uint8_t> held(same ? bytes.size() : 0);
    same = same && read(fd, held.data(), held.size()) == ssize_t(held.size()) && held == bytes;
    close(fd);
    return same;
}

// Written beside its place under a name of this process's, then moved there in one step, so that a
// reader (or another show) never meets half a picture.
bool WriteWhole(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    const fs::path part = fs::path(file) += ".part" + std::to_string(getpid());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0 && errno != EINTR)
            break;
        done += n > 0 ? size_t(n) : 0;
    }
    const bool closed = close(fd) == 0;
    if (done != bytes.size() || !closed || std::rename(part.c_str(), file.c_str()) != 0)
    {
        unlink(part.c_str());
        return false;
    }
    return true;
}

// The pictures shown longest ago go, down to MAX_KEPT_COVERS; the one just shown stays.
void Prune(const fs::path& folder, const fs::path& shown)
{
    std::vector<std::pair<fs::file_time_type, fs::path>> kept;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && !error && it->path() != shown)
            kept.emplace_back(it->last_write_time(error), it->path());
    if (kept.size() < MAX_KEPT_COVERS)
        return;
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = MAX_KEPT_COVERS - 1; i < kept.size(); ++i)
        fs::remove(kept[i].second, error);
}
} // namespace

fs::path CoverFolder()
{
    fs::path base = AbsoluteFolder("XDG_RUNTIME_DIR");
    if (base.empty())
        base = AbsoluteFolder("XDG_CACHE_HOME");
    if (base.empty())
    {
        const std::string home = AbsoluteFolder("HOME");
        if (home.empty())
            return {};
        base = fs::path(home) / ".cache";
    }
    return base / PROGRAM_FOLDER / COVERS_FOLDER;
}

std::string KeepCoverFile(const std::vector<uint8_t>& picture)
{
    if (picture.empty() || picture.size() > MAX_COVER_BYTES)
        return "";
    const char* extension = ExtensionOf(picture);
    const fs::path folder = CoverFolder();
    std::error_code error;
    if (extension == nullptr || folder.empty())
        return "";
    fs::create_directories(folder.parent_path().parent_path(), error);
    if (error || !OwnPrivateFolder(folder.parent_path()) || !OwnPrivateFolder(folder))
        return "";
    char name[32];
    std::snprintf(name, sizeof name, "%016llx%s", static_cast<unsigned long long>(HashOf(picture)),
                  extension);
    const fs::path file = folder / name;
    if (!HoldsBytes(file, picture) && !WriteWhole(file, picture))
        return "";
    // Marked with the clock's own time, finer than the file system's, so that the order of the
    // pictures shown is the order of their times.
    fs::last_write_time(file, fs::file_time_type::clock::now(), error);
    Prune(folder, file);
    return file.string();
}

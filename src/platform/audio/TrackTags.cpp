#include "platform/audio/TrackTags.h"
#include "platform/audio/MusicFile.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{
std::string ModuleMetadata(openmpt_module* module, const char* key)
{
    const char* value = openmpt_module_get_metadata(module, key);
    std::string text = value != nullptr ? value : "";
    openmpt_free_string(value);
    return text;
}

bool ReadModuleTags(const std::string& path, TrackTags& tags)
{
    std::vector<unsigned char> bytes;
    if (!ReadModuleFile(path.c_str(), bytes))
        return false;
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr)
        return false;
    tags.kind = TrackTags::MODULE;
    tags.title = ModuleMetadata(module, "title");
    tags.artist = ModuleMetadata(module, "artist");
    tags.text = ModuleMetadata(module, "message");
    tags.seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    return true;
}

bool ReadStreamTags(const std::string& path, TrackTags& tags)
{
    std::string refusal;
    const int fd = OpenMusicFile(path.c_str(), refusal);
    if (fd < 0)
        return false;
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
    {
        close(fd);
        return false;
    }
    auto tag = [&](int which) -> std::string
    {
        const char* value = sf_get_string(file, which);
        return value != nullptr ? value : "";
    };
    tags.kind = TrackTags::STREAM;
    tags.title = tag(SF_STR_TITLE);
    tags.artist = tag(SF_STR_ARTIST);
    tags.album = tag(SF_STR_ALBUM);
    tags.date = tag(SF_STR_DATE);
    tags.text = tag(SF_STR_COMMENT);
    tags.seconds = info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0;
    sf_close(file);
    return true;
}
} // namespace

TrackTags ReadTrackTags(const std::string& path)
{
    TrackTags tags;
    if (!ReadModuleTags(path, tags) && !ReadStreamTags(path, tags))
        tags = TrackTags{};
    return tags;
}
} // namespace platform

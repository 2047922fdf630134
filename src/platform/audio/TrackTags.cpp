/*
 * Tries a file as a module first and as a stream second, and fills one TrackTags from whichever
 * accepts it. Each reader touches the tags only after its opening has succeeded, so a refused
 * module leaves nothing behind for the stream reader. Nothing is played: the module and the
 * decoder live just long enough to be asked.
 */
#include "platform/audio/TrackTags.h"
#include "platform/audio/EmbeddedTags.h"
#include "platform/audio/MusicFile.h"
#include "platform/audio/StreamDecoder.h"

#include <libopenmpt/libopenmpt.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{
// Frames() scales the length to this rate and the division takes it out again, leaving half a
// frame of rounding at most.
constexpr int LENGTH_RATE = 44100; // the rate the length is counted at: any serves
std::string ModuleMetadata(openmpt_module* module, const char* key)
{
    const char* value = openmpt_module_get_metadata(module, key);
    // The text is copied before libopenmpt's string is freed; a null one becomes empty, as
    // std::string cannot be built from null.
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
    tags.decoder = "libopenmpt";
    openmpt_module_destroy(module);
    return true;
}

// Whatever the stream decoder plays, with the tags TagLib reads of it and its length as known before
// it plays.
bool ReadStreamTags(const std::string& path, TrackTags& tags)
{
    std::string refusal;
    const int fd = OpenMusicFile(path.c_str(), refusal);
    // Open takes the descriptor over and closes it on failure too, so nothing is closed here.
    const std::unique_ptr<StreamDecoder> decoder = fd >= 0 ? StreamDecoder::Open(fd, LENGTH_RATE) : nullptr;
    if (!decoder)
        return false;
    const EmbeddedTags embedded = ReadEmbeddedTags(path);
    tags.kind = TrackTags::STREAM;
    tags.title = embedded.title;
    tags.artist = embedded.artist;
    tags.album = embedded.album;
    tags.date = embedded.date;
    tags.text = embedded.comment;
    tags.seconds = static_cast<double>(decoder->Frames()) / LENGTH_RATE;
    tags.decoder = decoder->Format().decoder;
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

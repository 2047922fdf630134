// Any music file read from start to end as interleaved stereo float at a chosen rate, for analysis
// away from the mixer (the beat tracker): a module when libopenmpt reads it (tried first, as the sound
// system tries it), else a stream through StreamDecoder. Only a regular file is opened (MusicFile.h).
#pragma once
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/StreamDecoder.h"
#include <cstddef>
#include <memory>
#include <string>

namespace platform
{
class MusicReader
{
public:
    // None, with the reason as a phrase after the file's name, when the file is no music.
    static std::unique_ptr<MusicReader> Open(const char* path, int rate, std::string& refusal);

    // Up to `frames` stereo frames; fewer (down to 0) at the end.
    size_t Read(float* interleaved, size_t frames);
    bool IsModule() const { return m_module != nullptr; }

private:
    std::unique_ptr<ModuleDecoder> m_module;
    std::unique_ptr<StreamDecoder> m_stream;
};
} // namespace platform

// One sampled-audio stream, decoded as it plays and made into the mixer's interleaved stereo float at
// its rate. The file's decoder is chosen by its content: FFmpeg for what it reads (AAC, ALAC, MP3, Ogg,
// Opus, FLAC, WAV ...), libFLAC for the 32-bit FLAC that FFmpeg refuses, libsndfile for what only
// libsndfile reads. FFmpeg's libswresample converts the
// rate exactly (no drift over a track) and downmixes as Downmix.h says. A stream lasts its file's
// length at the output rate, to the frame: the resampler's tail is flushed and cut at that length.
#pragma once
#include "platform/audio/SampleSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SwrContext;

namespace platform
{
class StreamDecoder
{
public:
    // Takes over the open file descriptor (closed with the decoder, or at once on failure); none when
    // it is not audio that can be decoded.
    static std::unique_ptr<StreamDecoder> Open(int fileDescriptor, int outputRate);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // The stream's length in output frames as it is known before playing; 0 when the file does not say.
    uint64_t Frames() const;
    const SourceFormat& Format() const { return m_source->Format(); }
    // Renders up to `frames` stereo frames; fewer (down to 0) once the file is exhausted.
    size_t Render(float* interleaved, size_t frames);
    void Rewind();

private:
    StreamDecoder(int fileDescriptor, std::unique_ptr<SampleSource> source, int outputRate);
    bool StartResampler();
    bool Refill();
    void Convert(const uint8_t* const* planes, int frames);
    uint64_t FramesAtEnd() const;

    int m_fileDescriptor;
    std::unique_ptr<SampleSource> m_source;
    int m_outputRate;
    SwrContext* m_resampler = nullptr;
    uint64_t m_framesIn = 0;
    uint64_t m_framesOut = 0;
    bool m_drained = false;
    std::vector<float> m_converted; // stereo frames made and not rendered yet, from m_convertedStart
    size_t m_convertedStart = 0;
};
} // namespace platform

// One sampled-audio stream (WAV, OGG, FLAC, MP3 and whatever else libsndfile reads), decoded as it
// plays and resampled by SDL_AudioStream to the mixer's rate as interleaved stereo float. Mono files
// play on both sides; files with more channels play their first two. A stream lasts its file's length
// at the output rate: SDL keeps the resampler's last frames back even when flushed, so the end is
// padded with silence and cut at that length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct sf_private_tag;
struct _SDL_AudioStream;

namespace platform
{
class StreamDecoder
{
public:
    // Takes over the open file descriptor (closed with the decoder, or at once on failure); none when
    // it is not audio libsndfile can decode.
    static std::unique_ptr<StreamDecoder> Open(int fileDescriptor, int outputRate);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Renders up to `frames` stereo frames; fewer (down to 0) once the file is exhausted.
    size_t Render(float* interleaved, size_t frames);
    void Rewind();

private:
    StreamDecoder(sf_private_tag* file, int channels, int sourceRate, int outputRate,
                  _SDL_AudioStream* resampler);
    bool Refill();
    uint64_t FramesAtEnd() const;

    sf_private_tag* m_file;
    int m_channels;
    int m_sourceRate;
    int m_outputRate;
    uint64_t m_framesIn = 0;
    uint64_t m_framesOut = 0;
    _SDL_AudioStream* m_resampler;
    bool m_drained = false;
    std::vector<float> m_fileFrames;
    std::vector<float> m_stereo;
};
} // namespace platform

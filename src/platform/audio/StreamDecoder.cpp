/*
 * Pulls audio through a chain: file blocks are decoded, turned into stereo, put into the SDL
 * resampler and taken out at the output rate. Render drives it, calling Refill until enough is
 * waiting or the file is exhausted. m_framesIn counts source frames and m_framesOut output frames;
 * together they fix where the stream is cut.
 */
#include "platform/audio/StreamDecoder.h"
#include <algorithm>
#include <SDL2/SDL_audio.h>
#include <sndfile.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr sf_count_t DECODE_FRAMES = 1024;
constexpr int STEREO_FRAME_BYTES = 2 * sizeof(float);
} // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::Open(int fileDescriptor, int outputRate)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open_fd(fileDescriptor, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
    {
        ::close(fileDescriptor);
        return nullptr;
    }
    // Later code divides by the sample rate and sizes its buffer by the channel count, so neither
    // may be zero.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 1)
    {
        sf_close(file);
        return nullptr;
    }
    SDL_AudioStream* resampler =
        SDL_NewAudioStream(AUDIO_F32SYS, 2, info.samplerate, AUDIO_F32SYS, 2, outputRate);
    if (resampler == nullptr)
    {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<StreamDecoder>(
        new StreamDecoder(file, info.channels, info.samplerate, outputRate, resampler));
}

StreamDecoder::StreamDecoder(SNDFILE* file, int channels, int sourceRate, int outputRate,
                             SDL_AudioStream* resampler)
    : m_file(file), m_channels(channels), m_sourceRate(sourceRate), m_outputRate(outputRate),
      m_resampler(resampler), m_fileFrames(static_cast<size_t>(DECODE_FRAMES * channels)),
      m_stereo(static_cast<size_t>(DECODE_FRAMES * 2))
{
}

StreamDecoder::~StreamDecoder()
{
    SDL_FreeAudioStream(m_resampler);
    sf_close(m_file);
}

// Converts the source frames read so far to the output rate, rounded to nearest: 1024 frames at
// 44100 Hz become 1115 at 48000 Hz.
uint64_t StreamDecoder::FramesAtEnd() const
{
    return (m_framesIn * static_cast<uint64_t>(m_outputRate) + static_cast<uint64_t>(m_sourceRate) / 2) /
           static_cast<uint64_t>(m_sourceRate);
}

// Decodes one block into the resampler; at the end of the file, pushes the tail out with silence.
bool StreamDecoder::Refill()
{
    if (m_drained)
        return false;
    sf_count_t got = sf_readf_float(m_file, m_fileFrames.data(), DECODE_FRAMES);
    if (got <= 0)
    {
        // This silence pushes the last real frames out of the resampler. It is left out of
        // m_framesIn, so Render's cut removes the surplus.
        std::fill(m_stereo.begin(), m_stereo.end(), 0.0f);
        SDL_AudioStreamPut(m_resampler, m_stereo.data(), static_cast<int>(m_stereo.size() * sizeof(float)));
        SDL_AudioStreamFlush(m_resampler);
        // From here the return is false although new data is waiting: it only tells Render to stop
        // refilling, and Render still reads what is there.
        m_drained = true;
        return false;
    }
    m_framesIn += static_cast<uint64_t>(got);
    for (sf_count_t i = 0; i < got; ++i)
    {
        // A file frame holds m_channels samples side by side, so the step is the channel count,
        // while the output step is always two.
        const float* in = &m_fileFrames[static_cast<size_t>(i * m_channels)];
        m_stereo[static_cast<size_t>(2 * i)] = in[0];
        m_stereo[static_cast<size_t>(2 * i + 1)] = m_channels > 1 ? in[1] : in[0];
    }
    SDL_AudioStreamPut(m_resampler, m_stereo.data(), static_cast<int>(got * STEREO_FRAME_BYTES));
    return true;
}

size_t StreamDecoder::Render(float* interleaved, size_t frames)
{
    const int wanted = static_cast<int>(frames) * STEREO_FRAME_BYTES;
    while (SDL_AudioStreamAvailable(m_resampler) < wanted && Refill())
    {
    }
    // The length is known only once the file is drained, as m_framesIn grows until then. With 1115
    // frames in total and 1000 already out, a request for 512 is cut to 115.
    if (m_drained)
        frames = static_cast<size_t>(std::min<uint64_t>(frames, FramesAtEnd() - m_framesOut));
    int got = frames > 0 ? SDL_AudioStreamGet(m_resampler, interleaved,
                                              static_cast<int>(frames) * STEREO_FRAME_BYTES)
                         : 0;
    // SDL returns a negative number on error, which counts as nothing rendered.
    size_t rendered = got > 0 ? static_cast<size_t>(got / STEREO_FRAME_BYTES) : 0;
    m_framesOut += rendered;
    return rendered;
}

void StreamDecoder::Rewind()
{
    // File position, resampler and counters must be reset together. Audio left in the resampler
    // would play before the new start, and an old m_framesOut would exceed the restarted length
    // and make Render's subtraction wrap.
    sf_seek(m_file, 0, SEEK_SET);
    SDL_AudioStreamClear(m_resampler);
    m_drained = false;
    m_framesIn = 0;
    m_framesOut = 0;
}
} // namespace platform

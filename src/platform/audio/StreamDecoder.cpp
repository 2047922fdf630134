/*
 * Picks a source that can decode the descriptor, then pulls its blocks through libswresample into
 * a buffer of stereo floats that Render empties. Render calls Refill until the buffer holds
 * enough; Refill reads a block and Convert appends what the resampler makes of it. Frames in and
 * out are counted along the way, and at the end of the file they decide how much is cut or filled
 * with silence. Nothing here locks, so calls on one decoder must not overlap.
 */
#include "platform/audio/StreamDecoder.h"
#include "platform/audio/Downmix.h"
#include "platform/audio/FfmpegSource.h"
#include "platform/audio/FlacSource.h"
#include "platform/audio/SndfileSource.h"

extern "C"
{
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace platform
{
namespace
{
std::unique_ptr<SampleSource> OpenSource(int fileDescriptor)
{
    if (std::unique_ptr<SampleSource> source = FfmpegSource::Open(fileDescriptor))
        return source;
    // The try before may have moved the offset, and the next must start at the first byte.
    if (::lseek(fileDescriptor, 0, SEEK_SET) != 0)
        return nullptr;
    if (std::unique_ptr<SampleSource> source = FlacSource::Open(fileDescriptor))
        return source;
    if (::lseek(fileDescriptor, 0, SEEK_SET) != 0)
        return nullptr;
    return SndfileSource::Open(fileDescriptor);
}
} // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::Open(int fileDescriptor, int outputRate)
{
    std::unique_ptr<SampleSource> source = OpenSource(fileDescriptor);
    if (!source)
    {
        ::close(fileDescriptor);
        return nullptr;
    }
    // The decoder owns the descriptor from here, so when the resampler fails to start the
    // destructor closes it.
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder(fileDescriptor, std::move(source), outputRate));
    if (!decoder->StartResampler())
        return nullptr;
    return decoder;
}

StreamDecoder::StreamDecoder(int fileDescriptor, std::unique_ptr<SampleSource> source, int outputRate)
    : m_fileDescriptor(fileDescriptor), m_source(std::move(source)), m_outputRate(outputRate)
{
}

StreamDecoder::~StreamDecoder()
{
    swr_free(&m_resampler);
    m_source.reset();
    ::close(m_fileDescriptor);
}

// The file's layout as the file's decoder gives it, with the downmix set by hand: libswresample's own
// would play a mono file's one channel, taken as a centre, 3 dB down.
bool StreamDecoder::StartResampler()
{
    const SourceFormat& format = m_source->Format();
    AVChannelLayout in = {}, out = AV_CHANNEL_LAYOUT_STEREO;
    // The mask is used only when it names as many channels as there are: 0x3 passes with two
    // channels, but with six it gives way to the default layout for six.
    if (format.channelMask != 0 && av_popcount64(format.channelMask) == format.channels)
        av_channel_layout_from_mask(&in, format.channelMask);
    else
        av_channel_layout_default(&in, format.channels);
    const int made =
        swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_FLT, m_outputRate, &in,
                            static_cast<AVSampleFormat>(format.sampleFormat), format.rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (made < 0)
        return false;
    // The option and the matrix must both be set before swr_init; the matrix has one row of
    // weights for each output side, as long as the channel count.
    av_opt_set_int(m_resampler, "exact_rational", 1, 0);
    const std::vector<double> matrix = StereoDownmix(format.channelMask, format.channels);
    return swr_set_matrix(m_resampler, matrix.data(), format.channels) >= 0 && swr_init(m_resampler) >= 0;
}

uint64_t StreamDecoder::Frames() const
{
    const SourceFormat& format = m_source->Format();
    if (format.frames <= 0)
        return 0;
    // Adding half the source rate rounds to the nearest frame: 1000 frames at 44100 become 1088 at
    // 48000 (1088.4 before rounding).
    return (static_cast<uint64_t>(format.frames) * static_cast<uint64_t>(m_outputRate) +
            static_cast<uint64_t>(format.rate) / 2) /
           static_cast<uint64_t>(format.rate);
}

// The frames decoded, or the container's length where it is shorter: a decoder may give a whole last
// block where the container ends the stream inside it (Vorbis's last page).
uint64_t StreamDecoder::FramesAtEnd() const
{
    const SourceFormat& format = m_source->Format();
    const uint64_t framesIn =
        format.frames > 0 ? std::min(m_framesIn, static_cast<uint64_t>(format.frames)) : m_framesIn;
    const auto sourceRate = static_cast<uint64_t>(format.rate);
    return (framesIn * static_cast<uint64_t>(m_outputRate) + sourceRate / 2) / sourceRate;
}

// Resamples a block (none: the resampler's tail) onto the frames made.
void StreamDecoder::Convert(const uint8_t* const* planes, int frames)
{
    // Frames already rendered are dropped before appending, so the buffer does not grow with the
    // track.
    if (m_convertedStart > 0)
    {
        m_converted.erase(m_converted.begin(),
                          m_converted.begin() + static_cast<ptrdiff_t>(m_convertedStart));
        m_convertedStart = 0;
    }
    // An upper bound that counts what the resampler still holds; the buffer is cut back below to
    // the frames really made, none on an error.
    const int room = swr_get_out_samples(m_resampler, frames);
    if (room <= 0)
        return;
    const size_t had = m_converted.size();
    m_converted.resize(had + 2 * static_cast<size_t>(room));
    auto* out = reinterpret_cast<uint8_t*>(m_converted.data() + had);
    const int made = swr_convert(m_resampler, &out, room, const_cast<const uint8_t**>(planes), frames);
    m_converted.resize(had + 2 * static_cast<size_t>(std::max(made, 0)));
}

// One more block of the file; at its end the resampler's tail, once.
bool StreamDecoder::Refill()
{
    if (m_drained)
        return false;
    const uint8_t* const* planes = nullptr;
    const int frames = m_source->Read(planes);
    if (frames > 0)
    {
        m_framesIn += static_cast<uint64_t>(frames);
        Convert(planes, frames);
        return true;
    }
    // A null block makes swr_convert give up the samples it holds; m_drained keeps this from
    // happening twice and tells Render that the input count is final.
    Convert(nullptr, 0);
    m_drained = true;
    return false;
}

size_t StreamDecoder::Render(float* interleaved, size_t frames)
{
    while ((m_converted.size() - m_convertedStart) / 2 < frames && Refill())
    {
    }
    size_t available = (m_converted.size() - m_convertedStart) / 2;
    if (m_drained)
    {
        // The length to the frame: a tail the resampler kept back is made up with silence.
        const uint64_t left = FramesAtEnd() - std::min(FramesAtEnd(), m_framesOut);
        // With 1088 frames due and 1024 rendered, 64 are left: 60 in the buffer gain 4 of silence,
        // while 70 are cut to 64.
        frames = static_cast<size_t>(std::min<uint64_t>(frames, left));
        if (available < frames)
        {
            m_converted.resize(m_converted.size() + 2 * (frames - available), 0.0f);
            available = frames;
        }
    }
    const size_t rendered = std::min(frames, available);
    std::memcpy(interleaved, m_converted.data() + m_convertedStart, rendered * 2 * sizeof(float));
    m_convertedStart += 2 * rendered;
    m_framesOut += rendered;
    return rendered;
}

void StreamDecoder::Rewind()
{
    m_source->Rewind();
    // Closing and starting the resampler again drops samples held from the old position; the
    // counts restart too, as the length is measured by them.
    swr_close(m_resampler);
    swr_init(m_resampler);
    m_converted.clear();
    m_convertedStart = 0;
    m_drained = false;
    m_framesIn = 0;
    m_framesOut = 0;
}
} // namespace platform

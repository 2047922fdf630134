/*
 * Pulls audio blocks out of a file descriptor through FFmpeg: bytes come in by the ReadFile and
 * SeekFile callbacks, the container cuts them into packets, and the decoder turns packets into
 * m_frame. Start builds that chain, counts the length where it was only estimated, and decodes one
 * block ahead to learn the format. Read hands out that waiting block first and decodes further
 * ones through DecodeNext. Once m_ended is set, nothing more is decoded until Rewind clears it.
 */
#include "platform/audio/FfmpegSource.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr int IO_BUFFER_BYTES = 64 * 1024;

// FFmpeg expects AVERROR_EOF rather than 0 at the end of the data, and a negative AVERROR code for
// a failure. A read broken off by a signal is tried again.
int ReadFile(void* opaque, uint8_t* buffer, int size)
{
    const int fd = *static_cast<int*>(opaque);
    ssize_t got;
    do
        got = ::read(fd, buffer, static_cast<size_t>(size));
    while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<int>(got) : got == 0 ? AVERROR_EOF : AVERROR(errno);
}

int64_t SeekFile(void* opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    // AVSEEK_SIZE is a question, not a move: FFmpeg wants the file's length and the position left
    // alone.
    if (whence == AVSEEK_SIZE)
    {
        struct stat info;
        return ::fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
    }
    // AVSEEK_FORCE is a flag of FFmpeg's own that lseek does not know, so it is masked out.
    return ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
}

uint64_t MaskOf(const AVChannelLayout& layout)
{
    return layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
}
} // namespace

std::unique_ptr<FfmpegSource> FfmpegSource::Open(int fileDescriptor)
{
    // A damaged file is said once, by the caller, in the program's words; FFmpeg's own notes go.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    std::unique_ptr<FfmpegSource> source(new FfmpegSource());
    if (!source->Start(fileDescriptor))
        return nullptr;
    return source;
}

// The free functions accept null, so a source whose Start failed part-way can be destroyed too.
// The I/O context goes after the container that reads through it, and its buffer is freed through
// m_io because FFmpeg may have replaced the one Start allocated.
FfmpegSource::~FfmpegSource()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_container);
    if (m_io != nullptr)
        av_freep(&m_io->buffer);
    avio_context_free(&m_io);
}

bool FfmpegSource::Start(int fileDescriptor)
{
    // Kept in the member because the callbacks are given its address, which must stay valid as
    // long as m_io.
    m_fileDescriptor = fileDescriptor;
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
    m_io = buffer != nullptr ? avio_alloc_context(buffer, IO_BUFFER_BYTES, 0, &m_fileDescriptor, ReadFile,
                                                  nullptr, SeekFile)
                             : nullptr;
    if (m_io == nullptr)
    {
        av_free(buffer);
        return false;
    }
    m_container = avformat_alloc_context();
    if (m_container == nullptr)
        return false;
    m_container->pb = m_io;
    m_container->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&m_container, nullptr, nullptr, nullptr) < 0)
        return false; // the context is freed on failure
    if (avformat_find_stream_info(m_container, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    m_stream = av_find_best_stream(m_container, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (m_stream < 0 || decoder == nullptr)
        return false;
    for (unsigned i = 0; i < m_container->nb_streams; ++i)
        m_container->streams[i]->discard =
            static_cast<int>(i) == m_stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m_codec = avcodec_alloc_context3(decoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_codec == nullptr || m_frame == nullptr || m_packet == nullptr ||
        avcodec_parameters_to_context(m_codec, m_container->streams[m_stream]->codecpar) < 0 ||
        avcodec_open2(m_codec, decoder, nullptr) < 0)
        return false;
    // The format is the first block's: a decoder may know more than the container said (HE-AAC's rate).
    const int64_t counted = CountedFrames();
    if (!DecodeNext())
        return false;
    // This block was decoded to learn the format; the flag makes Read deliver it instead of
    // decoding past it.
    m_frameWaiting = true;
    m_format.channels = m_frame->ch_layout.nb_channels;
    m_format.rate = m_frame->sample_rate;
    m_format.channelMask = MaskOf(m_frame->ch_layout);
    m_format.sampleFormat = m_frame->format;
    m_format.decoder = std::string("FFmpeg ") + decoder->name;
    const AVStream* stream = m_container->streams[m_stream];
    // The packet count comes first, then the stream's own duration, then the container's. A stream
    // duration of 5000 in a time base of 1/1000 at 48000 Hz gives 5000 * 48000 / 1000 = 240000
    // frames.
    if (counted >= 0)
        m_format.frames = counted;
    else if (stream->duration != AV_NOPTS_VALUE)
        m_format.frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_format.rate});
    else if (m_container->duration != AV_NOPTS_VALUE)
        m_format.frames = av_rescale(m_container->duration, m_format.rate, AV_TIME_BASE);
    return m_format.channels > 0 && m_format.rate > 0;
}

// A length the container estimated from the bit rate, counted from the packets instead (their
// headers alone are read, nothing is decoded); -1 when the container's own length is good.
int64_t FfmpegSource::CountedFrames()
{
    if (m_container->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
        return -1;
    const AVStream* stream = m_container->streams[m_stream];
    const int rate = stream->codecpar->sample_rate;
    if (rate <= 0)
        return -1;
    int64_t duration = 0;
    while (av_read_frame(m_container, m_packet) >= 0)
    {
        if (m_packet->stream_index == m_stream)
            duration += m_packet->duration;
        av_packet_unref(m_packet);
    }
    if (!Rewind())
        return -1;
    // With a time base of 1/14112000 and a rate of 44100, a packet duration of 368640 comes to
    // 1152 frames.
    return av_rescale_q(duration, stream->time_base, AVRational{1, rate});
}

// The next decoded block into m_frame; false at the end, or when the file cannot be decoded further.
bool FfmpegSource::DecodeNext()
{
    while (!m_ended)
    {
        // The decoder is asked before it is fed, as one packet may yield several frames; EAGAIN
        // means it needs another packet.
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == 0)
            return true;
        if (received == AVERROR_EOF)
            break;
        if (received != AVERROR(EAGAIN))
            break;
        // When no packet is left, a null one is sent below, which makes the decoder give out the
        // frames it still holds before it reports AVERROR_EOF.
        int read = av_read_frame(m_container, m_packet);
        while (read >= 0 && m_packet->stream_index != m_stream)
        {
            av_packet_unref(m_packet);
            read = av_read_frame(m_container, m_packet);
        }
        // A damaged packet is dropped, as players do; the decoder goes on with the next one.
        const int sent = avcodec_send_packet(m_codec, read >= 0 ? m_packet : nullptr);
        av_packet_unref(m_packet);
        if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN))
            break;
    }
    m_ended = true;
    return false;
}

// Returns the frames per channel, 0 at the end. The planes point into m_frame, so they hold only
// until the next Read decodes into it: one plane per channel in a planar format, a single one when
// interleaved.
int FfmpegSource::Read(const uint8_t* const*& planes)
{
    if (!m_frameWaiting && !DecodeNext())
        return 0;
    m_frameWaiting = false;
    // A block in another format than the first (a stream that changes mid-way) is not mixed.
    if (m_frame->format != m_format.sampleFormat || m_frame->sample_rate != m_format.rate ||
        m_frame->ch_layout.nb_channels != m_format.channels)
    {
        m_ended = true;
        return 0;
    }
    planes = m_frame->extended_data;
    return m_frame->nb_samples;
}

bool FfmpegSource::Rewind()
{
    m_ended = false;
    m_frameWaiting = false;
    // A decoder that was drained at the end takes no packets again until it is flushed.
    if (m_codec != nullptr)
        avcodec_flush_buffers(m_codec);
    // The range ending at 0 asks for a point at or before timestamp 0; if that fails, a seek to
    // byte 0 is tried.
    return avformat_seek_file(m_container, m_stream, INT64_MIN, 0, 0, 0) >= 0 ||
           av_seek_frame(m_container, m_stream, 0, AVSEEK_FLAG_BYTE) >= 0;
}
} // namespace platform

// A stream's samples decoded by FFmpeg (libavformat and libavcodec) from an open file: AAC and ALAC
// in MP4/M4A, MP3, Ogg Vorbis and Opus, FLAC up to 24 bits, WAV and the rest FFmpeg reads. The
// channels come in FFmpeg's native order, which each decoder maps the format's own order to. A
// length the container only guesses from the bit rate (an MP3 without a Xing header) is counted
// from its packets when the file is opened, so that it is right before the stream plays.
#pragma once
#include "platform/audio/SampleSource.h"

#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVIOContext;

namespace platform
{
class FfmpegSource : public SampleSource
{
public:
    // Reads through the descriptor, which stays the caller's; none when FFmpeg finds no audio in it
    // or its first block does not decode.
    static std::unique_ptr<FfmpegSource> Open(int fileDescriptor);
    ~FfmpegSource() override;
    FfmpegSource(const FfmpegSource&) = delete;
    FfmpegSource& operator=(const FfmpegSource&) = delete;

    int Read(const uint8_t* const*& planes) override;
    bool Rewind() override;

private:
    FfmpegSource() = default;
    bool Start(int fileDescriptor);
    bool DecodeNext();
    int64_t CountedFrames();

    int m_fileDescriptor = -1;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_container = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_stream = -1;
    bool m_frameWaiting = false; // m_frame holds a block not handed out yet
    bool m_ended = false;
};
} // namespace platform

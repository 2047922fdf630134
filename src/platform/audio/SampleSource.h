// Where a stream's samples come from before they are mixed: a decoder of one file, handing out blocks
// of samples in the file's own format, channel order and rate. StreamDecoder turns them into the
// mixer's stereo at its rate. FfmpegSource reads what FFmpeg's libavformat reads (AAC, ALAC, MP3, Ogg,
// Opus, FLAC, WAV ...); FlacSource the 32-bit FLAC it refuses; SndfileSource what libsndfile reads
// beyond them.
#pragma once
#include <cstdint>
#include <string>

namespace platform
{
struct SourceFormat
{
    int channels = 0;
    int rate = 0;
    // The channels present, as bits of the WAVE channel mask (front left 0x1, front right 0x2, centre
    // 0x4, LFE 0x8, back left 0x10 ...), in the order the samples come; 0: unknown.
    uint64_t channelMask = 0;
    int sampleFormat = 0; // an AVSampleFormat; planar formats hand out one plane a channel
    int64_t frames = -1;  // the length in frames at rate, before anything is decoded; -1: not known
    std::string decoder;  // what decodes it, for the author's tools: "FFmpeg vorbis", "libFLAC", "libsndfile"
};

class SampleSource
{
public:
    virtual ~SampleSource() = default;
    const SourceFormat& Format() const { return m_format; }
    // The next block: its frame count and its planes (one for interleaved formats), valid until the
    // next call; 0 at the end of the file or at a block that cannot be decoded any further.
    virtual int Read(const uint8_t* const*& planes) = 0;
    // Back to the first frame; false when the file cannot be read from its start again.
    virtual bool Rewind() = 0;

protected:
    SourceFormat m_format;
};
} // namespace platform

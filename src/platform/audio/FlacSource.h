// A FLAC stream decoded by libFLAC, for what FFmpeg's decoder refuses: FLAC of 32 bits a sample. The
// samples are handed out as 32-bit integers at full scale, interleaved, in FLAC's channel order (its
// layouts for one to eight channels are the WAVE ones).
#pragma once
#include "platform/audio/SampleSource.h"

#include <memory>
#include <vector>

namespace platform
{
class FlacSource : public SampleSource
{
public:
    // Reads through the descriptor from its start; the descriptor stays the caller's. None when it is
    // not a FLAC stream whose first frame decodes.
    static std::unique_ptr<FlacSource> Open(int fileDescriptor);
    ~FlacSource() override;
    FlacSource(const FlacSource&) = delete;
    FlacSource& operator=(const FlacSource&) = delete;

    int Read(const uint8_t* const*& planes) override;
    bool Rewind() override;

    // For libFLAC's callbacks.
    int fileDescriptor = -1;
    std::vector<int32_t> block; // the last frame decoded, interleaved
    int blockFrames = 0;
    int bitsPerSample = 0;

private:
    FlacSource() = default;

    struct Decoder; // libFLAC's decoder, whose type cannot be declared ahead
    std::unique_ptr<Decoder> m_decoder;
    const uint8_t* m_plane = nullptr;
};
} // namespace platform

// A stream's samples decoded by libsndfile from an open file, for the formats it reads and FFmpeg does
// not; as float, interleaved, in the usual channel layout for their count.
#pragma once
#include "platform/audio/SampleSource.h"

#include <memory>
#include <vector>

struct sf_private_tag;

namespace platform
{
class SndfileSource : public SampleSource
{
public:
    // Reads through the descriptor from its start; the descriptor stays the caller's. None when it is
    // not audio libsndfile decodes.
    static std::unique_ptr<SndfileSource> Open(int fileDescriptor);
    ~SndfileSource() override;
    SndfileSource(const SndfileSource&) = delete;
    SndfileSource& operator=(const SndfileSource&) = delete;

    int Read(const uint8_t* const*& planes) override;
    bool Rewind() override;

private:
    explicit SndfileSource(sf_private_tag* file) : m_file(file) {}
    int ReadBlock();

    sf_private_tag* m_file;
    std::vector<float> m_block;
    int m_waiting = 0; // the frames of the block read at opening, not handed out yet
    const uint8_t* m_plane = nullptr;
};
} // namespace platform

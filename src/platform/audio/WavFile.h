// Writing sampled audio as a 16-bit stereo WAV file that grows as the caller goes, for tools that
// render a show's sound (the show renderer). libsndfile writes the file and its sizes; every write
// reports failure (a full disk, say) with the system's reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

namespace platform
{
class WavFileWriter
{
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    bool Open(const std::string& path, uint32_t sampleRate, std::string& reason);
    // Stereo frames of floats in -1..1; louder samples are clipped.
    bool Write(const float* interleaved, size_t frames, std::string& reason);
    // Writes the sizes and closes the file.
    bool Close(std::string& reason);

private:
    sf_private_tag* m_file = nullptr;
    std::vector<int16_t> m_buffer;
};
} // namespace platform

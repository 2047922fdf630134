// The file formats of a render without FFmpeg: a frame as a PNG image (8-bit RGB, compressed with
// zlib) and the audio as a 16-bit stereo WAV file that grows as the render goes and gets its sizes
// written when it is closed. Every write reports failure (a full disk, say) with the system's reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace render
{
// rgb: height rows of width * 3 bytes, the top row first.
std::vector<uint8_t> EncodePng(const uint8_t* rgb, int width, int height);
// False, with the reason in error, when the file cannot be written whole.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, uint32_t sampleRate, std::string& error);
    // Stereo frames of floats in -1..1; louder samples are clipped.
    bool Write(const float* interleaved, size_t frames, std::string& error);
    // Writes the sizes and closes the file.
    bool Close(std::string& error);

private:
    bool Fail(std::string& error);

    std::FILE* m_file = nullptr;
    std::string m_path;
    uint64_t m_dataBytes = 0;
    std::vector<int16_t> m_buffer;
};
} // namespace render

/*
 * Encodes frames as PNG images in memory and streams audio into WAV files; the file functions
 * return false with a text made from errno. A WavWriter goes through Open, Write and Close in that
 * order: Open writes a header with its sizes still zero, Write counts the bytes it adds, and Close
 * goes back to fill the sizes in.
 */
#include "render/ImageAudioFiles.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace render
{
namespace
{
constexpr uint16_t CHANNELS = 2;
constexpr uint16_t BITS = 16;
constexpr size_t WAV_HEADER_BYTES = 44;

// PNG stores numbers high byte first: a width of 640 becomes 00 00 02 80.
void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// WAV stores the low byte first: 44100 in four bytes becomes 44 AC 00 00.
void PutLittle(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts here. An empty
    // chunk such as IEND still gets one over its type.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Reads errno, so it must run before any call that could change it; Fail therefore builds the text
// before closing.
std::string Reason(const std::string& path)
{
    return "cannot write " + path + ": " + std::strerror(errno);
}
} // namespace

std::vector<uint8_t> EncodePng(const uint8_t* rgb, int width, int height)
{
    // An image 2 pixels wide has 6 bytes a row here and 7 in rows, with the filter byte.
    const size_t stride = size_t(width) * 3;
    // Every row starts with its filter type; 0 keeps the bytes as they are.
    std::vector<uint8_t> rows((stride + 1) * size_t(height));
    for (int y = 0; y < height; ++y)
    {
        rows[y * (stride + 1)] = 0;
        std::memcpy(&rows[y * (stride + 1) + 1], rgb + y * stride, stride);
    }
    // The bound is room enough for the worst case; compress2 then replaces packedSize with the
    // real length, to which packed is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED);
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter choice, no interlace
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = Reason(path);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int savedErrno = errno;
    // Buffered bytes may reach the disk only now, so a failed close counts as a failed write. If
    // fwrite failed already, its errno is put back as the first cause.
    const bool closed = std::fclose(file) == 0;
    if (!written)
        errno = savedErrno;
    if (written && closed)
        return true;
    error = Reason(path);
    return false;
}

// Closing here leaves the header's sizes unfilled; only Close writes them.
WavWriter::~WavWriter()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool WavWriter::Fail(std::string& error)
{
    error = Reason(m_path);
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    return false;
}

bool WavWriter::Open(const std::string& path, uint32_t sampleRate, std::string& error)
{
    m_path = path;
    m_dataBytes = 0;
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr)
        return Fail(error);
    uint8_t header[WAV_HEADER_BYTES] = {'R', 'I', 'F', 'F', 0,   0,   0,   0,
                                        'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutLittle(header + 16, 16, 4); // format chunk size
    PutLittle(header + 20, 1, 2);  // integer PCM
    PutLittle(header + 22, CHANNELS, 2);
    PutLittle(header + 24, sampleRate, 4);
    // Bytes per second: 48000 Hz * 2 channels * 16 bits / 8 = 192000.
    PutLittle(header + 28, sampleRate * CHANNELS * BITS / 8, 4);
    PutLittle(header + 32, CHANNELS * BITS / 8, 2);
    PutLittle(header + 34, BITS, 2);
    std::memcpy(header + 36, "data", 4);
    if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header)
        return Fail(error);
    return true;
}

bool WavWriter::Write(const float* interleaved, size_t frames, std::string& error)
{
    m_buffer.resize(frames * CHANNELS);
    for (size_t i = 0; i < m_buffer.size(); ++i)
    {
        const float clipped = std::clamp(interleaved[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5
        // rounds from 16383.5 to 16384.
        m_buffer[i] = static_cast<int16_t>(std::lround(clipped * 32767.0f));
    }
    // The samples are stored little-endian, as this machine holds them.
    if (std::fwrite(m_buffer.data(), sizeof(int16_t), m_buffer.size(), m_file) != m_buffer.size())
        return Fail(error);
    m_dataBytes += m_buffer.size() * sizeof(int16_t);
    return true;
}

bool WavWriter::Close(std::string& error)
{
    if (m_file == nullptr)
        return true;
    uint8_t size[4];
    // The first size leaves out the 8 bytes up to and including itself. One second at 48000 Hz has
    // 192000 data bytes, so offset 4 gets 192036 and offset 40 gets 192000.
    PutLittle(size, static_cast<uint32_t>(m_dataBytes + WAV_HEADER_BYTES - 8), 4);
    bool ok = std::fseek(m_file, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, m_file) == 4;
    PutLittle(size, static_cast<uint32_t>(m_dataBytes), 4);
    ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, m_file) == 4;
    const int savedErrno = errno;
    std::FILE* file = m_file;
    // Cleared before closing, so the destructor cannot close the file a second time.
    m_file = nullptr;
    if (std::fclose(file) != 0 || !ok)
    {
        if (!ok)
            errno = savedErrno;
        error = Reason(m_path);
        return false;
    }
    return true;
}
} // namespace render

/*
 * Turns blocks of stereo floats into 16-bit samples and hands them to libsndfile. Open must
 * succeed before the first Write. Close tells whether the file was finished properly, while a
 * writer destroyed still open is closed without a report.
 */
#include "platform/audio/WavFile.h"
#include "platform/audio/SndfileLock.h"
#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace platform
{
namespace
{
constexpr int CHANNELS = 2;
} // namespace

WavFileWriter::~WavFileWriter()
{
    if (m_file != nullptr)
        sf_close(m_file);
}

bool WavFileWriter::Open(const std::string& path, uint32_t sampleRate, std::string& reason)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = CHANNELS;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::lock_guard guard(SndfileLock());
    m_file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (m_file == nullptr)
        reason = sf_strerror(nullptr);
    return m_file != nullptr;
}

bool WavFileWriter::Write(const float* interleaved, size_t frames, std::string& reason)
{
    m_buffer.resize(frames * CHANNELS);
    for (size_t i = 0; i < m_buffer.size(); ++i)
    {
        // Clamping comes first, as a louder sample would not fit int16_t: 1.5 becomes 1.0 and then
        // 32767, and -1.0 becomes -32767.
        const float clipped = std::clamp(interleaved[i], -1.0f, 1.0f);
        m_buffer[i] = static_cast<int16_t>(std::lround(clipped * 32767.0f));
    }
    const auto count = static_cast<sf_count_t>(frames);
    if (sf_writef_short(m_file, m_buffer.data(), count) == count)
        return true;
    reason = sf_strerror(m_file);
    return false;
}

bool WavFileWriter::Close(std::string& reason)
{
    if (m_file == nullptr)
        return true;
    SNDFILE* file = m_file;
    // Cleared before closing, so the destructor does not close the handle again, even after a
    // failure.
    m_file = nullptr;
    std::lock_guard guard(SndfileLock());
    if (sf_close(file) == 0)
        return true;
    reason = sf_strerror(nullptr);
    return false;
}
} // namespace platform

#include "platform/audio/SndfileSource.h"
#include "platform/audio/SndfileLock.h"

extern "C"
{
#include <libavutil/samplefmt.h>
}
#include <sndfile.h>

namespace platform
{
namespace
{
constexpr sf_count_t BLOCK_FRAMES = 1024;
// A length past a week of sound is no file's: a damaged one (a cut Ogg's last page) gives such.
constexpr sf_count_t LONGEST_SECONDS = 7 * 24 * 3600;
} // namespace

std::unique_ptr<SndfileSource> SndfileSource::Open(int fileDescriptor)
{
    SF_INFO info = {};
    SNDFILE* file = nullptr;
    {
        std::lock_guard guard(SndfileLock());
        file = sf_open_fd(fileDescriptor, SFM_READ, &info, SF_FALSE);
    }
    if (file == nullptr)
        return nullptr;
    std::unique_ptr<SndfileSource> source(new SndfileSource(file));
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 1)
        return nullptr;
    source->m_format.channels = info.channels;
    source->m_format.rate = info.samplerate;
    source->m_format.sampleFormat = AV_SAMPLE_FMT_FLT;
    source->m_format.frames = info.frames / info.samplerate <= LONGEST_SECONDS ? info.frames : -1;
    source->m_format.decoder = "libsndfile";
    source->m_block.resize(static_cast<size_t>(BLOCK_FRAMES * info.channels));
    // As FFmpeg's source does, a file is taken once its first block decodes: a damaged file's
    // header alone may satisfy libsndfile.
    source->m_waiting = source->ReadBlock();
    if (source->m_waiting == 0)
        return nullptr;
    return source;
}

SndfileSource::~SndfileSource()
{
    sf_close(m_file);
}

int SndfileSource::ReadBlock()
{
    const sf_count_t got = sf_readf_float(m_file, m_block.data(), BLOCK_FRAMES);
    return got > 0 ? static_cast<int>(got) : 0;
}

int SndfileSource::Read(const uint8_t* const*& planes)
{
    const int got = m_waiting > 0 ? m_waiting : ReadBlock();
    m_waiting = 0;
    m_plane = reinterpret_cast<const uint8_t*>(m_block.data());
    planes = &m_plane;
    return got;
}

bool SndfileSource::Rewind()
{
    m_waiting = 0;
    return sf_seek(m_file, 0, SEEK_SET) == 0;
}
} // namespace platform

/*
 * Opens a file as a module or, failing that, as a stream, and lets Read draw from whichever was
 * made; Open returns a reader only when one of the two exists, so Read needs no further check.
 */
#include "platform/audio/MusicReader.h"
#include "platform/audio/MusicFile.h"
#include <vector>

namespace platform
{
std::unique_ptr<MusicReader> MusicReader::Open(const char* path, int rate, std::string& refusal)
{
    refusal = MusicFileRefusal(path);
    if (!refusal.empty())
        return nullptr;
    auto reader = std::unique_ptr<MusicReader>(new MusicReader);
    std::vector<unsigned char> bytes;
    if (ReadModuleFile(path, bytes))
        reader->m_module = ModuleDecoder::Open(bytes.data(), bytes.size(), rate);
    // Also reached when the header looked like a module's but libopenmpt could not open it.
    if (!reader->m_module)
    {
        const int file = OpenMusicFile(path, refusal);
        if (file < 0)
            return nullptr;
        reader->m_stream = StreamDecoder::Open(file, rate);
    }
    if (!reader->m_module && !reader->m_stream)
    {
        refusal = UndecodableReason(path);
        return nullptr;
    }
    return reader;
}

size_t MusicReader::Read(float* interleaved, size_t frames)
{
    return m_module ? m_module->Render(interleaved, frames) : m_stream->Render(interleaved, frames);
}
} // namespace platform

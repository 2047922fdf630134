/*
 * Frames and audio are staged in a temporary folder and renamed into place at the end. Open
 * creates the folder and starts the WAV before it hands out a sink, so the write calls can rely on
 * both. WriteFrame records each final name, and Finish walks that list once the WAV is closed.
 */
#include "render/PngSequenceSink.h"
#include "platform/image/PngFile.h"
#include <filesystem>

namespace render
{
PngSequenceSink::PngSequenceSink(const OutputNames& names, int width, int height)
    : m_names(names), m_width(width), m_height(height), m_folder(names.frames)
{
}

std::unique_ptr<FrameSink> PngSequenceSink::Open(const OutputNames& names, int width, int height,
                                                 std::string& error)
{
    std::unique_ptr<PngSequenceSink> sink(new PngSequenceSink(names, width, height));
    std::error_code failure;
    // Creates one level only, so the parent folder must exist already; a folder that is already
    // there is no failure.
    std::filesystem::create_directory(sink->m_folder.Path(), failure);
    if (failure)
    {
        error = "cannot write beside " + names.frames + ": " + failure.message();
        return nullptr;
    }
    std::string reason;
    if (!sink->m_wav.Open(sink->Staged(names.wav), AUDIO_RATE, reason))
    {
        error = "cannot write " + sink->Staged(names.wav) + ": " + reason;
        return nullptr;
    }
    return sink;
}

std::string PngSequenceSink::Staged(const std::string& finalName) const
{
    // Drops the directory of the final name: out/frame00007.png is staged as frame00007.png inside
    // the folder.
    return (std::filesystem::path(m_folder.Path()) / std::filesystem::path(finalName).filename()).string();
}

bool PngSequenceSink::FailWriting(const std::string& path, const std::string& reason)
{
    m_error = "cannot write " + path + ": " + reason;
    return false;
}

bool PngSequenceSink::WriteFrame(const uint8_t* rgb)
{
    const std::string name = FrameFileName(m_names.frames, m_frames);
    std::string reason;
    if (!platform::SavePng(Staged(name), rgb, m_width, m_height, reason))
        return FailWriting(Staged(name), reason);
    // Reached only after a successful save, so the list names just the files that exist and
    // m_frames stays the next frame's number.
    m_written.push_back(name);
    ++m_frames;
    return true;
}

bool PngSequenceSink::WriteAudio(const float* interleaved, size_t frames)
{
    std::string reason;
    return m_wav.Write(interleaved, frames, reason) || FailWriting(Staged(m_names.wav), reason);
}

bool PngSequenceSink::Finish()
{
    std::string reason;
    // The WAV is closed before anything is renamed, and listed last, so it moves after the frames.
    if (!m_wav.Close(reason))
        return FailWriting(Staged(m_names.wav), reason);
    m_written.push_back(m_names.wav);
    for (const std::string& name : m_written)
    {
        std::error_code failure;
        std::filesystem::rename(Staged(name), name, failure);
        if (failure)
        {
            m_error = "cannot put " + name + " in place: " + failure.message();
            return false;
        }
    }
    m_folder.Discard();
    return true;
}
} // namespace render

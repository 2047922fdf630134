// Numbered PNG frames and a WAV: everything is written into a hidden folder beside the frames and moved
// to its names only when the render has finished.
#pragma once
#include "platform/audio/WavFile.h"
#include "render/RenderOutput.h"
#include "render/TemporaryFiles.h"
#include <vector>

namespace render
{
class PngSequenceSink : public FrameSink
{
public:
    static std::unique_ptr<FrameSink> Open(const OutputNames& names, int width, int height,
                                           std::string& error);

    bool WriteFrame(const uint8_t* rgb) override;
    bool WriteAudio(const float* interleaved, size_t frames) override;
    bool Finish() override;

private:
    PngSequenceSink(const OutputNames& names, int width, int height);
    std::string Staged(const std::string& finalName) const;
    // Keeps "cannot write PATH: reason" as the render's error; false.
    bool FailWriting(const std::string& path, const std::string& reason);

    OutputNames m_names;
    int m_width, m_height;
    TemporaryPath m_folder;
    platform::WavFileWriter m_wav;
    uint64_t m_frames = 0;
    std::vector<std::string> m_written; // final names, in order
};
} // namespace render

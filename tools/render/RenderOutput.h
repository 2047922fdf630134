// Where a render's frames and audio go. OUTPUT ending in ".png" is a pattern with one number directive
// (frame%05d.png): numbered PNG frames from 0 and a WAV named after the pattern without the number
// (frame.wav). Any other OUTPUT is an MP4 file (H.264 + AAC) made by Debian's ffmpeg program, which reads
// the frames and the audio through two pipes. Nothing appears under an output name until Finish: the
// files are written under temporary names beside it and renamed at the end, and an output that is given
// up (a failed write, a failing ffmpeg, the object destroyed before Finish, or the process ending on a
// fatal error) leaves nothing behind.
#pragma once
#include "render/FrameTiming.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace render
{
constexpr uint32_t AUDIO_RATE = 44100;

class FrameSink
{
public:
    virtual ~FrameSink() = default;
    // rgb: the frame's rows of width * 3 bytes, the top row first.
    virtual bool WriteFrame(const uint8_t* rgb) = 0;
    // Stereo frames of floats, AUDIO_RATE a second.
    virtual bool WriteAudio(const float* interleaved, size_t frames) = 0;
    // Puts the finished output under its names.
    virtual bool Finish() = 0;
    // Why the last call failed.
    const std::string& Error() const { return m_error; }

protected:
    std::string m_error;
};

struct OutputNames
{
    bool png = false;
    std::string frames; // the pattern, or the MP4 file
    std::string wav;    // with png only
};

// False, with the reason, for a .png output (in any letter case) without exactly one number directive,
// and for a video named as another format than the MP4 written (.avi, .mkv, .webm ...).
bool NameOutputs(const std::string& output, OutputNames& names, std::string& error);
// The frame's file name from the pattern.
std::string FrameFileName(const std::string& pattern, uint64_t frame);
// Whether a file of this name (without its folder) is one of the frames the pattern makes.
bool MakesFrameFile(const std::string& pattern, const std::string& fileName);

// None, with the reason in error, when the output cannot be started.
std::unique_ptr<FrameSink> OpenOutput(const OutputNames& names, int width, int height, FrameRate rate,
                                      std::string& error);
} // namespace render

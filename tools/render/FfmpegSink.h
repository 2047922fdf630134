// An MP4 file (H.264 + AAC) made by the ffmpeg program: raw RGB frames go to its standard input, raw
// float audio to its descriptor 3. The audio is written by a thread of its own, so that neither pipe
// can hold the other up while ffmpeg reads them at its own pace. ffmpeg writes under a temporary name
// that is renamed when it has ended well: with its exit code 0 and nothing said on its error output (it
// reports some failures, a full disk among them, only there).
#pragma once
#include "render/RenderOutput.h"
#include "render/TemporaryFiles.h"
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace render
{
class FfmpegSink : public FrameSink
{
public:
    static constexpr const char* PROGRAM = "ffmpeg";

    static std::unique_ptr<FrameSink> Open(const std::string& output, int width, int height, FrameRate rate,
                                           std::string& error);
    ~FfmpegSink() override;

    bool WriteFrame(const uint8_t* rgb) override;
    bool WriteAudio(const float* interleaved, size_t frames) override;
    bool Finish() override;

private:
    FfmpegSink(const std::string& output, int width, int height);
    bool Start(FrameRate rate, std::string& error);
    void WriteAudioLoop();
    void ReadMessagesLoop();
    // Closes the pipes, ends the audio thread and waits for ffmpeg; true when it ended well.
    bool Stop();
    bool StoppedReading(const char* what);

    TemporaryPath m_file;
    int m_width, m_height;
    pid_t m_child = -1;
    int m_video = -1;
    int m_audio = -1;
    int m_messages = -1;
    std::thread m_audioThread;
    std::thread m_messageThread;
    std::string m_said; // ffmpeg's error output
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::vector<float>> m_pending;
    bool m_closing = false;
    bool m_audioFailed = false;
};
} // namespace render

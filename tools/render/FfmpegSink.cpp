/*
 * Runs ffmpeg behind three pipes: the caller's thread writes frames straight into one, a second
 * thread empties a queue of audio blocks into another, and a third collects ffmpeg's error output.
 * Open starts all this, WriteFrame and WriteAudio feed it, and Finish shuts it down and commits
 * the file. Finish, a failed frame write and the destructor share Stop for the shutdown. m_lock
 * guards the audio queue and its flags while the threads run.
 */
#include "render/FfmpegSink.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace render
{
namespace
{
// Must agree with the pipe:3 input in Arguments.
constexpr int AUDIO_DESCRIPTOR = 3;
constexpr int PIPE_BYTES = 1 << 20;

// A pipe may take fewer bytes than offered, so this goes on from where the last write ended. On
// failure errno is still that of write, which StoppedReading relies on.
bool WriteAll(int descriptor, const void* data, size_t bytes)
{
    const auto* at = static_cast<const uint8_t*>(data);
    while (bytes > 0)
    {
        const ssize_t written = write(descriptor, at, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        bytes -= static_cast<size_t>(written);
    }
    return true;
}

// The -1 makes a second call harmless; Stop can run again from the destructor.
void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

std::vector<std::string> Arguments(const std::string& file, int width, int height, FrameRate rate)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string fps = std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
    // Raw input says all about itself: ffmpeg must not read far into one pipe to study it while the
    // other pipe, full, waits for it.
    const std::vector<std::string> noProbing = {"-probesize", "32", "-analyzeduration", "0"};
    // Standard input carries the frames, so -nostdin keeps ffmpeg from taking it for keyboard
    // commands.
    std::vector<std::string> arguments = {FfmpegSink::PROGRAM, "-nostdin", "-hide_banner",
                                          "-loglevel",         "error",    "-y"};
    auto add = [&arguments](const std::vector<std::string>& more)
    { arguments.insert(arguments.end(), more.begin(), more.end()); };
    add(noProbing);
    add({"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate", fps, "-i", "pipe:0"});
    add(noProbing);
    add({"-f", "f32le", "-ar", std::to_string(AUDIO_RATE), "-ac", "2", "-i", "pipe:3"});
    add({"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p"});
    // Naming the format makes it independent of the ending of the output name.
    add({"-c:a", "aac", "-b:a", "192k", "-f", "mp4", file});
    return arguments;
}
} // namespace

FfmpegSink::FfmpegSink(const std::string& output, int width, int height)
    : m_file(output), m_width(width), m_height(height)
{
}

FfmpegSink::~FfmpegSink()
{
    // Destroying a joinable std::thread would terminate the program, so the threads are joined
    // even if Finish never ran.
    Stop();
}

std::unique_ptr<FrameSink> FfmpegSink::Open(const std::string& output, int width, int height, FrameRate rate,
                                            std::string& error)
{
    // The yuv420p format chosen in Arguments shares colour samples between 2x2 pixels, so 853x480
    // is refused before anything is started.
    if (width % 2 != 0 || height % 2 != 0)
    {
        error = "an MP4 video needs an even width and height";
        return nullptr;
    }
    std::unique_ptr<FfmpegSink> sink(new FfmpegSink(output, width, height));
    if (!sink->Start(rate, error))
        return nullptr;
    return sink;
}

bool FfmpegSink::Start(FrameRate rate, std::string& error)
{
    // Close-on-exec, so that only the ends handed over below reach ffmpeg.
    int video[2] = {-1, -1}, audio[2] = {-1, -1}, messages[2] = {-1, -1};
    if (pipe2(video, O_CLOEXEC) != 0 || pipe2(audio, O_CLOEXEC) != 0 || pipe2(messages, O_CLOEXEC) != 0)
    {
        // The reason is taken before the closes below, which could change errno. Pipes that were
        // not made still hold -1 and are skipped.
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        for (int* ends : {video, audio, messages})
        {
            CloseDescriptor(ends[0]);
            CloseDescriptor(ends[1]);
        }
        return false;
    }
    fcntl(video[1], F_SETPIPE_SZ, PIPE_BYTES);
    fcntl(audio[1], F_SETPIPE_SZ, PIPE_BYTES);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Video goes first because video[0] may itself be descriptor 3, which the next action
    // replaces. The copies made here do not inherit close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, video[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, audio[0], AUDIO_DESCRIPTOR);
    posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);
    std::vector<std::string> arguments = Arguments(m_file.Path(), m_width, m_height, rate);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&m_child, PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // These ends now belong to ffmpeg. If they stayed open here, the message reader would never
    // see the end of its pipe, and writes would not fail once ffmpeg is gone.
    close(video[0]);
    close(audio[0]);
    close(messages[1]);
    m_video = video[1];
    m_audio = audio[1];
    m_messages = messages[0];
    if (spawned != 0)
    {
        // The child's id is not meaningful after a failed spawn; -1 keeps Stop from waiting for
        // it. The error comes from the return value, not from errno.
        m_child = -1;
        error = std::string("cannot start ffmpeg (Debian's ffmpeg package): ") + std::strerror(spawned);
        Stop();
        return false;
    }
    WatchChild(m_child);
    m_audioThread = std::thread(&FfmpegSink::WriteAudioLoop, this);
    m_messageThread = std::thread(&FfmpegSink::ReadMessagesLoop, this);
    return true;
}

// Keeps emptying the pipe so that ffmpeg cannot block on its own messages, until the pipe's last
// writer has closed it.
void FfmpegSink::ReadMessagesLoop()
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(m_messages, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        std::lock_guard<std::mutex> hold(m_lock);
        m_said.append(buffer, static_cast<size_t>(got));
    }
}

void FfmpegSink::WriteAudioLoop()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;)
    {
        // Closing alone does not end the loop: blocks still queued are written first, and only an
        // empty queue returns.
        m_wake.wait(hold, [this] { return m_closing || !m_pending.empty(); });
        if (m_pending.empty())
            return;
        std::vector<float> block = std::move(m_pending.front());
        m_pending.pop_front();
        // The lock is released during the write, so WriteAudio can queue more while ffmpeg is slow
        // to read.
        hold.unlock();
        const bool written = WriteAll(m_audio, block.data(), block.size() * sizeof(float));
        hold.lock();
        if (!written)
        {
            m_audioFailed = true;
            m_pending.clear();
            return;
        }
    }
}

bool FfmpegSink::StoppedReading(const char* what)
{
    // Stop may change errno, so the reason is saved first. With m_error cleared, Stop can fill in
    // ffmpeg's own account, giving for example "ffmpeg stopped reading the frames (Broken pipe):
    // ffmpeg failed with exit code 1".
    const std::string reason = std::strerror(errno);
    m_error.clear();
    Stop();
    m_error = std::string("ffmpeg stopped reading the ") + what + " (" + reason + ")" +
              (m_error.empty() ? "" : ": " + m_error);
    return false;
}

bool FfmpegSink::WriteFrame(const uint8_t* rgb)
{
    // After Stop the descriptor is -1, so later frames are refused and the first error stays.
    if (m_video < 0)
        return false;
    if (!WriteAll(m_video, rgb, size_t(m_width) * m_height * 3))
        return StoppedReading("frames");
    return true;
}

bool FfmpegSink::WriteAudio(const float* interleaved, size_t frames)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_audioFailed)
    {
        m_error = "ffmpeg stopped reading the audio";
        return false;
    }
    // The samples are copied, two per frame, so the caller may reuse its buffer at once. True
    // means queued, not written: a failed write shows up in a later call or in Stop.
    m_pending.emplace_back(interleaved, interleaved + frames * 2);
    m_wake.notify_one();
    return true;
}

// The order matters. Closing the video pipe lets ffmpeg move on to the remaining audio; the audio
// thread must end before its descriptor is closed; and only with both inputs ended can ffmpeg
// finish and be waited for. The message thread is joined last, after which m_said can be read
// without the lock.
bool FfmpegSink::Stop()
{
    CloseDescriptor(m_video);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_closing = true;
        m_wake.notify_one();
    }
    if (m_audioThread.joinable())
        m_audioThread.join();
    CloseDescriptor(m_audio);
    if (m_child < 0)
        return false;
    int status = 0;
    while (waitpid(m_child, &status, 0) < 0 && errno == EINTR)
    {
    }
    ForgetChild(m_child);
    m_child = -1;
    if (m_messageThread.joinable())
        m_messageThread.join();
    CloseDescriptor(m_messages);
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (exitedWell && m_said.empty())
        return !m_audioFailed;
    // An error already recorded, such as the audio one, is kept and only extended below.
    if (m_error.empty())
        m_error = !WIFEXITED(status) ? "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status))
                  : exitedWell       ? std::string("ffmpeg failed")
                                     : "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status));
    if (!m_said.empty())
        m_error += ": " + m_said.substr(0, m_said.find('\n'));
    return false;
}

bool FfmpegSink::Finish()
{
    if (!Stop())
    {
        // Stop leaves no text when ffmpeg ended well but the audio write failed.
        if (m_error.empty())
            m_error = "ffmpeg failed";
        return false;
    }
    return m_file.Commit(m_error);
}
} // namespace render

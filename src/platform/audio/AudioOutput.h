// The sound card: an SDL2 audio device at the engine's rate, stereo float, whose callback pulls the
// engine's mix (an AudioSource, the sound engine's mixer) on SDL's audio thread. SDL converts to what the
// device takes. The driver is SDL's choice (SDL_AUDIODRIVER=dummy or disk serve machines without a sound
// card). The mix runs one device buffer ahead of the device, so that the syncs of a buffer are found a
// buffer's length before it plays, and the output keeps track of which output frame the device is playing
// (see PlaybackClock), so that their notices can wait for their sound.
// A device lost while it plays (unplugged, its sound server gone) is opened again on a thread of the
// output's own, the same device if it comes back, else the default one, with a growing interval between
// tries: the audio thread and the caller never wait for it. While none is open, nothing pulls the source,
// so it goes on from where it was.
#pragma once
#include "platform/audio/PlaybackClock.h"
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Thread;

namespace platform
{
// What the device plays. Mix runs on the audio thread.
class AudioSource
{
public:
    virtual int Frequency() const = 0;
    // Overwrites `frames` stereo frames; returns where in the source's output they begin.
    virtual uint64_t Mix(float* interleaved, size_t frames) = 0;

protected:
    ~AudioSource() = default;
};

// The names of the audio outputs there are now, as Open numbers them.
std::vector<std::string> AudioOutputNames();

class AudioOutput
{
public:
    explicit AudioOutput(AudioSource& source) : m_source(source), m_clock(source.Frequency()) {}
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // device -1 is the default output, 0 and up the devices in SDL's list. The device starts paused.
    // False when none could be opened: Problem says why.
    bool Open(int device);
    void Start();
    void Close();
    // Also while a lost device is being opened again.
    bool IsOpen() const { return m_device != 0 || m_lost; }
    // Why the last Open failed, as the audio system said it.
    const std::string& Problem() const { return m_problem; }
    // The source's output frame the device plays at `at`.
    uint64_t FramePlayedAt(PlaybackClock::TimePoint at) const { return m_clock.FrameAt(at); }

    enum class Change
    {
        None,
        Lost,    // the device stopped playing; it is being opened again
        Restored // a device plays again
    };
    // Looks whether the started device still plays, and whether a lost one is back; call it often (once a
    // frame) from the thread that opened the output. It never waits.
    Change Watch();

private:
    static void Pull(void* user, uint8_t* stream, int length);
    static int RunReopen(void* self);
    bool OpenNamed(const char* name);
    void CloseDevice();
    void Reopen();
    void StopReopening();

    AudioSource& m_source;
    PlaybackClock m_clock;
    std::vector<float> m_ahead; // the next buffer for the device, mixed
    uint64_t m_aheadFirst = 0;  // its first output frame
    bool m_primed = false;      // m_ahead holds a mixed buffer
    std::atomic<uint32_t> m_device{0};
    std::string m_deviceName; // as opened; empty: the default output
    std::string m_problem;
    bool m_started = false;
    std::atomic<bool> m_lost{false};     // set while the reopening thread runs
    std::atomic<bool> m_restored{false}; // it opened one; Watch has not said so yet
    SDL_Thread* m_reopener = nullptr;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_stopReopening = false; // under m_wakeLock
};
} // namespace platform

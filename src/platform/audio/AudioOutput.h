// The sound card: an SDL2 audio device at the engine's rate, stereo float, whose callback pulls the
// engine's mix (an AudioSource, the sound engine's mixer) on SDL's audio thread. SDL converts to what the
// device takes. The driver is SDL's choice (SDL_AUDIODRIVER=dummy or disk serve machines without a sound
// card). The mix runs one device buffer ahead of the device, so that the syncs of a buffer are found a
// buffer's length before it plays, and the output keeps track of which output frame the device is playing
// (see PlaybackClock), so that their notices can wait for their sound.
#pragma once
#include "platform/audio/PlaybackClock.h"
#include <cstddef>
#include <cstdint>
#include <vector>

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

class AudioOutput
{
public:
    explicit AudioOutput(AudioSource& source) : m_source(source), m_clock(source.Frequency()) {}
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // device -1 is the default output, 0 and up the devices in SDL's list. The device starts paused.
    bool Open(int device);
    void Start();
    void Close();
    bool IsOpen() const { return m_device != 0; }
    // The source's output frame the device plays at `at`.
    uint64_t FramePlayedAt(PlaybackClock::TimePoint at) const { return m_clock.FrameAt(at); }

private:
    static void Pull(void* user, uint8_t* stream, int length);

    AudioSource& m_source;
    PlaybackClock m_clock;
    std::vector<float> m_ahead; // the next buffer for the device, mixed
    uint64_t m_aheadFirst = 0;  // its first output frame
    bool m_primed = false;      // m_ahead holds a mixed buffer
    uint32_t m_device = 0;
};
} // namespace platform

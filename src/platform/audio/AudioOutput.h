// The sound card side of the audio library: an SDL2 audio device at the mixer's rate, stereo float,
// whose callback pulls the mixer on SDL's audio thread. SDL converts to what the device takes. The
// driver is SDL's choice (SDL_AUDIODRIVER=dummy or disk serve machines without a sound card).
#pragma once
#include "platform/audio/Mixer.h"
#include <cstdint>

namespace platform
{
class AudioOutput
{
public:
    explicit AudioOutput(Mixer& mixer) : m_mixer(mixer) {}
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // device -1 is the default output, 0 and up the devices in SDL's list. The device starts paused.
    bool Open(int device);
    void Start();
    void Close();
    bool IsOpen() const { return m_device != 0; }

private:
    static void Pull(void* user, uint8_t* stream, int length);

    Mixer& m_mixer;
    uint32_t m_device = 0;
};
} // namespace platform

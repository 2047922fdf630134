// When each buffer of the audio device started to play, seen from inside the program: the bench
// defines SDL_OpenAudioDevice itself, so the engine's call lands here and opens SDL's device with a
// callback that runs the engine's and then notes the time. SDL's dummy and disk drivers ask for the
// next buffer only after waiting one buffer's length, so a buffer plays from the return of the
// callback that filled it; frames are counted from the first the device asked for, as the mixer
// counts its output.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace bench
{
struct DeviceBuffer
{
    uint64_t firstFrame;
    uint32_t frames;
    int64_t playedNs; // steady clock, when the callback that filled it returned
};

// The buffers handed to the device so far, in order (read on any thread).
std::vector<DeviceBuffer> DeviceBuffers();
int DeviceFrequency();
// When the output frame began to play; none when no buffer handed so far holds it.
std::optional<int64_t> FramePlayedNs(const std::vector<DeviceBuffer>& buffers, uint64_t frame);
int64_t NowNs();
} // namespace bench

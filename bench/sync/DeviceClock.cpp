/*
 * Stands in for SDL_OpenAudioDevice so that Timed runs between SDL and the engine's callback, then
 * turns the noted times into the moment an output frame began to play. Opening the device fills
 * g_device with the engine's callback and format. Timed then appends one record per buffer and
 * publishes it through the atomic count. DeviceBuffers copies out the published records, and
 * FramePlayedNs searches such a copy, using the frequency stored at the open.
 */
#include "sync/DeviceClock.h"
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <SDL2/SDL.h>

namespace bench
{
namespace
{
constexpr size_t MAX_BUFFERS = 1 << 18; // over an hour and a half of 1024-frame buffers

struct Device
{
    SDL_AudioCallback callback = nullptr;
    void* user = nullptr;
    int frequency = 0;
    int bytesPerFrame = 0;
    uint64_t nextFrame = 0;
    // A fixed array, so Timed never allocates and published records never move while another
    // thread copies them.
    std::array<DeviceBuffer, MAX_BUFFERS> buffers;
    std::atomic<size_t> count = 0;
};

Device g_device;

void SDLCALL Timed(void*, Uint8* stream, int length)
{
    g_device.callback(g_device.user, stream, length);
    const size_t n = g_device.count.load(std::memory_order_relaxed);
    const auto frames = static_cast<uint32_t>(length / g_device.bytesPerFrame);
    if (n < MAX_BUFFERS)
    {
        g_device.buffers[n] = {g_device.nextFrame, frames, NowNs()};
        // The release store comes after the record is written and pairs with the acquire load in
        // DeviceBuffers, so a reader that sees the new count also sees the whole record.
        g_device.count.store(n + 1, std::memory_order_release);
    }
    g_device.nextFrame += frames;
}
} // namespace

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<DeviceBuffer> DeviceBuffers()
{
    const size_t n = g_device.count.load(std::memory_order_acquire);
    return {g_device.buffers.begin(), g_device.buffers.begin() + static_cast<std::ptrdiff_t>(n)};
}

int DeviceFrequency()
{
    return g_device.frequency;
}

std::optional<int64_t> FramePlayedNs(const std::vector<DeviceBuffer>& buffers, uint64_t frame)
{
    // Finds the first buffer starting after the frame; the one before it is the candidate. With
    // buffers at 0, 1024 and 2048, frame 1500 gives the buffer at 1024 and an offset of 476, which
    // adds about 9.9 ms at 48000 Hz.
    auto after = std::upper_bound(buffers.begin(), buffers.end(), frame,
                                  [](uint64_t f, const DeviceBuffer& b) { return f < b.firstFrame; });
    if (after == buffers.begin())
        return std::nullopt;
    const DeviceBuffer& buffer = *(after - 1);
    if (frame >= buffer.firstFrame + buffer.frames)
        return std::nullopt;
    const auto offset = static_cast<double>(frame - buffer.firstFrame);
    return buffer.playedNs + static_cast<int64_t>(offset * 1e9 / g_device.frequency);
}
} // namespace bench

// The engine opens exactly one output device, with a callback and no format changes allowed.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int capture,
                                                 const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                                 int changes)
{
    using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    // RTLD_NEXT skips this definition and finds SDL's own; a call by name would come back here.
    static auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
    SDL_AudioSpec timed = *desired;
    bench::g_device.callback = desired->callback;
    bench::g_device.user = desired->userdata;
    bench::g_device.frequency = desired->freq;
    bench::g_device.bytesPerFrame = desired->channels * SDL_AUDIO_BITSIZE(desired->format) / 8;
    timed.callback = bench::Timed;
    timed.userdata = nullptr;
    return open(device, capture, &timed, obtained, changes);
}

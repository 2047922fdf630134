#include "platform/audio/AudioOutput.h"
#include <algorithm>
#include <chrono>
#include <cstring>
#include <SDL2/SDL.h>

namespace platform
{
namespace
{
constexpr Uint16 BUFFER_FRAMES = 1024;
// Between tries to open a lost device again: the first, and the longest the interval grows to.
constexpr std::chrono::milliseconds FIRST_RETRY{100};
constexpr std::chrono::milliseconds LONGEST_RETRY{2000};
} // namespace

AudioOutput::~AudioOutput()
{
    Close();
}

std::vector<std::string> AudioOutputNames()
{
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0))
            names.emplace_back(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

bool AudioOutput::Open(int device)
{
    Close();
    m_problem.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        m_problem = SDL_GetError();
        return false;
    }
    const char* name = device >= 0 ? SDL_GetAudioDeviceName(device, 0) : nullptr;
    if (device >= 0 && name == nullptr)
        m_problem = "there is no audio device number " + std::to_string(device);
    m_deviceName = name ? name : "";
    const bool opened = (device < 0 || name != nullptr) && OpenNamed(name);
    if (!opened)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return opened;
}

// The audio subsystem is up.
bool AudioOutput::OpenNamed(const char* name)
{
    SDL_AudioSpec wanted = {};
    wanted.freq = m_source.Frequency();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BUFFER_FRAMES;
    wanted.callback = Pull;
    wanted.userdata = this;
    // SDL converts from this format to the device's, so what SDL obtained is of no concern here.
    if (m_ahead.size() != 2 * BUFFER_FRAMES)
        m_ahead.assign(2 * BUFFER_FRAMES, 0.0f);
    m_device = SDL_OpenAudioDevice(name, 0, &wanted, nullptr, 0);
    if (m_device == 0 && m_problem.empty())
        m_problem = SDL_GetError();
    return m_device != 0;
}

void AudioOutput::Start()
{
    m_started = m_device != 0;
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

void AudioOutput::Close()
{
    StopReopening();
    if (m_device == 0)
        return;
    CloseDevice();
    m_started = false;
    m_primed = false;
}

void AudioOutput::CloseDevice()
{
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioOutput::Change AudioOutput::Watch()
{
    if (m_lost)
    {
        if (!m_restored)
            return Change::None;
        StopReopening();
        return Change::Restored;
    }
    if (!m_started || m_device == 0 || SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_STOPPED)
        return Change::None;
    m_lost = true;
    m_restored = false;
    m_stopReopening = false;
    // An SDL thread: SDL keeps per-thread state (its error text) that it frees only for its own.
    m_reopener = SDL_CreateThread(&AudioOutput::RunReopen, "audio reopen", this);
    if (m_reopener == nullptr)
    {
        m_lost = false; // no thread to be had now: the next look tries again
        return Change::None;
    }
    return Change::Lost;
}

void AudioOutput::StopReopening()
{
    if (!m_lost)
        return;
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_stopReopening = true;
    }
    m_wake.notify_all();
    if (m_reopener != nullptr)
        SDL_WaitThread(m_reopener, nullptr);
    m_reopener = nullptr;
    m_lost = false;
}

int AudioOutput::RunReopen(void* self)
{
    static_cast<AudioOutput*>(self)->Reopen();
    return 0;
}

// On the reopening thread. The audio system starts afresh for every try: a sound server that went
// away and came back is a new connection. The same device first, then the default one.
void AudioOutput::Reopen()
{
    CloseDevice();
    std::chrono::milliseconds interval = FIRST_RETRY;
    std::unique_lock<std::mutex> lock(m_wakeLock);
    while (!m_stopReopening)
    {
        lock.unlock();
        m_problem.clear();
        bool opened = false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        {
            opened = (!m_deviceName.empty() && OpenNamed(m_deviceName.c_str())) || OpenNamed(nullptr);
            if (!opened)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (opened)
        {
            SDL_PauseAudioDevice(m_device, 0);
            m_restored = true;
            return;
        }
        lock.lock();
        m_wake.wait_for(lock, interval, [this] { return m_stopReopening; });
        interval = std::min(interval * 2, LONGEST_RETRY);
    }
}

// SDL asks for buffers of the size it was given; anything else is mixed straight into the device's.
void AudioOutput::Pull(void* user, uint8_t* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = static_cast<size_t>(length) / (2 * sizeof(float));
    std::vector<float>& ahead = output->m_ahead;
    uint64_t first;
    size_t mixedAhead = 0;
    if (2 * frames != ahead.size())
        first = output->m_source.Mix(out, frames);
    else
    {
        if (!output->m_primed)
            output->m_aheadFirst = output->m_source.Mix(ahead.data(), frames);
        output->m_primed = true;
        std::memcpy(out, ahead.data(), ahead.size() * sizeof(float));
        first = output->m_aheadFirst;
        output->m_aheadFirst = output->m_source.Mix(ahead.data(), frames);
        mixedAhead = frames;
    }
    // SDL hands the buffer to the driver as soon as this returns; the one mixed ahead goes next.
    output->m_clock.Handed(first, frames, PlaybackClock::TimePoint::clock::now(), mixedAhead);
}
} // namespace platform

#include "platform/audio/AudioOutput.h"
#include <cstring>
#include <SDL2/SDL.h>

namespace platform
{
namespace
{
constexpr Uint16 BUFFER_FRAMES = 1024;
}

AudioOutput::~AudioOutput()
{
    Close();
}

bool AudioOutput::Open(int device)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted = {};
    wanted.freq = m_source.Frequency();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BUFFER_FRAMES;
    wanted.callback = Pull;
    wanted.userdata = this;
    // SDL converts from this format to the device's, so what SDL obtained is of no concern here.
    m_ahead.assign(2 * BUFFER_FRAMES, 0.0f);
    m_primed = false;
    const char* name = device >= 0 ? SDL_GetAudioDeviceName(device, 0) : nullptr;
    if (device < 0 || name != nullptr)
        m_device = SDL_OpenAudioDevice(name, 0, &wanted, nullptr, 0);
    if (m_device == 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return m_device != 0;
}

void AudioOutput::Start()
{
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

void AudioOutput::Close()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL asks for buffers of the size it was given; anything else is mixed straight into the device's.
void AudioOutput::Pull(void* user, uint8_t* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = static_cast<size_t>(length) / (2 * sizeof(float));
    std::vector<float>& ahead = output->m_ahead;
    uint64_t first;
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
    }
    // SDL hands the buffer to the driver as soon as this returns.
    output->m_clock.Handed(first, frames, PlaybackClock::TimePoint::clock::now());
}
} // namespace platform

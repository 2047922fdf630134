#include "platform/audio/AudioOutput.h"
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
    wanted.freq = m_mixer.Frequency();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BUFFER_FRAMES;
    wanted.callback = Pull;
    wanted.userdata = this;
    // SDL converts from this format to the device's, so what SDL obtained is of no concern here.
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

void AudioOutput::Pull(void* user, uint8_t* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(user);
    output->m_mixer.Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / (2 * sizeof(float)));
}
} // namespace platform

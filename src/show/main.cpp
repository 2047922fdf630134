// The music show player: mounts Brisalta.vfs from the working directory (the show folder, when the
// command line names one), opens the 1024x768 display (full screen, or a window with the user's
// consent, or a window at once with --windowed) and the audio output, builds the show from musicshow.txt
// and runs it until Escape has faded it out or the window is closed. Everything is built and torn down
// in a fixed order; a fatal error ends the program at once with exit code -1.
#include "core/Log.h"
#include "core/Server.h"
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/display/Cursor.h"
#include "show/CommandLine.h"
#include "show/ShowStartup.h"
#include "sound/SoundSystem.h"

namespace
{
constexpr const char* CAPTION = "https://musicshow.example.org/";
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int AUDIO_FREQUENCY = 44100;
constexpr float FRAME_RATE = 85.0f;

void OpenDisplay(bool windowed)
{
    COpenGLDevice* device = GetDevice();
    device->stencilBits = 0;
    if (windowed)
        device->CreateWindowed(nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, 24, 0, nullptr);
    else
        device->CreateFullscreen(nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, 32, 24, nullptr);
    // Without a window there is nothing to show the show in (the user may have declined one).
    if (device->GetWindow() == nullptr || device->context == nullptr)
    {
        GetLog()->Error("The display could not be set up: there is no window to show the show in.");
        return;
    }
    device->GetWindow()->GetHandle()->SetTitle(CAPTION);
    CreateInput(nullptr, device->GetWindow()->GetHandle());
}

void OpenSound()
{
    SoundSystem* sound = CreateSoundSystem();
    sound->Create(GetDevice()->GetWindow(), 0, -1, AUDIO_FREQUENCY);
    sound->SetGlobalVolume(100);
}
} // namespace

int main(int argc, char** argv)
{
    CommandLine options;
    if (const std::optional<int> exitCode = ApplyCommandLine(argc, argv, options))
        return *exitCode;
    MountShow();
    OpenDisplay(options.windowed);
    OpenSound();
    // The device hid the pointer once; the control panel is used with the mouse.
    for (int i = 0; i < 5; ++i)
        platform::ChangeCursorCount(true);
    CShowTask* show = StartShow();
    GetServer()->Run(FRAME_RATE);
    EndShow(show);
    return 0;
}

#include "show/ShowStartup.h"
#include "core/Log.h"
#include "core/LogFile.h"
#include "core/Server.h"
#include "core/VFS.h"
#include "GL3D/Effect.h"
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"

#include <cstdio>
#include <ctime>

namespace
{
constexpr const char* RESOURCE_FILE = "Brisalta.vfs";
constexpr const char* CAPTION = "https://musicshow.example.org/";
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int AUDIO_FREQUENCY = 44100;
} // namespace

void OpenShowLog(const std::string& logFile)
{
    const std::string path = logFile.empty() ? DefaultLogFilePath() : logFile;
    if (path.empty())
    {
        std::fputs("musicshow: no log file is kept: neither XDG_STATE_HOME nor HOME names a folder\n",
                   stderr);
        return;
    }
    const std::string problem = BeginLogFile(path, "musicshow " MS_VERSION, std::time(nullptr));
    if (!problem.empty())
    {
        std::fprintf(stderr, "musicshow: no log file is kept: cannot write '%s': %s\n", path.c_str(),
                     problem.c_str());
        return;
    }
    GetLog()->OpenLogFile(path.c_str());
}

void MountShow()
{
    VFS_Init();
    CreateServer();
    if (!VFS_AddResourceFile(RESOURCE_FILE, 1))
        GetLog()->Error("Failed to open resource file");
}

void OpenShowDisplay(bool windowed)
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

void OpenShowSound()
{
    SoundSystem* sound = CreateSoundSystem();
    sound->Create(GetDevice()->GetWindow(), 0, -1, AUDIO_FREQUENCY);
    sound->SetGlobalVolume(100);
}

CShowTask* StartShow()
{
    InitEffects();
    auto* show = new CShowTask();
    show->LoadConfig();
    GetServer()->AddTask(show, "slideshow", -1);
    GetDevice()->DumpTextureList();
    return show;
}

void EndShow(CShowTask* show)
{
    delete show; // while the context that holds its textures still exists
    DestroyEffects();
    DestroySoundSystem();
    DestroyDevice();
    DestroyInput();
    VFS_Shutdown();
    DestroyServer();
}

/*
 * Brings up and takes down the log, the archive, the display, the sound and the show task, in
 * separate steps that the caller runs in order. The steps work on global components, such as the
 * server, the device and the sound system, which earlier steps create and later ones fetch. A show
 * goes through MountShow, then display and sound, then StartShow, and EndShow once the loop has
 * returned. Fatal failures go through the log's Error, while trouble with the log file itself goes
 * to standard error.
 */
#include "show/ShowStartup.h"
#include "core/Log.h"
#include "core/LogFile.h"
#include "core/Server.h"
#include "core/VFS.h"
#include "GL3D/Effect.h"
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/display/DisplayLoss.h"
#include "platform/display/Video.h"
#include "show/CommandLine.h"
#include "show/ShowConfig.h"
#include "show/ShowIcon.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <exception>
#include <new>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr const char* CAPTION = "https://musicshow.example.org/";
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
    // An empty result means success. OpenLogFile comes after this check, so a file that cannot be
    // written is not attached to the log.
    const std::string problem = BeginLogFile(path, "musicshow " MS_VERSION, std::time(nullptr));
    if (!problem.empty())
    {
        std::fprintf(stderr, "musicshow: no log file is kept: cannot write '%s': %s\n", path.c_str(),
                     problem.c_str());
        return;
    }
    GetLog()->OpenLogFile(path.c_str());
}

namespace
{
constexpr int FATAL_EXIT = 255; // the log's fatal exit code, -1, as the shell sees it

// Rethrows the exception to learn its type. bad_alloc and system_error must be caught ahead of
// std::exception, their base class. A null pointer, as when terminate is called with no exception
// active, falls through to the last line.
std::string Problem(std::exception_ptr exception)
{
    try
    {
        if (exception)
            std::rethrow_exception(exception);
    }
    catch (const std::bad_alloc&)
    {
        return "there is not enough memory";
    }
    catch (const std::system_error& error)
    {
        return std::string("the system refused a resource (") + error.what() + ")";
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    catch (...)
    {
    }
    return "an unexpected error";
}

[[noreturn]] void EndOnUncaughtException()
{
    // A report that throws brings terminate here again. exchange then gives true, and this second
    // entry leaves at once instead of trying the same report over.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) // the report itself failed
        _exit(FATAL_EXIT);
    GetLog()->Error("The show cannot go on: %s. Close other programs, or raise the memory limit, and start "
                    "it again.",
                    Problem(std::current_exception()).c_str());
    // Reached when the log has been told not to end the process. A terminate handler must not
    // return, and _exit leaves without running static destructors or exit handlers.
    _exit(FATAL_EXIT);
}

uint64_t Mebibytes(uint64_t bytes)
{
    return bytes >> 20;
}
} // namespace

void EndFatallyOnUncaughtExceptions()
{
    // The handler holds for the whole process, so an exception that escapes another thread ends
    // there too.
    std::set_terminate(EndOnUncaughtException);
}

void CheckAddressSpace(const platform::AddressSpace& space)
{
    if (space.limit == 0 || space.limit >= space.needed)
        return;
    // ulimit -v counts in KiB, so the need is rounded up to be covered in full: 1048577 bytes give
    // 1025 KiB. The MiB figures in the text round down, here to 1.
    const unsigned long long kib = (space.needed + 1023) >> 10;
    GetLog()->Error(
        "This process may use only %llu MiB of address space (ulimit -v), and the show needs "
        "%llu MiB on this machine for its display. Raise the limit, for example with ulimit -v %llu "
        "or ulimit -v unlimited, and start it again.",
        static_cast<unsigned long long>(Mebibytes(space.limit)),
        static_cast<unsigned long long>(Mebibytes(space.needed)), kib);
}

void MountShow(const std::string& archive, bool mount)
{
    VFS_Init();
    CreateServer();
    if (mount && !VFS_AddResourceFile(archive.c_str(), 1))
        ReportMountFailure(archive);
}

void ReportMountFailure(const std::string& archive)
{
    const std::string& why = VFS_LastProblem();
    GetLog()->Error("Failed to open resource file %s%s%s", archive.c_str(), why.empty() ? "" : ": ",
                    why.c_str());
}

void OpenShowDisplay(const ShowDisplay& display)
{
    platform::OnDisplayLost([](const char* why) { GetLog()->Error("%s. The show ends.", why); });
    // Screens count from 1 here and from 0 in ChooseScreen, so 2 becomes 1; for 0 no choice is
    // made.
    if (display.screen > 0)
        platform::ChooseScreen(display.screen - 1);
    COpenGLDevice* device = GetDevice();
    device->stencilBits = 0;
    device->aspectWidth = SHOW_DESIGN_WIDTH;
    device->aspectHeight = SHOW_DESIGN_HEIGHT;
    device->windowWidth = display.windowWidth;
    device->windowHeight = display.windowHeight;
    if (display.mode == ShowDisplay::WINDOW)
        device->CreateWindowed(nullptr, display.windowWidth, display.windowHeight, 24,
                               platform::WINDOW_RESIZABLE, nullptr);
    else if (display.mode == ShowDisplay::DESKTOP_FULLSCREEN)
        device->CreateDesktopFullscreen(nullptr, 24, nullptr);
    else
        device->CreateFullscreen(nullptr, SHOW_DESIGN_WIDTH, SHOW_DESIGN_HEIGHT, 32, 24, nullptr);
    // Without a window there is nothing to show the show in (the user may have declined one).
    if (device->GetWindow() == nullptr || device->context == nullptr)
    {
        GetLog()->Error("The display could not be set up: there is no window to show the show in.");
        return;
    }
    const platform::SurfaceScale scale = device->GetWindow()->GetHandle()->Scale();
    GetLog()->Message("Display: SDL's %s driver, a window of %dx%d drawn at %dx%d pixels",
                      platform::VideoDriverName(), scale.windowWidth, scale.windowHeight, scale.pixelWidth,
                      scale.pixelHeight);
    device->GetWindow()->GetHandle()->SetTitle(CAPTION);
    device->GetWindow()->GetHandle()->SetIcon(SHOW_ICON_SVG, sizeof SHOW_ICON_SVG - 1);
    device->SetFramePace(display.framesPerSecond);
    // Input is tied to the window's handle, so this has to follow the check that a window exists.
    CreateInput(nullptr, device->GetWindow()->GetHandle());
}

void OpenShowSound(int volume, const std::string& deviceName)
{
    SoundSystem* sound = CreateSoundSystem();
    // The output is looked up by name when one is given; -1 stands for the default output.
    sound->Create(GetDevice()->GetWindow(), 0, deviceName.empty() ? -1 : AudioDeviceNumber(deviceName),
                  AUDIO_FREQUENCY);
    sound->SetGlobalVolume(volume);
}

void StartOwnMusic(int volume, const std::string& deviceName, const std::vector<std::string>& tracks)
{
    OpenShowSound(volume, deviceName);
    SoundSystem* sound = GetSoundSystem();
    AddOwnMusic(*sound, tracks);
    // Comes after AddOwnMusic, since the playlist must hold tracks before one can start.
    sound->PlayNext();
}

CShowTask* StartShow(bool virtualClock, bool ownMusic)
{
    InitEffects();
    auto* show = new CShowTask();
    // The settings must be in place before AddTask, because registering the show loads the
    // pictures they describe.
    show->LoadConfig(ownMusic);
    show->SetAwaitPictures(virtualClock);
    GetServer()->AddTask(show, "slideshow", -1);
    GetDevice()->DumpTextureList();
    return show;
}

// Takes back the object that StartShow made with new; the caller's pointer is invalid afterwards.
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

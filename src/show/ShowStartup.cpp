#include "show/ShowStartup.h"
#include "core/Log.h"
#include "core/Server.h"
#include "core/VFS.h"
#include "GL3D/Effect.h"
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"

namespace
{
constexpr const char* RESOURCE_FILE = "Brisalta.vfs";
} // namespace

void MountShow()
{
    VFS_Init();
    CreateServer();
    if (!VFS_AddResourceFile(RESOURCE_FILE, 1))
        GetLog()->Error("Failed to open resource file");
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

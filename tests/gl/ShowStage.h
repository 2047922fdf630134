// Where the show task's tests run: a scratch folder holding a copy of the demo show's archive content
// (scene, artwork, panel) as a folder archive, mounted and made the working folder, with the server,
// a 1024x768 device and the log kept quiet. The tests put their own configuration, notes and sync files
// into the archive and their music beside it; the folder archive is read as it stands when a file is
// opened. Also clicks the control panel's buttons with the pointer of the shared display.
#pragma once
#include "core/Log.h"
#include "core/Server.h"
#include "core/VFS.h"
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace fixtures
{
class ShowStage
{
public:
    // `name` names the scratch folder (the process id is added); throws when the stage cannot be set up.
    void Open(const std::string& name)
    {
        GetLog()->SetPrimarySink(&m_sink);
        m_folder = support::MakeScratchDir(name, support::ScratchOwner::PROCESS);
        std::filesystem::copy(std::filesystem::path(MS_BINARY_DIR) / "demo-archive", Archive(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(m_folder);
        VFS_Init();
        if (!VFS_AddResourceFile("Brisalta.vfs", 1))
            throw std::runtime_error("cannot mount the show");
        m_window.emplace();
    }
    void Close()
    {
        m_window.reset();
        VFS_Shutdown();
        std::filesystem::current_path(MS_BINARY_DIR);
        std::filesystem::remove_all(m_folder);
        GetLog()->SetPrimarySink(nullptr);
    }
    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path Archive() const { return m_folder / "Brisalta.vfs"; }

    // Puts the pointer on a design-space point and runs `frame`, so that the panel marks the button
    // under it; then `before` runs and the left button is released there.
    template <typename Frame, typename Before> static void Click(int x, int y, Frame frame, Before before)
    {
        int left = 0, top = 0;
        GetDevice()->GetWindow()->GetHandle()->Position(left, top);
        SDL_WarpMouseGlobal(left + x, top + y);
        frame();
        before();
        GetServer()->SendEvent(EVENT_INPUT, INPUT_LBUTTONUP, x, y);
    }

private:
    support::LogCapture m_sink;
    std::filesystem::path m_folder;
    std::optional<support::DeviceWindow> m_window;
};
} // namespace fixtures

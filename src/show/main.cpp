// The music show player's entry point, until the show itself exists: it starts the OpenGL device full
// screen at 1024x768 (or, with the user's consent, in a window), clears the screen every frame, and ends
// on Escape or when the window is closed, with exit code 0.
#include "core/Log.h"
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/display/Cursor.h"
#include <GL/gl.h>

namespace
{
constexpr const char* CAPTION = "musicshow";
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

// Stands in for the show: a blank screen of the show's background that Escape ends.
class CBlankScreenTask : public CTask
{
public:
    CBlankScreenTask() { Subscribe(EVENT_INPUT, PRIORITY_FIRST); }

    int Init(int param) override { return 1; }

    void OnEvent(int id, int a, int b, int c) override
    {
        if (id == EVENT_INPUT && a == INPUT_KEYDOWN && b == DIK_ESCAPE)
        {
            GetServer()->RequestQuit();
        }
    }

    void Update(float frameScale) override
    {
        glClearColor(0.05f, 0.1f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GetDevice()->SwapFrame();
    }
};
} // namespace

int main()
{
    CServer* server = CreateServer();
    COpenGLDevice* device = GetDevice();
    device->stencilBits = 0;
    if (!device->CreateFullscreen(nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, 32, 24, nullptr))
    {
        GetLog()->Error("The display could not be set up: there is no window to show the show in.");
    }
    device->GetWindow()->GetHandle()->SetTitle(CAPTION);
    CreateInput(nullptr, device->GetWindow()->GetHandle());
    // The device hid the pointer once; the show's control panel is used with the mouse.
    for (int i = 0; i < 5; ++i)
    {
        platform::ChangeCursorCount(true);
    }

    CBlankScreenTask blankScreen;
    server->AddTask(&blankScreen, "slideshow", -1);
    server->Run(85.0f);
    server->RemoveTask(&blankScreen);

    DestroyDevice();
    DestroyInput();
    DestroyServer();
    return 0;
}

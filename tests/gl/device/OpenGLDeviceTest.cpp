#include "OpenGL/OpenGLDevice.h"
#include "core/Log.h"
#include "OpenGL/Extensions.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/display/DisplayModes.h"
#include "platform/events/RawEvents.h"
#include "platform/message_box/MessageBox.h"
#include "support/LogCapture.h"
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <string>
#include <vector>

using namespace platform;

namespace
{
constexpr const char* kQuestion = "COpenGLDevice|The Requested Fullscreen Mode Is Not Supported By\n"
                                  "Your Video Card. Use Windowed Mode Instead?";

struct ModeEvent
{
    int width, height, bits;
    bool operator==(const ModeEvent&) const = default;
};

class ModeRecorder : public CComponent
{
public:
    ModeRecorder() { Subscribe(EVENT_DISPLAY_MODE, PRIORITY_LAST); }
    void OnEvent(int id, int a, int b, int c) override { events.push_back({a, b, c}); }
    std::vector<ModeEvent> events;
};

class Answers : public IMessageBoxResponder
{
public:
    void Shown(const char* caption, const char* text, BoxIcon) override
    {
        shown.push_back(std::string(caption) + "|" + text);
    }
    bool Answer(const char* caption, const char* text) override
    {
        questions.push_back(std::string(caption) + "|" + text);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> questions, shown;
};

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMessageBoxResponder(&answers);
        GetLog()->SetPrimarySink(&sink);
        CreateServer();
        recorder = std::make_unique<ModeRecorder>();
        device = GetDevice();
    }
    void TearDown() override
    {
        DestroyDevice();
        recorder.reset();
        DestroyServer();
        SetDisplayModes(nullptr);
        GetLog()->SetPrimarySink(nullptr);
        SetMessageBoxResponder(nullptr);
    }
    void UseTable(std::vector<DisplayMode> modes)
    {
        table.modes = std::move(modes);
        SetDisplayModes(&table);
    }
    SDL_Window* Sdl() const { return device->GetWindow()->GetHandle()->Sdl(); }

    Answers answers;
    support::LogCapture sink;
    TableDisplayModes table;
    std::unique_ptr<ModeRecorder> recorder;
    COpenGLDevice* device = nullptr;
};

GLint Integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}
} // namespace

TEST_F(DeviceTest, GoesFullScreenAt1024x768WithoutAQuestionAndSetsTheDefaultState)
{
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_TRUE(device->fullscreen);
    EXPECT_TRUE(device->ready);
    EXPECT_EQ(device->width, 1024);
    EXPECT_EQ(device->height, 768);
    EXPECT_EQ(device->GetWindow()->GetClassName(), "COpenGLDevice_class");
    EXPECT_STREQ(SDL_GetWindowTitle(Sdl()), "COpenGLDevice");
    EXPECT_TRUE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(device->GetWindow()->GetHandle()->IsVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(recorder->events, (std::vector<ModeEvent>{{1024, 768, 32 * 65536 + 24}}));

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_GE(Integer(GL_DEPTH_BITS), 24);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    device->SwapFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    DestroyDevice();
    device = nullptr;
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(DeviceTest, TheCapabilityFlagsFollowWhatTheDriverLists)
{
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    ASSERT_FALSE(device->glExtensions.empty());
    EXPECT_FALSE(device->wglExtensions.empty());
    const struct
    {
        bool flag;
        const char* extension;
    } cases[] = {
        {device->hasClipVolumeHint, "GL_EXT_clip_volume_hint"},
        {device->hasTextureEnvAdd, "GL_EXT_texture_env_add"},
        {device->hasTextureEnvCombine, "GL_EXT_texture_env_combine"},
        {device->hasTextureEnvCombine4, "GL_NV_texture_env_combine4"},
        {device->hasMultitexture, "GL_ARB_multitexture"},
        {device->hasRegisterCombiners, "GL_NV_register_combiners"},
        {device->hasCompiledVertexArray, "GL_EXT_compiled_vertex_array"},
        {device->hasTextureEnvDot3, "GL_EXT_texture_env_dot3"},
        {device->hasTextureCompression, "GL_ARB_texture_compression"},
    };
    for (const auto& capability : cases)
    {
        EXPECT_EQ(capability.flag, device->HasExtension(capability.extension)) << capability.extension;
    }
    EXPECT_FALSE(device->hasRenderTexture);
    EXPECT_EQ(device->hasVertexArrayRange,
              device->HasExtension("GL_NV_vertex_array_range") && device->HasExtension("GL_NV_fence"));
    EXPECT_GE(device->maxLights, 8);
    EXPECT_GE(device->maxTextureSize, 64);
    ASSERT_TRUE(device->hasMultitexture);
    EXPECT_GE(device->maxTextureUnits, 2);
    EXPECT_NE(glext::glActiveTextureARB, nullptr);
    EXPECT_EQ(glext::glBlendEquation != nullptr,
              device->HasExtension("GL_EXT_blend_minmax") && device->HasExtension("GL_EXT_blend_subtract"));
}

TEST_F(DeviceTest, ASecondCreationReusesTheWindow)
{
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    COpenGLWindow* first = device->GetWindow();
    const uint32_t id = first->GetHandle()->Id();
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    EXPECT_EQ(device->GetWindow(), first);
    EXPECT_EQ(device->GetWindow()->GetHandle()->Id(), id);
    EXPECT_TRUE(device->ready);
    EXPECT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(DeviceTest, TheRefreshRateIsTheTablesOneUpTo85Hz)
{
    const struct
    {
        std::vector<int> rates;
        int requested;
    } cases[] = {{{60, 75, 100}, 0}, {{60, 85}, 85}, {{75, 60}, 75}, {{0}, 0}};
    for (const auto& screen : cases)
    {
        std::vector<DisplayMode> modes = {{800, 600, 32, 120}, {1024, 768, 16, 70}};
        for (int rate : screen.rates)
        {
            modes.push_back({1024, 768, 32, rate});
        }
        UseTable(modes);
        device->EnumerateModes();
        ASSERT_EQ(device->modes.size(), 3u);
        table.requests.clear();
        ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
        ASSERT_FALSE(table.requests.empty());
        EXPECT_EQ(table.requests[0].refreshRate, screen.requested);
        EXPECT_EQ(device->refreshRate, uint32_t(screen.requested));
        DestroyDevice();
        device = GetDevice();
    }
}

TEST_F(DeviceTest, TheModeTableKeepsOneEntryPerSizeAndColourBitsWithItsHighestRate)
{
    UseTable({{1024, 768, 32, 60},
              {1024, 768, 32, 100},
              {1024, 768, 32, 75},
              {1024, 768, 16, 60},
              {640, 480, 32, 0}});
    device->EnumerateModes();
    ASSERT_EQ(device->modes.size(), 3u);
    EXPECT_EQ(device->modes[0].refreshRate, 100u);
    EXPECT_EQ(device->modes[1].colorBits, 16u);
    EXPECT_TRUE(device->modesEnumerated);

    std::vector<DisplayMode> many;
    for (int i = 0; i < 300; ++i)
    {
        many.push_back({320 + i, 200, 32, 60});
    }
    UseTable(many);
    device->EnumerateModes();
    EXPECT_EQ(device->modes.size(), 300u);
}

TEST_F(DeviceTest, ARateTheScreenRefusesIsDroppedWithoutAQuestion)
{
    UseTable({{1024, 768, 32, 60}, {1024, 768, 32, 85}});
    table.refuseRates = true;
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    ASSERT_EQ(table.requests.size(), 2u);
    EXPECT_EQ(table.requests[0].refreshRate, 85);
    EXPECT_EQ(table.requests[1].refreshRate, 0);
    EXPECT_TRUE(device->fullscreen);
    EXPECT_EQ(device->refreshRate, 0u);
    EXPECT_TRUE(answers.questions.empty());
}

TEST_F(DeviceTest, ARefusedModeAsksAndNoMeansNoDevice)
{
    UseTable({{800, 600, 32, 60}});
    answers.answer = false;
    EXPECT_FALSE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    EXPECT_EQ(answers.questions, std::vector<std::string>{kQuestion});
    EXPECT_EQ(device->GetWindow(), nullptr);
    EXPECT_FALSE(device->ready);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(DeviceTest, ARefusedModeAsksAndYesGivesAWindowOfThatSize)
{
    UseTable({{800, 600, 32, 60}});
    table.desktopColorBits = 24;
    table.screenWidth = 1280;
    table.screenHeight = 1024;
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 640, 480, 32, 24, nullptr));
    EXPECT_EQ(answers.questions, std::vector<std::string>{kQuestion});
    EXPECT_FALSE(device->fullscreen);
    EXPECT_TRUE(device->ready);
    EXPECT_EQ(device->width, 640);
    EXPECT_EQ(device->height, 480);
    EXPECT_EQ(device->colorBits, 24u);
    EXPECT_EQ(recorder->events, (std::vector<ModeEvent>{{640, 480, 24 * 65536 + 24}}));
    EXPECT_FALSE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_BORDERLESS);
    int x = 0, y = 0, w = 0, h = 0;
    device->GetWindow()->GetHandle()->Position(x, y);
    device->GetWindow()->GetHandle()->OuterSize(w, h);
    EXPECT_EQ(x, (1280 - w) / 2);
    EXPECT_EQ(y, (1024 - h) / 2);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(DeviceTest, DeactivationMinimisesGivesTheModeUpAndAnnouncesTheUnchangedSize)
{
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    recorder->events.clear();
    GetServer()->SetActive(false);
    EXPECT_TRUE(device->GetWindow()->GetHandle()->IsMinimised());
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_EQ(recorder->events, (std::vector<ModeEvent>{{1024, 768, 32 * 65536 + 24}}));

    GetServer()->SetActive(true);
    ASSERT_NE(CurrentFullscreenMode(), nullptr);
    EXPECT_TRUE(device->restorePending);
    EXPECT_EQ(recorder->events.size(), 2u);

    SDL_Event sdlRestored{};
    sdlRestored.type = SDL_WINDOWEVENT;
    sdlRestored.window.event = SDL_WINDOWEVENT_RESTORED;
    sdlRestored.window.windowID = device->GetWindow()->GetHandle()->Id();
    const platform::Event restored = platform::TranslateEvent(sdlRestored);
    device->GetWindow()->WindowProc(restored);
    EXPECT_FALSE(device->restorePending);
    EXPECT_TRUE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(DeviceTest, DeactivatingAWindowedDeviceMinimisesItAndAnnouncesTheUnchangedSize)
{
    UseTable({});
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 320, 240, 32, 24, nullptr));
    ASSERT_FALSE(device->fullscreen);
    recorder->events.clear();
    GetServer()->SetActive(false);
    EXPECT_TRUE(device->GetWindow()->GetHandle()->IsMinimised());
    EXPECT_EQ(recorder->events, (std::vector<ModeEvent>{{320, 240, 32 * 65536 + 24}}));
}

TEST_F(DeviceTest, AModeThatCannotBeRestoredWarnsAndChangesNothing)
{
    UseTable({{1024, 768, 32, 60}});
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    GetServer()->SetActive(false);
    table.modes.clear();
    recorder->events.clear();
    GetServer()->SetActive(true);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"COpenGLDevice::OnActiveChange(): Can't restore window!"});
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FALSE(device->restorePending);
}

TEST_F(DeviceTest, ASizeEventWithoutAPendingRestoreChangesNothing)
{
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    device->GetWindow()->GetHandle()->SetStyle(WINDOW_OVERLAPPED);
    SDL_Event sdlRestored{};
    sdlRestored.type = SDL_WINDOWEVENT;
    sdlRestored.window.event = SDL_WINDOWEVENT_RESTORED;
    const platform::Event restored = platform::TranslateEvent(sdlRestored);
    EXPECT_EQ(device->GetWindow()->WindowProc(restored), 0);
    EXPECT_EQ(device->GetWindow()->GetHandle()->Style(), unsigned(WINDOW_OVERLAPPED));
}

TEST_F(DeviceTest, ClosingTheWindowEndsTheMainLoop)
{
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    class Watchdog : public CTask
    {
    public:
        void Update(float) override
        {
            if (++frames == 500)
                GetServer()->RequestQuit();
        }
        int Init(int) override { return 1; }
        int frames = 0;
    } watchdog;
    ASSERT_EQ(GetServer()->AddTask(&watchdog, "watchdog", -1), 1);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = device->GetWindow()->GetHandle()->Id();
    SDL_PushEvent(&close);
    // Should the shared test display take the focus away, the idle loop waits for one more event.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    GetServer()->Run(85.0f);
    EXPECT_LT(watchdog.frames, 500);
    EXPECT_NE(device->GetWindow()->GetHandle(), nullptr) << "the device destroys its window itself";
    GetServer()->RemoveTask(&watchdog);
}

TEST_F(DeviceTest, TheHookSeesThePixelFormatRequest)
{
    static PixelFormat seen;
    device->stencilBits = 0;
    ASSERT_TRUE(
        device->CreateFullscreen(nullptr, 1024, 768, 32, 24, [](PixelFormat& request) { seen = request; }));
    EXPECT_EQ(seen.colorBits, 32);
    EXPECT_EQ(seen.depthBits, 24);
    EXPECT_EQ(seen.stencilBits, 0);
    EXPECT_TRUE(seen.doubleBuffer);
}

// The hook's change is made: this one asks for what no driver has.
TEST_F(DeviceTest, APixelFormatNoDriverHasFailsWithoutLeavingTheModeSet)
{
    EXPECT_FALSE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24,
                                          [](PixelFormat& request) { request.depthBits = 99; }));
    EXPECT_FALSE(device->ready);
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(answers.questions.empty());
    DestroyDevice();
    device = nullptr;
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

namespace
{
// Dispatches the window system's events until the condition holds; false after three seconds.
template <typename Condition> bool PumpUntil(Condition done)
{
    for (int i = 0; i < 300; ++i)
    {
        while (DispatchPendingEvent())
        {
        }
        if (done())
            return true;
        SDL_Delay(10);
    }
    return false;
}

std::vector<int> Area(const COpenGLDevice& device)
{
    return {device.areaLeft, device.areaTop, device.width, device.height};
}

std::vector<int> Viewport()
{
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}
} // namespace

// The screen's table holds no mode at all: any request would be refused and asked about.
TEST_F(DeviceTest, TheDesktopsFullScreenSetsNoModeAsksNothingAndCentresA4By3Area)
{
    UseTable({});
    table.screenWidth = 1280;
    table.screenHeight = 1024;
    device->aspectWidth = 4;
    device->aspectHeight = 3;
    ASSERT_TRUE(device->CreateDesktopFullscreen(nullptr, 24, nullptr));
    EXPECT_TRUE(table.requests.empty());
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_FALSE(device->fullscreen);
    EXPECT_TRUE(device->desktopFullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_EQ(Area(*device), (std::vector<int>{0, 32, 1280, 960}));
    EXPECT_EQ(Viewport(), (std::vector<int>{0, 32, 1280, 960}));
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.back().width, 1280);
    EXPECT_EQ(recorder->events.back().height, 960);
}

// Sizes are set as a user's drag sets them: on the window, reaching the device through its size events.
TEST_F(DeviceTest, AResizedWindowKeepsItsPictureInTheCentred4By3Area)
{
    device->aspectWidth = 4;
    device->aspectHeight = 3;
    ASSERT_TRUE(device->CreateWindowed(nullptr, 1024, 768, 24, WINDOW_RESIZABLE, nullptr));
    struct Case
    {
        int width, height;
        std::vector<int> area, viewport; // the viewport's origin is its bottom-left corner
    };
    const Case cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}, {0, 32, 1280, 960}},
        {1000, 600, {100, 0, 800, 600}, {100, 0, 800, 600}},
        {640, 700, {0, 110, 640, 480}, {0, 110, 640, 480}},
        {800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases)
    {
        SDL_SetWindowSize(Sdl(), c.width, c.height);
        ASSERT_TRUE(
            PumpUntil([&] { return device->clientWidth == c.width && device->clientHeight == c.height; }))
            << c.width << "x" << c.height << ": the device still has " << device->clientWidth << "x"
            << device->clientHeight;
        EXPECT_EQ(Area(*device), c.area) << c.width << "x" << c.height;
        EXPECT_EQ(Viewport(), c.viewport) << c.width << "x" << c.height;
        ASSERT_FALSE(recorder->events.empty());
        EXPECT_EQ(recorder->events.back().width, c.area[2]);
        EXPECT_EQ(recorder->events.back().height, c.area[3]);
    }
}

TEST_F(DeviceTest, AWindowThatCannotBeResizedKeepsItsArea)
{
    ASSERT_TRUE(device->CreateWindowed(nullptr, 320, 240, 24, 0, nullptr));
    recorder->events.clear();
    device->OnClientResized(640, 480);
    EXPECT_EQ(Area(*device), (std::vector<int>{0, 0, 320, 240}));
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(DeviceTest, FullScreenTogglesWithAResizableWindowOfTheLastWindowSize)
{
    ASSERT_TRUE(device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    device->windowWidth = 640;
    device->windowHeight = 480;
    device->ToggleDesktopFullscreen();
    EXPECT_FALSE(device->fullscreen);
    EXPECT_EQ(CurrentFullscreenMode(), nullptr) << "the desktop's mode is back";
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_RESIZABLE),
              Uint32(SDL_WINDOW_RESIZABLE));
    EXPECT_EQ(Area(*device), (std::vector<int>{0, 0, 640, 480}));

    device->ToggleDesktopFullscreen();
    EXPECT_TRUE(device->desktopFullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    int screenWidth = 0, screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    EXPECT_EQ(Area(*device), (std::vector<int>{0, 0, screenWidth, screenHeight}));

    device->ToggleDesktopFullscreen();
    EXPECT_FALSE(device->desktopFullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(Area(*device), (std::vector<int>{0, 0, 640, 480}));
    EXPECT_TRUE(answers.questions.empty());
}

/*
 * Checks how the OpenGL device gets its window, display mode and default state, and how it follows
 * focus changes, resizing and full-screen toggling. The fixture creates the server, a recorder for
 * display mode events and the device, with message boxes answered and the log captured in memory.
 * A test may put its own mode table in place of the display's, so that it decides which requests
 * are refused. It then creates the device and compares the device's fields, SDL's window flags,
 * OpenGL's state and the recorded events. Resizes and restores reach the device through SDL events
 * or by direct calls.
 */
#include "OpenGL/OpenGLDevice.h"
#include "core/Log.h"
#include "OpenGL/Extensions.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/display/DisplayModes.h"
#include "platform/events/RawEvents.h"
#include "platform/message_box/MessageBox.h"
#include "support/BoxAnswers.h"
#include "support/LogCapture.h"
#include "support/Messages.h"
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// The refused-mode tests compare the recorded question as one whole string, line break included.
constexpr const char* QUESTION = "COpenGLDevice|The Requested Fullscreen Mode Is Not Supported By\n"
                                 "Your Video Card. Use Windowed Mode Instead?";

// The three numbers an EVENT_DISPLAY_MODE carries. The third packs the colour bits above the lower
// 16 bits, which hold the depth bits: 32 and 24 give 32 * 65536 + 24 = 2097176.
struct ModeEvent
{
    int width, height, bits;
    bool operator==(const ModeEvent&) const = default;
};

// Keeps the display mode events in the order they come. The fixture makes it after the server and
// deletes it before the server goes.
class ModeRecorder : public CComponent
{
public:
    ModeRecorder() { Subscribe(EVENT_DISPLAY_MODE, PRIORITY_LAST); }
    void OnEvent(int id, int a, int b, int c) override { events.push_back({a, b, c}); }
    std::vector<ModeEvent> events;
};

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The box answers and the log sink go in before the server and the device exist, so that
        // nothing said during their creation gets past them.
        SetMessageBoxResponder(&m_answers);
        GetLog()->SetPrimarySink(&m_sink);
        CreateServer();
        m_recorder = std::make_unique<ModeRecorder>();
        m_device = GetDevice();
    }
    void TearDown() override
    {
        // The device goes first, while the recorder, the server and the mode table are still there
        // for it. Some tests have destroyed it already, so this call must also work without a
        // device.
        DestroyDevice();
        m_recorder.reset();
        DestroyServer();
        // The table, the sink and the answers are members of the fixture; the globals must let go
        // of them before they are destroyed.
        SetDisplayModes(nullptr);
        GetLog()->SetPrimarySink(nullptr);
        SetMessageBoxResponder(nullptr);
    }
    // Puts the fixture's table in place of the display's modes. A test that does not call it
    // leaves m_table unused, and its requests are then not recorded there.
    void UseTable(std::vector<DisplayMode> modes)
    {
        m_table.modes = std::move(modes);
        SetDisplayModes(&m_table);
    }
    SDL_Window* Sdl() const { return m_device->GetWindow()->GetHandle()->Sdl(); }

    // Questions are answered with yes unless a test changes the answer, so a refused mode leads to
    // a window by default.
    support::BoxAnswers m_answers{true};
    support::LogCapture m_sink;
    TableDisplayModes m_table;
    std::unique_ptr<ModeRecorder> m_recorder;
    COpenGLDevice* m_device = nullptr;
};

GLint Integer(GLenum name)
{
    // glGetIntegerv leaves the value alone when it fails, so a bad query shows up as -1.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}
} // namespace

TEST_F(DeviceTest, GoesFullScreenAt1024x768WithoutAQuestionAndSetsTheDefaultState)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    EXPECT_TRUE(m_answers.questions.empty());
    EXPECT_TRUE(m_device->fullscreen);
    EXPECT_TRUE(m_device->ready);
    EXPECT_EQ(m_device->width, 1024);
    EXPECT_EQ(m_device->height, 768);
    EXPECT_EQ(m_device->GetWindow()->GetClassName(), "COpenGLDevice_class");
    EXPECT_STREQ(SDL_GetWindowTitle(Sdl()), "COpenGLDevice");
    EXPECT_TRUE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(m_device->GetWindow()->GetHandle()->IsVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(m_recorder->events, (std::vector<ModeEvent>{{1024, 768, 32 * 65536 + 24}}));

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
    // The driver may give a deeper buffer than the 24 bits asked for.
    EXPECT_GE(Integer(GL_DEPTH_BITS), 24);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_device->SwapFrame();
    // OpenGL keeps an error until it is read, so this also catches one left over from the device's
    // creation.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Destroyed inside the test so that its effects can be checked: the mode is given back and the
    // cursor is shown again.
    DestroyDevice();
    m_device = nullptr;
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(DeviceTest, TheCapabilityFlagsFollowWhatTheDriverLists)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    // With an empty list the flags and HasExtension could agree on false throughout and the
    // comparison below would prove nothing.
    ASSERT_FALSE(m_device->glExtensions.empty());
    EXPECT_FALSE(m_device->wglExtensions.empty());
    const struct
    {
        bool flag;
        const char* extension;
    } cases[] = {
        {m_device->hasClipVolumeHint, "GL_EXT_clip_volume_hint"},
        {m_device->hasTextureEnvAdd, "GL_EXT_texture_env_add"},
        {m_device->hasTextureEnvCombine, "GL_EXT_texture_env_combine"},
        {m_device->hasTextureEnvCombine4, "GL_NV_texture_env_combine4"},
        {m_device->hasMultitexture, "GL_ARB_multitexture"},
        {m_device->hasRegisterCombiners, "GL_NV_register_combiners"},
        {m_device->hasCompiledVertexArray, "GL_EXT_compiled_vertex_array"},
        {m_device->hasTextureEnvDot3, "GL_EXT_texture_env_dot3"},
        {m_device->hasTextureCompression, "GL_ARB_texture_compression"},
    };
    for (const auto& capability : cases)
    {
        EXPECT_EQ(capability.flag, m_device->HasExtension(capability.extension)) << capability.extension;
    }
    EXPECT_FALSE(m_device->hasRenderTexture);
    // The flag needs both extensions, as the fence is what tells when the driver has finished with
    // the vertex memory.
    EXPECT_EQ(m_device->hasVertexArrayRange,
              m_device->HasExtension("GL_NV_vertex_array_range") && m_device->HasExtension("GL_NV_fence"));
    // 8 lights and a texture size of 64 are the least that OpenGL itself allows, so any driver
    // must reach them.
    EXPECT_GE(m_device->maxLights, 8);
    EXPECT_GE(m_device->maxTextureSize, 64);
    ASSERT_TRUE(m_device->hasMultitexture);
    EXPECT_GE(m_device->maxTextureUnits, 2);
    EXPECT_NE(glext::glActiveTextureARB, nullptr);
    // The function counts as present when both blend extensions are listed; with just one of them
    // the pointer must stay null.
    EXPECT_EQ(glext::glBlendEquation != nullptr, m_device->HasExtension("GL_EXT_blend_minmax") &&
                                                     m_device->HasExtension("GL_EXT_blend_subtract"));
}

TEST_F(DeviceTest, ASecondCreationReusesTheWindow)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    COpenGLWindow* first = m_device->GetWindow();
    const uint32_t id = first->GetHandle()->Id();
    // The same window object and the same SDL window must survive the second call, yet the mode is
    // announced again, which makes two events.
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    EXPECT_EQ(m_device->GetWindow(), first);
    EXPECT_EQ(m_device->GetWindow()->GetHandle()->Id(), id);
    EXPECT_TRUE(m_device->ready);
    EXPECT_EQ(m_recorder->events.size(), 2u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(DeviceTest, TheRefreshRateIsTheTablesOneUpTo85Hz)
{
    const struct
    {
        std::vector<int> rates;
        // 0 means that no rate is asked for. In the first case the highest rate, 100, is over the
        // limit of 85, and the device does not fall back to 75 but leaves the choice open.
        int requested;
    } cases[] = {{{60, 75, 100}, 0}, {{60, 85}, 85}, {{75, 60}, 75}, {{0}, 0}};
    for (const auto& screen : cases)
    {
        // Neither of these may affect the result: one has another size, the other has 16 colour
        // bits. With the rates below folded into one entry, the device's list has three.
        std::vector<DisplayMode> modes = {{800, 600, 32, 120}, {1024, 768, 16, 70}};
        for (int rate : screen.rates)
        {
            modes.push_back({1024, 768, 32, rate});
        }
        UseTable(modes);
        m_device->EnumerateModes();
        ASSERT_EQ(m_device->modes.size(), 3u);
        // The requests of the previous case are dropped, so that requests[0] is the first one of
        // this creation.
        m_table.requests.clear();
        ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
        ASSERT_FALSE(m_table.requests.empty());
        EXPECT_EQ(m_table.requests[0].refreshRate, screen.requested);
        EXPECT_EQ(m_device->refreshRate, uint32_t(screen.requested));
        DestroyDevice();
        m_device = GetDevice();
    }
}

TEST_F(DeviceTest, TheModeTableKeepsOneEntryPerSizeAndColourBitsWithItsHighestRate)
{
    UseTable({{1024, 768, 32, 60},
              {1024, 768, 32, 100},
              {1024, 768, 32, 75},
              {1024, 768, 16, 60},
              {640, 480, 32, 0}});
    m_device->EnumerateModes();
    ASSERT_EQ(m_device->modes.size(), 3u);
    // The highest rate wins though it stands between two lower ones in the table. The 16-bit entry
    // comes second, so entries keep the order in which their size and colour bits first appeared.
    EXPECT_EQ(m_device->modes[0].refreshRate, 100u);
    EXPECT_EQ(m_device->modes[1].colorBits, 16u);
    EXPECT_TRUE(m_device->modesEnumerated);

    // 300 different widths, 320 to 619, must all be kept. The count also shows that a new listing
    // replaces the three entries of the earlier one instead of adding to them.
    std::vector<DisplayMode> many;
    for (int i = 0; i < 300; ++i)
    {
        many.push_back({320 + i, 200, 32, 60});
    }
    UseTable(many);
    m_device->EnumerateModes();
    EXPECT_EQ(m_device->modes.size(), 300u);
}

TEST_F(DeviceTest, ARateTheScreenRefusesIsDroppedWithoutAQuestion)
{
    UseTable({{1024, 768, 32, 60}, {1024, 768, 32, 85}});
    m_table.refuseRates = true;
    // Nothing has listed the modes here, so the creation must do it itself to find the 85. That
    // rate is refused, the same mode is asked for again with rate 0, and the device then reports
    // 0.
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    ASSERT_EQ(m_table.requests.size(), 2u);
    EXPECT_EQ(m_table.requests[0].refreshRate, 85);
    EXPECT_EQ(m_table.requests[1].refreshRate, 0);
    EXPECT_TRUE(m_device->fullscreen);
    EXPECT_EQ(m_device->refreshRate, 0u);
    EXPECT_TRUE(m_answers.questions.empty());
}

TEST_F(DeviceTest, ARefusedModeAsksAndNoMeansNoDevice)
{
    // The table lacks 1024x768, so the request is refused and the question comes up. After a no
    // there is neither a window nor a mode event.
    UseTable({{800, 600, 32, 60}});
    m_answers.answer = false;
    EXPECT_FALSE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    EXPECT_EQ(m_answers.questions, std::vector<std::string>{QUESTION});
    EXPECT_EQ(m_device->GetWindow(), nullptr);
    EXPECT_FALSE(m_device->ready);
    EXPECT_TRUE(m_recorder->events.empty());
}

TEST_F(DeviceTest, ARefusedModeAsksAndYesGivesAWindowOfThatSize)
{
    UseTable({{800, 600, 32, 60}});
    // A window takes the desktop's colour depth, not the 32 bits asked for, so the event carries
    // 24 * 65536 + 24 = 1572888.
    m_table.desktopColorBits = 24;
    m_table.screenWidth = 1280;
    m_table.screenHeight = 1024;
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 640, 480, 32, 24, nullptr));
    EXPECT_EQ(m_answers.questions, std::vector<std::string>{QUESTION});
    EXPECT_FALSE(m_device->fullscreen);
    EXPECT_TRUE(m_device->ready);
    EXPECT_EQ(m_device->width, 640);
    EXPECT_EQ(m_device->height, 480);
    EXPECT_EQ(m_device->colorBits, 24u);
    EXPECT_EQ(m_recorder->events, (std::vector<ModeEvent>{{640, 480, 24 * 65536 + 24}}));
    EXPECT_FALSE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_BORDERLESS);
    int x = 0, y = 0, w = 0, h = 0;
    m_device->GetWindow()->GetHandle()->Position(x, y);
    m_device->GetWindow()->GetHandle()->OuterSize(w, h);
    // The window is centred by its outer size, frame included, on the table's screen: an outer
    // width of 660 would give x = (1280 - 660) / 2 = 310.
    EXPECT_EQ(x, (1280 - w) / 2);
    EXPECT_EQ(y, (1024 - h) / 2);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(DeviceTest, DeactivationMinimisesGivesTheModeUpAndAnnouncesTheUnchangedSize)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    m_recorder->events.clear();
    GetServer()->SetActive(false);
    EXPECT_TRUE(m_device->GetWindow()->GetHandle()->IsMinimised());
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_EQ(m_recorder->events, (std::vector<ModeEvent>{{1024, 768, 32 * 65536 + 24}}));

    // The mode is asked for again at once, but the window is still to be restored, so
    // restorePending stays set until the window's own event arrives. The second recorded event
    // comes from this activation.
    GetServer()->SetActive(true);
    ASSERT_NE(CurrentFullscreenMode(), nullptr);
    EXPECT_TRUE(m_device->restorePending);
    EXPECT_EQ(m_recorder->events.size(), 2u);

    // The restored event is built by hand and given straight to the window, so the test need not
    // wait for a window manager.
    SDL_Event sdlRestored{};
    sdlRestored.type = SDL_WINDOWEVENT;
    sdlRestored.window.event = SDL_WINDOWEVENT_RESTORED;
    sdlRestored.window.windowID = m_device->GetWindow()->GetHandle()->Id();
    const platform::Event restored = platform::TranslateEvent(sdlRestored);
    m_device->GetWindow()->WindowProc(restored);
    EXPECT_FALSE(m_device->restorePending);
    EXPECT_TRUE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
}

// A window sits beside the desktop's others: it is neither kept above them nor minimised when it is left.
TEST_F(DeviceTest, DeactivatingAWindowedDeviceLeavesItAnOrdinaryWindowAndAnnouncesTheUnchangedSize)
{
    // With an empty table the request is refused, and the default yes turns it into a window.
    UseTable({});
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 320, 240, 32, 24, nullptr));
    ASSERT_FALSE(m_device->fullscreen);
    EXPECT_FALSE(m_device->GetWindow()->GetHandle()->Style() & WINDOW_TOPMOST);
    EXPECT_FALSE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_ALWAYS_ON_TOP);
    m_recorder->events.clear();
    GetServer()->SetActive(false);
    EXPECT_FALSE(m_device->GetWindow()->GetHandle()->IsMinimised());
    EXPECT_EQ(m_recorder->events, (std::vector<ModeEvent>{{320, 240, 32 * 65536 + 24}}));
}

TEST_F(DeviceTest, AModeThatCannotBeRestoredWarnsAndChangesNothing)
{
    UseTable({{1024, 768, 32, 60}});
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    GetServer()->SetActive(false);
    // The mode was given up on deactivation; with the table now empty, the request on return must
    // fail.
    m_table.modes.clear();
    m_recorder->events.clear();
    GetServer()->SetActive(true);
    // The sink has been collecting since SetUp, so this also demands that the creation and the
    // deactivation logged nothing.
    EXPECT_THAT(m_sink.texts, testing::ElementsAre(support::SaysFirst(
                                  "COpenGLDevice::OnActiveChange(): Can't restore window!")));
    EXPECT_TRUE(m_recorder->events.empty());
    EXPECT_FALSE(m_device->restorePending);
}

TEST_F(DeviceTest, ASizeEventWithoutAPendingRestoreChangesNothing)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    // The changed style serves as a marker: had the event below been taken for the end of a
    // restore, the device would have set its own style again.
    m_device->GetWindow()->GetHandle()->SetStyle(WINDOW_OVERLAPPED);
    SDL_Event sdlRestored{};
    sdlRestored.type = SDL_WINDOWEVENT;
    sdlRestored.window.event = SDL_WINDOWEVENT_RESTORED;
    const platform::Event restored = platform::TranslateEvent(sdlRestored);
    EXPECT_EQ(m_device->GetWindow()->WindowProc(restored), 0);
    EXPECT_EQ(m_device->GetWindow()->GetHandle()->Style(), unsigned(WINDOW_OVERLAPPED));
}

TEST_F(DeviceTest, ClosingTheWindowEndsTheMainLoop)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    // Ends the loop after 500 frames if the close event does not, so that a failure shows as a
    // failed check and not as a hang.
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
    // Pushed into SDL's queue with the window's id, so the event takes the normal way through the
    // main loop's dispatching.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = m_device->GetWindow()->GetHandle()->Id();
    SDL_PushEvent(&close);
    // Should the shared test display take the focus away, the idle loop waits for one more event.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    GetServer()->Run(85.0f);
    // Fewer than 500 frames means that the close event ended the loop, not the watchdog.
    EXPECT_LT(watchdog.frames, 500);
    EXPECT_NE(m_device->GetWindow()->GetHandle(), nullptr) << "the device destroys its window itself";
    // The watchdog lives on this test's stack while the server lives until TearDown, so the server
    // must let go of it here.
    GetServer()->RemoveTask(&watchdog);
}

TEST_F(DeviceTest, TheHookSeesThePixelFormatRequest)
{
    // A static can be written from a lambda that captures nothing.
    static PixelFormat seen;
    m_device->stencilBits = 0;
    ASSERT_TRUE(
        m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, [](PixelFormat& request) { seen = request; }));
    EXPECT_EQ(seen.colorBits, 32);
    EXPECT_EQ(seen.depthBits, 24);
    EXPECT_EQ(seen.stencilBits, 0);
    EXPECT_TRUE(seen.doubleBuffer);
}

// The hook's change is made: this one asks for what no driver has.
TEST_F(DeviceTest, APixelFormatNoDriverHasFailsWithoutLeavingTheModeSet)
{
    EXPECT_FALSE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24,
                                            [](PixelFormat& request) { request.depthBits = 99; }));
    EXPECT_FALSE(m_device->ready);
    // The failure comes from the pixel format, not from the mode: the mode must be given back, and
    // the question about windowed mode is not asked.
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_TRUE(m_recorder->events.empty());
    EXPECT_TRUE(m_answers.questions.empty());
    DestroyDevice();
    m_device = nullptr;
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

namespace
{
// Dispatches the window system's events until the condition holds; false after three seconds.
template <typename Condition> bool PumpUntil(Condition done)
{
    for (int i = 0; i < 300; ++i)
    {
        // The queue is emptied before the condition is asked, so events that are already waiting
        // count in the first round.
        while (DispatchPendingEvent())
        {
        }
        if (done())
            return true;
        SDL_Delay(10);
    }
    return false;
}

// Left, top, width and height of the picture. The device's width and height are those of this
// area; the whole client area is in clientWidth and clientHeight.
std::vector<int> Area(const COpenGLDevice& device)
{
    return {device.areaLeft, device.areaTop, device.width, device.height};
}

std::vector<int> Viewport()
{
    // Values that no viewport has, so a failed query cannot pass for a real answer.
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}
} // namespace

// The screen's table holds no mode at all: any request would be refused and asked about.
TEST_F(DeviceTest, TheDesktopsFullScreenSetsNoModeAsksNothingAndCentresA4By3Area)
{
    UseTable({});
    m_table.screenWidth = 1280;
    m_table.screenHeight = 1024;
    m_device->aspectWidth = 4;
    m_device->aspectHeight = 3;
    ASSERT_TRUE(m_device->CreateDesktopFullscreen(nullptr, 24, nullptr));
    EXPECT_TRUE(m_table.requests.empty());
    EXPECT_TRUE(m_answers.questions.empty());
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_FALSE(m_device->fullscreen);
    EXPECT_TRUE(m_device->desktopFullscreen);
    // SDL's desktop flag contains the plain full-screen bit, so the whole mask is compared;
    // testing for any bit would also accept a switched mode.
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    // The full width of 1280 needs a height of 1280 * 3 / 4 = 960, which leaves (1024 - 960) / 2 =
    // 32 above and below.
    EXPECT_EQ(Area(*m_device), (std::vector<int>{0, 32, 1280, 960}));
    EXPECT_EQ(Viewport(), (std::vector<int>{0, 32, 1280, 960}));
    ASSERT_FALSE(m_recorder->events.empty());
    EXPECT_EQ(m_recorder->events.back().width, 1280);
    EXPECT_EQ(m_recorder->events.back().height, 960);
}

// Sizes are set as a user's drag sets them: on the window, reaching the device through its size events.
TEST_F(DeviceTest, AResizedWindowKeepsItsPictureInTheCentred4By3Area)
{
    m_device->aspectWidth = 4;
    m_device->aspectHeight = 3;
    ASSERT_TRUE(m_device->CreateWindowed(nullptr, 1024, 768, 24, WINDOW_RESIZABLE, nullptr));
    struct Case
    {
        int width, height;
        std::vector<int> area, viewport; // the viewport's origin is its bottom-left corner
    };
    // Wide windows get bars at the sides: 1080 * 4 / 3 = 1440 and (1920 - 1440) / 2 = 240. Tall
    // ones get them above and below: 640 * 3 / 4 = 480 and (700 - 480) / 2 = 110. As the bars are
    // equal, area and viewport have the same numbers though they count from opposite edges.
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
        // The new size comes back as an event some time after the call, so the checks wait until
        // the device has taken it over.
        ASSERT_TRUE(
            PumpUntil([&] { return m_device->clientWidth == c.width && m_device->clientHeight == c.height; }))
            << c.width << "x" << c.height << ": the device still has " << m_device->clientWidth << "x"
            << m_device->clientHeight;
        EXPECT_EQ(Area(*m_device), c.area) << c.width << "x" << c.height;
        EXPECT_EQ(Viewport(), c.viewport) << c.width << "x" << c.height;
        ASSERT_FALSE(m_recorder->events.empty());
        EXPECT_EQ(m_recorder->events.back().width, c.area[2]);
        EXPECT_EQ(m_recorder->events.back().height, c.area[3]);
    }
}

TEST_F(DeviceTest, AWindowThatCannotBeResizedKeepsItsArea)
{
    ASSERT_TRUE(m_device->CreateWindowed(nullptr, 320, 240, 24, 0, nullptr));
    m_recorder->events.clear();
    // Called directly, as a size event would do it; without WINDOW_RESIZABLE the device must
    // ignore the size and announce nothing.
    m_device->OnClientResized(640, 480);
    EXPECT_EQ(Area(*m_device), (std::vector<int>{0, 0, 320, 240}));
    EXPECT_TRUE(m_recorder->events.empty());
}

// When another program changes the screen's size, the window manager gives the full-screen window the
// new one: the picture fits it, and coming back to the show asks for the show's own mode again.
TEST_F(DeviceTest, ASwitchedFullScreenFitsTheSizeItIsGivenAndAsksForItsModeOnReturn)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    m_recorder->events.clear();
    m_device->OnClientResized(800, 600);
    EXPECT_EQ(Area(*m_device), (std::vector<int>{0, 0, 800, 600}));
    EXPECT_EQ(Viewport(), (std::vector<int>{0, 0, 800, 600}));
    EXPECT_EQ(m_recorder->events, (std::vector<ModeEvent>{{800, 600, 32 * 65536 + 24}}));

    GetServer()->SetActive(false);
    GetServer()->SetActive(true);
    ASSERT_NE(CurrentFullscreenMode(), nullptr);
    // The given 800x600 changes the area but not the remembered request, so the return asks for
    // 1024x768 again.
    EXPECT_EQ(CurrentFullscreenMode()->width, 1024);
    EXPECT_EQ(CurrentFullscreenMode()->height, 768);
}

TEST_F(DeviceTest, FullScreenTogglesWithAResizableWindowOfTheLastWindowSize)
{
    ASSERT_TRUE(m_device->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
    // The size the toggle gives to a window; it is set here because this device has started in
    // full screen.
    m_device->windowWidth = 640;
    m_device->windowHeight = 480;
    m_device->ToggleDesktopFullscreen();
    EXPECT_FALSE(m_device->fullscreen);
    EXPECT_EQ(CurrentFullscreenMode(), nullptr) << "the desktop's mode is back";
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_RESIZABLE),
              Uint32(SDL_WINDOW_RESIZABLE));
    EXPECT_EQ(Area(*m_device), (std::vector<int>{0, 0, 640, 480}));

    m_device->ToggleDesktopFullscreen();
    EXPECT_TRUE(m_device->desktopFullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    int screenWidth = 0, screenHeight = 0;
    // The screen's size is read at run time, since no table is in use. No aspect is set either,
    // and the area is expected to fill the whole screen.
    ScreenSize(screenWidth, screenHeight);
    EXPECT_EQ(Area(*m_device), (std::vector<int>{0, 0, screenWidth, screenHeight}));

    m_device->ToggleDesktopFullscreen();
    EXPECT_FALSE(m_device->desktopFullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN, 0u);
    // The window comes back with 640x480, so going to full screen must not have overwritten the
    // stored window size with the screen's.
    EXPECT_EQ(Area(*m_device), (std::vector<int>{0, 0, 640, 480}));
    EXPECT_TRUE(m_answers.questions.empty());
}

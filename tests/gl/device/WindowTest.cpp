/*
 * Drives CWindow with made-up SDL events and checks which handlers run and with what values.
 * Events normally go through SDL's queue, from which DispatchPendingEvent hands them to the window
 * whose id they carry; the typing test skips the queue and gives the translated event to
 * WindowProc itself. Other tests cover the life of a window: a title is in use from Create until
 * Destroy or a close request, and can then be used again.
 */
#include "core/Window.h"
#include "platform/display/DisplayModes.h"
#include "platform/events/RawEvents.h"
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <string>
#include <vector>

namespace
{
// Writes each handler call down as text, so a whole sequence can be compared at once. The
// overrides do not call the base, so CWindow's own handling of these events does not run here.
class RecordingWindow : public CWindow
{
public:
    void OnActivate(bool active) override { calls.push_back(active ? "activate" : "deactivate"); }
    void OnSize(unsigned state, int width, int height) override
    {
        calls.push_back("size " + std::to_string(state) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
    }
    void OnChar(unsigned code) override { calls.push_back("char " + std::to_string(code)); }
    void OnKeyDown(unsigned key) override { calls.push_back("key " + std::to_string(key)); }
    void OnLButtonDown() override { calls.push_back("left down"); }
    void OnRButtonUp() override { calls.push_back("right up"); }
    void OnMove(int x, int y) override
    {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> calls;
};

// The window must have been created, since its handle supplies the id. The two data values are the
// width and height for a size event, and x and y for a move.
SDL_Event WindowEvent(const CWindow& window, Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window.GetHandle()->Id();
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

void PumpAll()
{
    // The work is done in the condition: each call takes one event, and false means none is left.
    while (platform::DispatchPendingEvent())
    {
    }
}
} // namespace

TEST(Window, CreateNeedsATitleAndOneWindowAClass)
{
    CWindow empty;
    EXPECT_EQ(empty.Create(nullptr, "", 100, 100, platform::WINDOW_POPUP, false), 0);
    EXPECT_EQ(empty.Create(nullptr, nullptr, 100, 100, platform::WINDOW_POPUP, false), 0);

    CWindow first, second;
    ASSERT_EQ(first.Create(nullptr, "Twice", 100, 80, platform::WINDOW_POPUP, true), 1);
    EXPECT_EQ(first.GetClassName(), "Twice_class");
    platform::DisplayWindow* handle = first.GetHandle();
    // A second Create on a live window is refused and must leave the existing handle alone.
    EXPECT_EQ(first.Create(nullptr, "Other", 100, 80, platform::WINDOW_POPUP, true), 0);
    EXPECT_EQ(first.GetHandle(), handle);
    // The class name is built from the title, so another object cannot use "Twice" until the first
    // is destroyed.
    EXPECT_EQ(second.Create(nullptr, "Twice", 100, 80, platform::WINDOW_POPUP, true), 0);
    first.Destroy();
    EXPECT_EQ(second.Create(nullptr, "Twice", 100, 80, platform::WINDOW_POPUP, true), 1);
    second.Destroy();
}

TEST(Window, ItsEventsReachTheirHandlersThroughTheEventQueue)
{
    RecordingWindow window, other;
    // Hidden, so that the X server gives it no focus events of its own.
    ASSERT_EQ(window.Create(nullptr, "Routed", 200, 100, platform::WINDOW_POPUP, false), 1);
    ASSERT_EQ(other.Create(nullptr, "Bystander", 50, 50, platform::WINDOW_POPUP, false), 1);
    // Creating the windows can queue events of its own; they are handled and forgotten here so
    // that only the pushed ones are compared.
    PumpAll();
    window.calls.clear();
    other.calls.clear();

    SDL_Event events[] = {WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED),
                          WindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100),
                          WindowEvent(window, SDL_WINDOWEVENT_MINIMIZED),
                          WindowEvent(window, SDL_WINDOWEVENT_MOVED, 5, 6),
                          WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST),
                          {},
                          {},
                          {}};
    events[5].type = SDL_KEYDOWN;
    events[5].key.windowID = window.GetHandle()->Id();
    events[5].key.keysym.sym = SDLK_ESCAPE;
    events[6].type = SDL_MOUSEBUTTONDOWN;
    events[6].button.windowID = window.GetHandle()->Id();
    events[6].button.button = SDL_BUTTON_LEFT;
    events[7].type = SDL_MOUSEBUTTONUP;
    events[7].button.windowID = window.GetHandle()->Id();
    events[7].button.button = SDL_BUTTON_RIGHT;
    for (SDL_Event& event : events)
    {
        // SDL copies the event into its queue, so the array need not outlive the push.
        SDL_PushEvent(&event);
    }
    PumpAll();
    // One call for each event, in the order pushed. The minimise event carries no size, hence
    // "size 1 0x0", and 27 is the value of SDLK_ESCAPE.
    const std::vector<std::string> expected = {"activate",   "size 0 200x100", "size 1 0x0", "move 5,6",
                                               "deactivate", "key 27",         "left down",  "right up"};
    EXPECT_EQ(window.calls, expected);
    EXPECT_TRUE(other.calls.empty());
}

TEST(Window, TypedTextArrivesOneCharacterCodeAtATime)
{
    RecordingWindow window;
    ASSERT_EQ(window.Create(nullptr, "Typing", 100, 100, platform::WINDOW_POPUP, false), 1);
    // SDL sends UTF-8 and the handler gets the code point: C3 A9 gives (3 << 6) + 41 = 233, and
    // the three bytes of the euro sign give 0x20AC = 8364. A lead byte with nothing after it
    // arrives as 0.
    const std::pair<const char*, std::string> cases[] = {
        {"a", "char 97"}, {"\xC3\xA9", "char 233"}, {"\xE2\x82\xAC", "char 8364"}, {"\xC3", "char 0"}};
    for (const auto& [text, call] : cases)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window.GetHandle()->Id();
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        window.calls.clear();
        window.WindowProc(platform::TranslateEvent(event));
        EXPECT_EQ(window.calls, std::vector<std::string>{call}) << text;
    }
}

TEST(Window, ACloseRequestDestroysTheWindowInTheBase)
{
    // A plain CWindow, so the close is handled by the base class with no override involved.
    CWindow window;
    ASSERT_EQ(window.Create(nullptr, "Closing", 100, 100, platform::WINDOW_OVERLAPPED, true), 1);
    SDL_Event close = WindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    PumpAll();
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_TRUE(window.GetClassName().empty());
    // Destroying a window that is already closed must do no harm, and the title must be free for
    // the next Create.
    window.Destroy();
    EXPECT_EQ(window.Create(nullptr, "Closing", 100, 100, platform::WINDOW_OVERLAPPED, false), 1);
    window.Destroy();
}

TEST(Window, CentringPutsTheOuterWindowInTheMiddleOfTheScreen)
{
    CWindow window;
    // The odd size brings in rounding: an outer width of 301 on a screen 1280 wide gives (1280 -
    // 301) / 2 = 489, the half pixel dropped.
    ASSERT_EQ(window.Create(nullptr, "Centred", 301, 201, platform::WINDOW_POPUP, true), 1);
    window.CenterOnScreen();
    int x = 0, y = 0, w = 0, h = 0, screenW = 0, screenH = 0;
    platform::ScreenSize(screenW, screenH);
    window.GetHandle()->Position(x, y);
    // The outer size counts here, as any frame is part of what gets centred.
    window.GetHandle()->OuterSize(w, h);
    EXPECT_EQ(x, (screenW - w) / 2);
    EXPECT_EQ(y, (screenH - h) / 2);
    EXPECT_FALSE(window.GetHandle()->Style() & platform::WINDOW_TOPMOST);
    window.SetClientSize(120, 90);
    window.GetHandle()->ClientSize(w, h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 90);
    window.Destroy();
}

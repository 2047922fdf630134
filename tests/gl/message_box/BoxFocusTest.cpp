// The message box's keyboard helper on the X server of the tests, against windows of another client:
// windows made and destroyed while the helper looks must not end the program, and the box's window
// still gets the focus among them. The server is shared with tests running beside this one, whose
// windows may take the focus again at any time, so the box's own focus-in event is the proof.
#include "platform/message_box/BoxFocus.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

class OtherClient
{
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    bool Connected() const { return m_screen != nullptr; }

    xcb_window_t MapWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, 64, 48, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, window);
        return window;
    }

    // A mapped top-level window as SDL's box is: the caption as its name, the dialog window type. It
    // reports when it gets the focus.
    xcb_window_t MapDialog(const std::string& caption)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, 64, 48, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(caption.size()), caption.data());
        const xcb_atom_t dialog = Atom("_NET_WM_WINDOW_TYPE_DIALOG");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dialog);
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    void Destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
    }

    // Whether the window has been given the focus since the last call (its focus-in events read).
    bool GotFocus(xcb_window_t window)
    {
        bool got = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        {
            if ((event->response_type & 0x7f) == XCB_FOCUS_IN &&
                reinterpret_cast<xcb_focus_in_event_t*>(event)->event == window)
                got = true;
            std::free(event);
        }
        return got;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
};

// A window made, shown and destroyed at once, over and over for this long.
void ChurnWindows(OtherClient& other, std::chrono::milliseconds duration)
{
    for (const Clock::time_point end = Clock::now() + duration; Clock::now() < end;)
        other.Destroy(other.MapWindow());
}
} // namespace

TEST(BoxFocusTest, WindowsVanishingWhileItLooksLeaveTheProgramRunningAndTheBoxGetsTheFocus)
{
    OtherClient other;
    ASSERT_TRUE(other.Connected()) << "no X server";
    const std::string caption = "Box focus test " + std::to_string(::getpid());
    platform::BoxFocus focus(caption.c_str());
    ChurnWindows(other, std::chrono::milliseconds(1500));
    const xcb_window_t box = other.MapDialog(caption);
    bool focused = false;
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(8); Clock::now() < end && !focused;)
    {
        ChurnWindows(other, std::chrono::milliseconds(50));
        focused = other.GotFocus(box);
    }
    EXPECT_TRUE(focused) << "the box never got the focus";
    other.Destroy(box);
}

// The message box's keyboard helper on the X server of the tests, against windows of another client:
// windows made and destroyed while the helper looks must not end the program, and the box's window
// still gets the focus among them.
#include "platform/message_box/BoxFocus.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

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

    // A mapped top-level window as SDL's box is: the caption as its name, the dialog window type.
    xcb_window_t MapDialog(const std::string& caption)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, 64, 48, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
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

    xcb_window_t Focus()
    {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        std::free(reply);
        return focus;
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
    const std::string caption = "Box focus test";
    platform::BoxFocus focus(caption.c_str());
    ChurnWindows(other, std::chrono::milliseconds(1500));
    const xcb_window_t box = other.MapDialog(caption);
    xcb_window_t focused = XCB_WINDOW_NONE;
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(8); Clock::now() < end && focused != box;)
    {
        ChurnWindows(other, std::chrono::milliseconds(50));
        focused = other.Focus();
    }
    EXPECT_EQ(focused, box);
    other.Destroy(box);
}

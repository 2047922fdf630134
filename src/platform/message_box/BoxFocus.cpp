#include "platform/message_box/BoxFocus.h"
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <system_error>
#include <xcb/xcb.h>

namespace platform
{
namespace
{
constexpr auto POLL = std::chrono::milliseconds(20);
constexpr int POLLS = 500; // ten seconds: a box that has not appeared by then never will

// The helper asks about other clients' windows, any of which may be destroyed between two questions.
// XCB hands each request's error back with its reply, where Xlib's process-wide handler would end the
// program, so a vanished window is only a window that is not the box.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Take(T* reply, xcb_generic_error_t* error)
{
    std::free(error);
    return Reply<T>(reply, &std::free);
}

xcb_atom_t ExistingAtom(xcb_connection_t* connection, const char* name)
{
    xcb_generic_error_t* error = nullptr;
    const auto cookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
    const auto reply = Take(xcb_intern_atom_reply(connection, cookie, &error), error);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The property's bytes, or null when the window or the property is gone; at most `longs` 32-bit units.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type, uint32_t longs)
{
    xcb_generic_error_t* error = nullptr;
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, longs);
    return Take(xcb_get_property_reply(connection, cookie, &error), error);
}

bool IsDialog(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t type = ExistingAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dialog = ExistingAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    if (type == XCB_ATOM_NONE || dialog == XCB_ATOM_NONE)
        return false;
    const auto value = Property(connection, window, type, XCB_ATOM_ATOM, 1);
    return value && value->format == 32 && xcb_get_property_value_length(value.get()) == 4 &&
           *static_cast<const xcb_atom_t*>(xcb_get_property_value(value.get())) == dialog;
}

// The name as it is stored, whatever its encoding (SDL writes it in UTF-8).
bool HasCaption(xcb_connection_t* connection, xcb_window_t window, const std::string& caption)
{
    const auto longs = static_cast<uint32_t>(caption.size() / 4 + 1);
    const auto name = Property(connection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, longs);
    if (!name || name->format != 8 || name->bytes_after != 0)
        return false;
    const auto length = static_cast<size_t>(xcb_get_property_value_length(name.get()));
    return length == caption.size() &&
           std::memcmp(xcb_get_property_value(name.get()), caption.data(), length) == 0;
}

bool IsShown(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_generic_error_t* error = nullptr;
    const auto cookie = xcb_get_window_attributes(connection, window);
    const auto attributes = Take(xcb_get_window_attributes_reply(connection, cookie, &error), error);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks for the focus and waits for the answer: false when the window went away or out of view first.
bool GiveFocus(xcb_connection_t* connection, xcb_window_t window)
{
    const auto cookie =
        xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

// The top-level windows of the screen now.
std::set<uint32_t> TopLevel(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_generic_error_t* error = nullptr;
    const auto tree = Take(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), &error), error);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::set<uint32_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// SDL shows its box in a child process that it forks from the asking thread while the helper looks.
// A child gets only the forking thread, and a lock the helper held at that moment stays held there for
// good: inside the memory allocator (the address-checked build's is not fork-safe) the box's process
// would hang before it drew anything. The helper asks only while it holds this lock, and a fork waits
// for it, so the helper is never caught halfway.
std::mutex g_asking;

void HoldAskingAcrossForks()
{
    static const bool registered =
        pthread_atfork([] { g_asking.lock(); }, [] { g_asking.unlock(); }, [] { g_asking.unlock(); }) == 0;
    (void)registered;
}

xcb_window_t RootOf(xcb_connection_t* connection, int screen)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}
} // namespace

BoxFocus::BoxFocus(const char* caption) : m_caption(caption != nullptr ? caption : "")
{
    HoldAskingAcrossForks();
    int screen = 0;
    m_connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(m_connection) != 0)
        return;
    m_root = RootOf(m_connection, screen);
    if (m_root == XCB_WINDOW_NONE)
        return;
    // Taken here, not on the helper: the box may already stand when the helper first runs.
    m_before = TopLevel(m_connection, m_root);
    // Returns once the helper runs: a thread still being set up may hold locks of its own, which no
    // fork can wait for.
    std::promise<void> running;
    std::future<void> started = running.get_future();
    try
    {
        m_helper = std::thread(
            [this, &running]
            {
                running.set_value();
                Run();
            });
    }
    catch (const std::system_error&)
    {
        return; // no thread to be had (a process at its limit): the box stands without the helper
    }
    started.wait();
}

BoxFocus::~BoxFocus()
{
    m_closed = true;
    if (m_helper.joinable())
        m_helper.join();
    xcb_disconnect(m_connection);
}

// Only a window that was not there before the box was asked for, so that no other program's box of the
// same caption is taken.
void BoxFocus::Run()
{
    for (int poll = 0; poll < POLLS && !m_closed; ++poll)
    {
        if (FocusNewBox())
            return;
        std::this_thread::sleep_for(POLL);
    }
}

bool BoxFocus::FocusNewBox()
{
    const std::lock_guard<std::mutex> asking(g_asking);
    for (uint32_t window : TopLevel(m_connection, m_root))
        if (!m_before.count(window) && HasCaption(m_connection, window, m_caption) &&
            IsDialog(m_connection, window) && IsShown(m_connection, window) &&
            GiveFocus(m_connection, window))
            return true;
    return false;
}
} // namespace platform

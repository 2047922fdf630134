#include "platform/message_box/BoxFocus.h"
#include <chrono>
#include <cstring>
#include <set>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform
{
namespace
{
constexpr auto POLL = std::chrono::milliseconds(20);
constexpr int POLLS = 500; // ten seconds: a box that has not appeared by then never will

bool IsDialog(Display* display, Window window)
{
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", True);
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", True);
    if (type == None || dialog == None)
        return false;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    const bool found = XGetWindowProperty(display, window, type, 0, 1, False, XA_ATOM, &actual, &format,
                                          &count, &after, &value) == Success &&
                       value != nullptr && count == 1 && *reinterpret_cast<Atom*>(value) == dialog;
    if (value != nullptr)
        XFree(value);
    return found;
}

// The name as it is stored, whatever its encoding (SDL writes it in UTF-8, which XFetchName refuses).
bool HasCaption(Display* display, Window window, const std::string& caption)
{
    XTextProperty name = {};
    const bool same = XGetWMName(display, window, &name) != 0 && name.value != nullptr &&
                      std::string(reinterpret_cast<const char*>(name.value), name.nitems) == caption;
    if (name.value != nullptr)
        XFree(name.value);
    return same;
}

bool IsShown(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The top-level windows of the screen now.
std::set<Window> TopLevel(Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::set<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
        windows.insert(children, children + count);
    if (children != nullptr)
        XFree(children);
    return windows;
}
} // namespace

// The connection is made here, before SDL makes its own for the box: two threads opening displays at
// once can deadlock inside Xlib.
BoxFocus::BoxFocus(const char* caption) : m_caption(caption != nullptr ? caption : "")
{
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr)
        return;
    // Taken here, not on the helper: the box may already stand when the helper first runs.
    m_before = TopLevel(m_display);
    m_helper = std::thread([this] { Run(); });
}

BoxFocus::~BoxFocus()
{
    m_closed = true;
    if (m_helper.joinable())
        m_helper.join();
    if (m_display != nullptr)
        XCloseDisplay(m_display);
}

// Only a window that was not there before the box was asked for, so that no other program's box of the
// same caption is taken.
void BoxFocus::Run()
{
    Display* display = m_display;
    for (int poll = 0; poll < POLLS && !m_closed; ++poll)
    {
        bool focused = false;
        for (Window window : TopLevel(display))
            if (!m_before.count(window) && HasCaption(display, window, m_caption) &&
                IsDialog(display, window) && IsShown(display, window))
            {
                XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
                XFlush(display);
                focused = true;
                break;
            }
        if (focused)
            break;
        std::this_thread::sleep_for(POLL);
    }
}
} // namespace platform

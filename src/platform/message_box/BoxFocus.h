// The keyboard for a message box. Without a window manager (a bare X server, a kiosk session) nobody
// hands a new window the input focus, and SDL's box then answers no key: Return and Escape go to
// whatever had the focus. While a box is up, a helper thread looks for the new top-level dialog of
// that caption and gives it the focus once it is shown. Where a window manager frames the box, the
// box is no top-level window of the root and the helper leaves the focus to the manager.
#pragma once
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>

struct xcb_connection_t;

namespace platform
{
class BoxFocus
{
public:
    explicit BoxFocus(const char* caption); // starts looking for the box
    ~BoxFocus();                            // stops looking (the box has been closed)
    BoxFocus(const BoxFocus&) = delete;
    BoxFocus& operator=(const BoxFocus&) = delete;

private:
    void Run();
    bool FocusNewBox(); // one look at the screen's windows: true once the box has the focus

    std::string m_caption;
    xcb_connection_t* m_connection = nullptr; // the helper's own connection to the X server
    uint32_t m_root = 0;                      // the screen's root window (0 when there is none)
    std::set<uint32_t> m_before;              // the top-level windows before the box was asked for
    std::atomic<bool> m_closed{false};
    std::thread m_helper;
};
} // namespace platform

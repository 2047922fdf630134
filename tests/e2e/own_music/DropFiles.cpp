// drop_files WINDOW FILE...: drops the files on the X window as a file manager does, through the
// XDND protocol (version 5): enter, position over the window's middle, drop, hand over the files as
// text/uri-list, and wait for the window to say it has finished. Exits 0 when the window took the
// drop, 1 when it refused it or did not answer within 10 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
// These three are shared by the helpers below. main opens the display, then sets the target and
// the source, and only then sends the first message, since Send uses all three.
Display* g_display;
Window g_source, g_target;

Atom Intern(const char* name)
{
    return XInternAtom(g_display, name, False);
}

// The source window always goes in the first slot, so that the target knows where to send its
// answers; what the other four mean depends on the message type.
void Send(const char* type, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = g_target;
    event.xclient.message_type = Intern(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(g_source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(g_display, g_target, False, NoEventMask, &event);
    XFlush(g_display);
}

std::string UriOf(const char* path)
{
    std::string uri = "file://";
    char hex[4];
    for (const char* c = path; *c != '\0'; ++c)
    {
        // isalnum is undefined for negative values, which a plain char gives for bytes above 127.
        const auto byte = static_cast<unsigned char>(*c);
        if (std::isalnum(byte) || byte == '/' || byte == '-' || byte == '_' || byte == '.')
            uri += *c;
        else
        {
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            uri += hex;
        }
    }
    return uri;
}

// Answers the target's request for the dropped data. The property must be written before the
// notification goes out, because the target reads it on being notified.
void HandOver(const XSelectionRequestEvent& request, const std::string& uris)
{
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = request.property;
    XChangeProperty(g_display, request.requestor, request.property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
    XSendEvent(g_display, request.requestor, False, NoEventMask, &reply);
    XFlush(g_display);
}
} // namespace

int main(int argc, char** argv)
{
    // Status 2 keeps a wrong call or an absent display apart from a refused drop.
    if (argc < 3 || (g_display = XOpenDisplay(nullptr)) == nullptr)
        return 2;
    // Base 0 takes the window id in decimal or as 0x hexadecimal.
    g_target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    std::string uris;
    for (int i = 2; i < argc; ++i)
        uris += UriOf(argv[i]) + "\r\n";
    // Never mapped: it only owns the selection and receives the target's replies.
    g_source = XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 1, 1, 0, 0, 0);
    // Ownership comes before the first message, as the X server passes the target's request for
    // the files to the selection's owner.
    XSetSelectionOwner(g_display, Intern("XdndSelection"), g_source, CurrentTime);
    XWindowAttributes attributes;
    XGetWindowAttributes(g_display, g_target, &attributes);
    int x = 0, y = 0;
    Window child;
    // XDND positions are in root window coordinates.
    XTranslateCoordinates(g_display, g_target, DefaultRootWindow(g_display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    const Atom uriList = Intern("text/uri-list");
    // The top byte is the protocol version; the clear lowest bit says the types offered fit in
    // this message.
    Send("XdndEnter", 5L << 24, static_cast<long>(uriList), 0, 0);
    // x is in the upper 16 bits and y in the lower: 400, 300 gives 26214700.
    Send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(Intern("XdndActionCopy")));
    const time_t deadline = std::time(nullptr) + 10;
    bool dropped = false;
    while (std::time(nullptr) < deadline)
    {
        // XNextEvent blocks, so it is called only with an event waiting; otherwise the deadline
        // would go unchecked.
        if (!XPending(g_display))
        {
            struct timespec pause = {0, 10000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        XEvent event;
        XNextEvent(g_display, &event);
        if (event.type == SelectionRequest)
            HandOver(event.xselectionrequest, uris);
        else if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndStatus") &&
                 !dropped)
        {
            // Bit 0 is the target's consent. Only the first status is acted on, so the drop is
            // sent once.
            if ((event.xclient.data.l[1] & 1) == 0)
                return 1;
            Send("XdndDrop", 0, CurrentTime, 0, 0);
            dropped = true;
        }
        else if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndFinished"))
            return (event.xclient.data.l[1] & 1) != 0 || event.xclient.data.l[2] != 0 ? 0 : 1;
    }
    return 1;
}

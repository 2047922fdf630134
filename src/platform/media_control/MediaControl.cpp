/*
 * Offers the player on the user's session bus as an MPRIS object. Open connects, registers both
 * interfaces, takes a name and starts the watch; from then on the watch calls OnReady, in which
 * sd-bus runs the callbacks below. Methods and volume changes go to the owner's handler as
 * requests, while properties are answered from the state last given to Publish, except the
 * position, which is asked for at each read. Whatever may leave sd-bus with something to write or
 * a new timeout must be followed by Rearm.
 */
#include "platform/media_control/MediaControl.h"
#include "platform/media_control/BusWatch.h"

#include <cstring>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{
constexpr const char* OBJECT_PATH = "/org/mpris/MediaPlayer2";
constexpr const char* ROOT_INTERFACE = "org.mpris.MediaPlayer2";
constexpr const char* PLAYER_INTERFACE = "org.mpris.MediaPlayer2.Player";
constexpr const char* NO_TRACK = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
} // namespace

// sd-bus and the watch both keep this object's address as their context, so it lives on the heap
// and stays put when Open moves its owner into m_bus. It may outlast its connection: bus is then
// null while the names, handler and state remain.
struct MediaControl::Bus
{
    sd_bus* bus = nullptr;
    sd_bus_slot* rootSlot = nullptr;
    sd_bus_slot* playerSlot = nullptr;
    BusWatch watch;
    std::string name;
    std::string identity, desktopEntry;
    MediaHandler handler = nullptr;
    void* context = nullptr;
    PositionReader position = nullptr;
    void* positionContext = nullptr;
    MediaState state;

    ~Bus() { Disconnect(); }

    // The watch stops first because its thread polls the descriptor that closing the bus gives up.
    // The unref calls return null, which clears the pointers and makes a second call harmless.
    // Closing flushes first, so messages still queued are written out.
    void Disconnect()
    {
        watch.Stop();
        rootSlot = sd_bus_slot_unref(rootSlot);
        playerSlot = sd_bus_slot_unref(playerSlot);
        if (bus)
            bus = sd_bus_flush_close_unref(bus);
    }

    // The value has a meaning for SetVolume alone; the other requests leave it at 0.
    void Request(MediaRequest request, double value = 0.0)
    {
        if (handler)
            handler(request, value, context);
    }

    // Lets sd-bus read, dispatch and write what it can, then waits for what it wants next.
    static void OnReady(void* self)
    {
        auto* b = static_cast<Bus*>(self);
        if (!b->bus)
            return;
        int r = 0;
        // One call handles a limited piece of work, and messages already read into sd-bus no
        // longer show on the descriptor. So it is called until it returns 0, before the thread
        // polls again.
        while ((r = sd_bus_process(b->bus, nullptr)) > 0)
        {
            if (!b->bus)
                return; // a handler closed the bus
        }
        if (r < 0)
        {
            b->Disconnect(); // the bus went away: the player goes on without it
            return;
        }
        b->Rearm();
    }

    void Rearm()
    {
        const int events = sd_bus_get_events(bus);
        uint64_t deadline = BusWatch::NO_DEADLINE;
        // The timeout is an absolute CLOCK_MONOTONIC time in microseconds, just what Arm takes,
        // and UINT64_MAX for none equals NO_DEADLINE. If the call fails, the deadline stays at
        // none.
        sd_bus_get_timeout(bus, &deadline);
        watch.Arm(static_cast<short>(events < 0 ? 0 : events), deadline);
    }
};

namespace
{
// sd-bus adds each vtable entry's offset to the userdata before passing it on. The offsets below
// are all 0, so the pointer is the Bus itself; any other offset would break this cast.
MediaControl::Bus* BusOf(void* userdata)
{
    return static_cast<MediaControl::Bus*>(userdata);
}

// A method of no arguments that is one request of the player.
template <MediaRequest Request> int OnRequest(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    // The handler runs to its end before the reply is made, so a slow one keeps the caller
    // waiting.
    BusOf(userdata)->Request(Request);
    return sd_bus_reply_method_return(message, "");
}

// The player cannot seek (CanSeek is false), and MPRIS has Seek and SetPosition do nothing then.
int OnSeekIgnored(sd_bus_message* m, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(m, "");
}

int OnOpenUri(sd_bus_message*, void*, sd_bus_error* error)
{
    // sd_bus_error_set returns a negative error number, which makes sd-bus answer with the error.
    return sd_bus_error_set(error, SD_BUS_ERROR_NOT_SUPPORTED, "musicshow opens no URIs from the bus");
}

int GetTrue(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "b", 1);
}
int GetFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "b", 0);
}
int GetNoStrings(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    // The 0 is the number of strings that follow: an empty array.
    return sd_bus_message_append(reply, "as", 0);
}
int GetRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    // Serves Rate, MinimumRate and MaximumRate, so clients see a range with one speed in it. The
    // literal must be a double, as the variadic call reads one for "d".
    return sd_bus_message_append(reply, "d", 1.0);
}
int GetIdentity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*)
{
    return sd_bus_message_append(reply, "s", BusOf(u)->identity.c_str());
}
int GetDesktopEntry(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u,
                    sd_bus_error*)
{
    return sd_bus_message_append(reply, "s", BusOf(u)->desktopEntry.c_str());
}

const char* StatusText(MediaState::Status status)
{
    return status == MediaState::PLAYING ? "Playing" : status == MediaState::PAUSED ? "Paused" : "Stopped";
}

int GetStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*)
{
    return sd_bus_message_append(reply, "s", StatusText(BusOf(u)->state.status));
}
int GetVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*)
{
    return sd_bus_message_append(reply, "d", BusOf(u)->state.volume);
}
int GetPosition(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*)
{
    const MediaControl::Bus& b = *BusOf(u);
    // Both branches must be 64 bits wide, because "x" takes an int64_t from the variable
    // arguments.
    return sd_bus_message_append(reply, "x", b.position ? b.position(b.positionContext) : int64_t(0));
}

// The Can* flags, each read from its field of the state.
template <bool MediaState::*Flag>
int GetCan(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*)
{
    return sd_bus_message_append(reply, "b", BusOf(u)->state.*Flag ? 1 : 0);
}

// Changes no state itself: clients see the new volume once the owner has acted on the request and
// published it. Values are held to 0 to 1, so 1.7 is passed on as 1.0 and -0.2 as 0.0.
int SetVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* u, sd_bus_error*)
{
    double volume = 0.0;
    const int r = sd_bus_message_read(value, "d", &volume);
    if (r < 0)
        return r;
    BusOf(u)->Request(MediaRequest::SetVolume, volume < 0.0 ? 0.0 : volume > 1.0 ? 1.0 : volume);
    return 1;
}

// Adds one dictionary entry whose variant has the given type. The value is passed as a char
// pointer, so this fits "s" and "o" but not numbers or arrays, which GetMetadata appends itself.
int AppendEntry(sd_bus_message* reply, const char* key, const char* type, const char* value)
{
    return sd_bus_message_append(reply, "{sv}", key, type, value);
}

// mpris:trackid, then whatever the track has: an empty text is left out.
int GetMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*)
{
    const MediaState& s = BusOf(u)->state;
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    // Each step runs only while r holds no error, and the first error is what gets returned.
    // sd-bus checks that an "o" value is a valid object path, so a badly formed trackId makes the
    // whole Metadata read fail.
    if (r >= 0)
        r = AppendEntry(reply, "mpris:trackid", "o", s.trackId.empty() ? NO_TRACK : s.trackId.c_str());
    if (r >= 0 && !s.trackId.empty())
    {
        if (!s.title.empty())
            r = AppendEntry(reply, "xesam:title", "s", s.title.c_str());
        // MPRIS wants a list of artists: the 1 is the element count, and the whole artist text
        // becomes the single entry.
        if (r >= 0 && !s.artist.empty())
            r = sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 1, s.artist.c_str());
        if (r >= 0 && !s.album.empty())
            r = AppendEntry(reply, "xesam:album", "s", s.album.c_str());
        // A length of zero or less counts as unknown and is left out.
        if (r >= 0 && s.lengthMicroseconds > 0)
            r = sd_bus_message_append(reply, "{sv}", "mpris:length", "x", s.lengthMicroseconds);
        if (r >= 0 && !s.artUrl.empty())
            r = AppendEntry(reply, "mpris:artUrl", "s", s.artUrl.c_str());
    }
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

// CONST marks a property that keeps its value while the object exists. CHANGES promises clients a
// signal, but the flag sends nothing by itself: Publish has to name the property.
constexpr uint64_t CONST = SD_BUS_VTABLE_PROPERTY_CONST;
constexpr uint64_t CHANGES = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;

// sd-bus keeps a pointer to the table instead of copying it, so it must outlive the slots, as a
// static array does.
const sd_bus_vtable ROOT_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", OnRequest<MediaRequest::Raise>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Quit", "", "", OnRequest<MediaRequest::Quit>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("CanQuit", "b", GetTrue, 0, CONST),
    SD_BUS_PROPERTY("CanRaise", "b", GetTrue, 0, CONST),
    SD_BUS_PROPERTY("HasTrackList", "b", GetFalse, 0, CONST),
    SD_BUS_PROPERTY("Identity", "s", GetIdentity, 0, CONST),
    SD_BUS_PROPERTY("DesktopEntry", "s", GetDesktopEntry, 0, CONST),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", GetNoStrings, 0, CONST),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", GetNoStrings, 0, CONST),
    SD_BUS_VTABLE_END};

// The property names flagged CHANGES must match the strings in ChangedProperties. Position carries
// no flag, so clients hear of no change and ask when they want it.
const sd_bus_vtable PLAYER_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", OnRequest<MediaRequest::Next>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Previous", "", "", OnRequest<MediaRequest::Previous>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Pause", "", "", OnRequest<MediaRequest::Pause>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PlayPause", "", "", OnRequest<MediaRequest::PlayPause>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Stop", "", "", OnRequest<MediaRequest::Stop>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Play", "", "", OnRequest<MediaRequest::Play>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Seek", "x", "", OnSeekIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetPosition", "ox", "", OnSeekIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("OpenUri", "s", "", OnOpenUri, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", GetStatus, 0, CHANGES),
    SD_BUS_PROPERTY("Rate", "d", GetRate, 0, CONST),
    SD_BUS_PROPERTY("MinimumRate", "d", GetRate, 0, CONST),
    SD_BUS_PROPERTY("MaximumRate", "d", GetRate, 0, CONST),
    SD_BUS_PROPERTY("Metadata", "a{sv}", GetMetadata, 0, CHANGES),
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", GetVolume, SetVolume, 0, CHANGES | SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("Position", "x", GetPosition, 0, 0),
    SD_BUS_PROPERTY("CanGoNext", "b", GetCan<&MediaState::canGoNext>, 0, CHANGES),
    SD_BUS_PROPERTY("CanGoPrevious", "b", GetCan<&MediaState::canGoPrevious>, 0, CHANGES),
    SD_BUS_PROPERTY("CanPlay", "b", GetCan<&MediaState::canPlay>, 0, CHANGES),
    SD_BUS_PROPERTY("CanPause", "b", GetCan<&MediaState::canPause>, 0, CHANGES),
    SD_BUS_PROPERTY("CanSeek", "b", GetFalse, 0, CONST),
    SD_BUS_PROPERTY("CanControl", "b", GetTrue, 0, CONST),
    SD_BUS_VTABLE_END};

// sd-bus reports errors as negative errno values, while strerror wants them positive.
std::string Reason(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(-error);
}

// The names of the player's properties that differ between two states.
std::vector<const char*> ChangedProperties(const MediaState& was, const MediaState& is)
{
    // A field newly shown on the bus needs a comparison here, or clients keep its old value. The
    // pointers are to string literals and so stay valid after the return.
    std::vector<const char*> names;
    if (was.status != is.status)
        names.push_back("PlaybackStatus");
    // Six fields share one property, so a change in several of them still names Metadata once.
    if (was.trackId != is.trackId || was.title != is.title || was.artist != is.artist ||
        was.album != is.album || was.artUrl != is.artUrl || was.lengthMicroseconds != is.lengthMicroseconds)
        names.push_back("Metadata");
    if (was.volume != is.volume)
        names.push_back("Volume");
    if (was.canGoNext != is.canGoNext)
        names.push_back("CanGoNext");
    if (was.canGoPrevious != is.canGoPrevious)
        names.push_back("CanGoPrevious");
    if (was.canPlay != is.canPlay)
        names.push_back("CanPlay");
    if (was.canPause != is.canPause)
        names.push_back("CanPause");
    return names;
}
} // namespace

// Defined here, where Bus is a complete type, as destroying m_bus needs.
MediaControl::MediaControl() = default;
MediaControl::~MediaControl() = default;

// Everything is built in a local Bus that reaches m_bus only when all steps have succeeded. An
// early return destroys it, which disconnects, and leaves this object closed with the reason in
// problem. The state starts at its defaults, so the owner has to publish again after each Open.
bool MediaControl::Open(const char* name, const char* identity, const char* desktopEntry,
                        MediaHandler handler, void* context, std::string& problem)
{
    Close();
    auto b = std::make_unique<Bus>();
    b->identity = identity;
    b->desktopEntry = desktopEntry;
    b->handler = handler;
    b->context = context;
    int r = sd_bus_open_user(&b->bus);
    if (r < 0)
    {
        b->bus = nullptr;
        problem = Reason("no session bus", r);
        return false;
    }
    sd_bus_set_description(b->bus, name);
    // The objects are registered before the name is requested, so a client that sees the name
    // appear finds them in place.
    r = sd_bus_add_object_vtable(b->bus, &b->rootSlot, OBJECT_PATH, ROOT_INTERFACE, ROOT_VTABLE, b.get());
    if (r >= 0)
        r = sd_bus_add_object_vtable(b->bus, &b->playerSlot, OBJECT_PATH, PLAYER_INTERFACE, PLAYER_VTABLE,
                                     b.get());
    if (r < 0)
    {
        problem = Reason("the media player objects cannot be offered", r);
        return false;
    }
    b->name = std::string(ROOT_INTERFACE) + "." + name;
    // With flags of 0 the request neither queues nor replaces the holder, so a name in use comes
    // back as -EEXIST.
    r = sd_bus_request_name(b->bus, b->name.c_str(), 0);
    if (r == -EEXIST)
    {
        // Another instance of the player holds the name: MPRIS has each further one add its own.
        b->name += ".instance" + std::to_string(getpid());
        // With the name player and process 4321 this asks for
        // org.mpris.MediaPlayer2.player.instance4321.
        r = sd_bus_request_name(b->bus, b->name.c_str(), 0);
    }
    if (r < 0)
    {
        problem = Reason(("no session bus (the name " + b->name + " cannot be had)").c_str(), r);
        return false;
    }
    const int fd = sd_bus_get_fd(b->bus);
    if (fd < 0 || !b->watch.Start(fd, &Bus::OnReady, b.get()))
    {
        problem = "the session bus cannot be watched";
        return false;
    }
    // The thread starts out unarmed; without this first arming no call from the bus would be
    // served.
    b->Rearm();
    m_bus = std::move(b);
    return true;
}

void MediaControl::Close()
{
    // The Bus destructor stops the watch and closes the connection. The position reader goes with
    // it.
    m_bus.reset();
}

bool MediaControl::IsOpen() const
{
    // The second test covers a connection lost in OnReady, which leaves m_bus in place.
    return m_bus && m_bus->bus;
}

const std::string& MediaControl::BusName() const
{
    // Static, because the caller gets a reference. A reference to the real name holds only until
    // Close or the next Open.
    static const std::string NONE;
    return IsOpen() ? m_bus->name : NONE;
}

void MediaControl::Publish(const MediaState& state)
{
    if (!IsOpen() || state == m_bus->state)
        return;
    std::vector<const char*> names = ChangedProperties(m_bus->state, state);
    // Stored before the signal goes out, since sd-bus calls the getters to fill in the new values
    // and they read this state.
    m_bus->state = state;
    if (names.empty())
        return;
    // The list sd-bus takes ends at a null pointer.
    names.push_back(nullptr);
    sd_bus_emit_properties_changed_strv(m_bus->bus, OBJECT_PATH, PLAYER_INTERFACE,
                                        const_cast<char**>(names.data()));
    m_bus->Rearm(); // the signal may wait to be written
}

void MediaControl::SetPositionReader(PositionReader reader, void* context)
{
    // The reader is kept in the Bus, so it can be set only after Open and must be set again after
    // a reopening. A null reader makes the position read as 0.
    if (!m_bus)
        return;
    m_bus->position = reader;
    m_bus->positionContext = context;
}
} // namespace platform

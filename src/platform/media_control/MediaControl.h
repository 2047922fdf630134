// The player as the desktop's media controls see it: the MPRIS 2 objects (org.mpris.MediaPlayer2 and
// its Player interface) on the user's session bus, through sd-bus. What the desktop asks for (play,
// pause, next, a volume, raise, quit) is handed to one handler as a request; what the player is
// doing is published with Publish, which signals the properties that changed. Everything runs on the
// main thread: a watcher thread only waits for the bus and posts an event that wakes the main loop,
// whose event pump then lets sd-bus do its work (BusWatch.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
enum class MediaRequest
{
    Raise,
    Quit,
    Play,
    Pause,
    PlayPause,
    Stop,
    Next,
    Previous,
    SetVolume // with the volume, 0.0 to 1.0
};

struct MediaState
{
    enum Status
    {
        STOPPED,
        PLAYING,
        PAUSED
    };
    Status status = STOPPED;
    // The track's metadata; an empty track id means no track.
    std::string trackId; // a D-Bus object path, unique to the track
    std::string title, artist, album;
    std::string artUrl; // a file:// URI, or empty
    int64_t lengthMicroseconds = 0;
    double volume = 1.0;
    bool canGoNext = false, canGoPrevious = false, canPlay = false, canPause = false;

    bool operator==(const MediaState&) const = default;
};

using MediaHandler = void (*)(MediaRequest request, double value, void* context);

class MediaControl
{
public:
    MediaControl();
    ~MediaControl();
    MediaControl(const MediaControl&) = delete;
    MediaControl& operator=(const MediaControl&) = delete;

    // Connects to the session bus and takes org.mpris.MediaPlayer2.<name> (or, when another player
    // holds it, <name>.instance<pid>), with the identity and desktop entry the desktop shows. False,
    // with the reason, when there is no session bus or the objects cannot be offered.
    bool Open(const char* name, const char* identity, const char* desktopEntry, MediaHandler handler,
              void* context, std::string& problem);
    void Close();
    bool IsOpen() const;
    // The bus name taken, empty when closed.
    const std::string& BusName() const;

    // The player's state now; the properties that changed are signalled to the desktop.
    void Publish(const MediaState& state);
    // The position of the playing track, read when the desktop asks for it (MPRIS sends no signal for
    // it); a function of none reads 0.
    using PositionReader = int64_t (*)(void* context);
    void SetPositionReader(PositionReader reader, void* context);

    struct Bus;

private:
    std::unique_ptr<Bus> m_bus;
};
} // namespace platform

// The show on the desktop's media controls (MPRIS on the session bus, platform/media_control): what
// the sound system plays (state, the track's title, artist, album, length and cover, the volume) is
// published, and what the desktop asks for is handed to the show's one player-command entry point.
// The track's tags are read from its file when the track changes, never per frame; its cover is the
// one it carries (kept as a file, CoverArtFile.h), else the album's picture beside it.
#pragma once
#include "platform/media_control/MediaControl.h"
#include "show/PlayerCommand.h"

#include <cstdint>
#include <string>

class CPlayerVolume;
class SoundSystem;

class CMediaSession
{
public:
    // value: the level for PlayerCommand::SetVolume (0..100), else 0.
    using CommandSink = void (*)(PlayerCommand command, int value, void* context);

    // Offers the player on the session bus; without one the show runs as it would otherwise, and the
    // log says so in one line.
    void Open(CommandSink sink, void* context);
    void Close() { m_control.Close(); }
    bool IsOpen() const { return m_control.IsOpen(); }

    // Call after anything that may have changed playback, the track or the volume.
    void Publish(const SoundSystem& sound, const CPlayerVolume& volume);

private:
    static void OnRequest(platform::MediaRequest request, double value, void* self);
    static int64_t PlayingPosition(void* self);
    void DescribeTrack(const SoundSystem& sound);

    platform::MediaControl m_control;
    CommandSink m_sink = nullptr;
    void* m_context = nullptr;
    platform::MediaState m_state;
    std::string m_describedTrack; // the file whose tags m_state holds, and its place in the playlist
    uint32_t m_describedIndex = 0xFFFFFFFF;
};

// The picture beside a music file that stands for its album (cover, folder or front, as JPEG or PNG,
// in any letter case) as a file:// URI; empty when there is none.
std::string CoverArtUri(const std::string& trackFile);

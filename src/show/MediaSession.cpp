/*
 * Carries data two ways between the sound system and the desktop. Outwards, Publish refreshes one
 * kept state record, has DescribeTrack read tags and cover again only when the track or its index
 * differs, and hands the whole record over. Inwards, OnRequest turns a request into a
 * PlayerCommand and calls the sink given to Open. Publish does nothing until Open has succeeded.
 * The position is not in the record: PlayingPosition is registered to supply it.
 */
#include "show/MediaSession.h"
#include "core/Log.h"
#include "platform/audio/EmbeddedTags.h"
#include "platform/audio/TrackTags.h"
#include "show/CoverArtFile.h"
#include "show/PlayerVolume.h"
#include "sound/SoundSystem.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* BUS_NAME = "musicshow";
constexpr const char* IDENTITY = "Music Show";
constexpr const char* DESKTOP_ENTRY = "musicshow";

// Changes ASCII letters only, so the other bytes of a UTF-8 name pass unaltered and the locale
// plays no part.
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// RFC 3986: everything but the unreserved characters and the separators is percent-encoded.
std::string FileUri(const std::filesystem::path& path)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Taken as unsigned, since a negative char would index outside HEX. A space (0x20) becomes
    // "%20", the byte 0xC3 becomes "%C3".
    for (const unsigned char c : path.string())
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
            uri += static_cast<char>(c);
        else
            uri += {'%', HEX[c >> 4], HEX[c & 15]};
    }
    return uri;
}

// The track's own cover first, then the picture beside it that stands for its album.
std::string TrackArtUri(const std::string& track)
{
    const std::string kept = KeepCoverFile(platform::ReadCoverArt(track));
    return kept.empty() ? CoverArtUri(track) : FileUri(kept);
}

// A number keeps the id a valid D-Bus object path, which allows only letters, digits and
// underscores between its slashes. Index 3 gives "/org/musicshow/track/3".
std::string TrackId(uint32_t index)
{
    return "/org/musicshow/track/" + std::to_string(index);
}
} // namespace

std::string CoverArtUri(const std::string& trackFile)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A bare "song.mp3" has no parent folder to list until it is made absolute, and the URI needs
    // a full path too.
    const fs::path folder = fs::absolute(fs::path(trackFile), error).parent_path();
    if (error)
        return "";
    // The stems form the outer loop, so a cover.png beats a folder.jpg whatever order the
    // directory lists them in. Between cover.jpg and cover.png the one listed first wins.
    for (const char* stem : {"cover", "folder", "front"})
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        {
            const std::string name = Lowered(it->path().filename().string());
            const bool picture = name == std::string(stem) + ".jpg" || name == std::string(stem) + ".jpeg" ||
                                 name == std::string(stem) + ".png";
            if (picture && it->is_regular_file(error))
                return FileUri(it->path().lexically_normal());
        }
    return "";
}

void CMediaSession::Open(CommandSink sink, void* context)
{
    // Stored before the control opens, so that OnRequest finds them however early the first
    // request comes.
    m_sink = sink;
    m_context = context;
    std::string problem;
    // The control is given this as its context, so the session must stay at its address while the
    // control is open.
    if (!m_control.Open(BUS_NAME, IDENTITY, DESKTOP_ENTRY, &CMediaSession::OnRequest, this, problem))
    {
        GetLog()->Message("The desktop's media controls cannot reach the player: %s", problem.c_str());
        return;
    }
    m_control.SetPositionReader(&CMediaSession::PlayingPosition, this);
    GetLog()->Message("The player answers the desktop's media controls as %s", m_control.BusName().c_str());
}

void CMediaSession::OnRequest(platform::MediaRequest request, double value, void* self)
{
    auto* session = static_cast<CMediaSession*>(self);
    using R = platform::MediaRequest;
    PlayerCommand command = PlayerCommand::None;
    switch (request)
    {
    case R::Raise:
        command = PlayerCommand::Raise;
        break;
    case R::Quit:
        command = PlayerCommand::Quit;
        break;
    case R::Play:
        command = PlayerCommand::Play;
        break;
    case R::Pause:
        command = PlayerCommand::Pause;
        break;
    case R::PlayPause:
        command = PlayerCommand::PauseOrPlay;
        break;
    case R::Stop:
        command = PlayerCommand::Stop;
        break;
    case R::Next:
        command = PlayerCommand::NextTrack;
        break;
    case R::Previous:
        command = PlayerCommand::PreviousTrack;
        break;
    case R::SetVolume:
        command = PlayerCommand::SetVolume;
        break;
    }
    // Rounded, not cut off: 0.29 * 100 comes out just below 29 in floating point and would
    // otherwise become 28.
    const int level = static_cast<int>(std::lround(value * CPlayerVolume::FULL));
    if (session->m_sink)
        session->m_sink(command, command == PlayerCommand::SetVolume ? level : 0, session->m_context);
}

int64_t CMediaSession::PlayingPosition(void*)
{
    SoundSystem* sound = GetSoundSystem();
    // A stopped player reports 0, a paused one the place where it was halted.
    if (!sound || !(sound->IsPlaying() || sound->IsPaused()))
        return 0;
    sound::Mixer& mixer = sound->GetMixer();
    // Multiplied before the division to keep parts of a second: 66150 frames at 44100 Hz give
    // 1500000 microseconds.
    return static_cast<int64_t>(mixer.PlayedFrames(sound->GetChannel()) * 1000000 / mixer.Frequency());
}

void CMediaSession::DescribeTrack(const SoundSystem& sound)
{
    const uint32_t index = sound.GetCurrentIndex();
    const char* file = sound.IsLoaded() ? sound.GetTrackName() : nullptr;
    const std::string track = file ? file : "";
    // The index counts as well as the name, so a file listed twice gets a track id for each place.
    if (track == m_describedTrack && index == m_describedIndex)
        return;
    // Noted before the tags are read, so a file without tags is not read again at the next call.
    m_describedTrack = track;
    m_describedIndex = index;
    // Cleared first, so that nothing of the previous track remains when no track is loaded.
    m_state.trackId = m_state.title = m_state.artist = m_state.album = m_state.artUrl = "";
    m_state.lengthMicroseconds = 0;
    if (track.empty())
        return;
    const platform::TrackTags tags = platform::ReadTrackTags(track);
    m_state.trackId = TrackId(index);
    // An untitled "01 Intro.mp3" is shown as "01 Intro".
    m_state.title = tags.title.empty() ? std::filesystem::path(track).stem().string() : tags.title;
    m_state.artist = tags.artist;
    m_state.album = tags.album;
    m_state.lengthMicroseconds = static_cast<int64_t>(std::llround(tags.seconds * 1e6));
    m_state.artUrl = TrackArtUri(track);
}

void CMediaSession::Publish(const SoundSystem& sound, const CPlayerVolume& volume)
{
    if (!m_control.IsOpen())
        return;
    DescribeTrack(sound);
    m_state.status = sound.IsPlaying()  ? platform::MediaState::PLAYING
                     : sound.IsPaused() ? platform::MediaState::PAUSED
                                        : platform::MediaState::STOPPED;
    // The divisor is made a double because whole-number division would give 0 for every level
    // below 100; level 80 gives 0.8.
    m_state.volume = volume.Audible() / static_cast<double>(CPlayerVolume::FULL);
    const bool hasTracks = sound.GetTrackCount() > 0;
    m_state.canGoNext = m_state.canGoPrevious = m_state.canPlay = hasTracks;
    m_state.canPause = sound.IsLoaded();
    m_control.Publish(m_state);
}

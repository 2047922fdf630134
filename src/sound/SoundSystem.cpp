#include "sound/SoundSystem.h"
#include "core/Advice.h"
#include "core/Log.h"
#include "platform/audio/MusicFile.h"
#include "sound/SyncFile.h"
#include <algorithm>
#include <strings.h>

namespace
{
constexpr size_t NAME_BUFFER = 512;

SoundSystem* g_soundSystem = nullptr;

// Only a regular file counts: opening a FIFO to see whether it is there would wait for a writer.
bool FileExists(const std::string& name)
{
    return platform::MusicFileRefusal(name.c_str()).empty();
}

// The ".mo3" twin of a track, when there is one beside it; else the name as given.
std::string PreferredTrackName(const char* fileName)
{
    std::string name = fileName;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || strcasecmp(name.c_str() + dot + 1, "mo3") == 0)
        return name;
    std::string module = name.substr(0, dot) + ".mo3";
    // A base name too long for the buffer has no twin to look for.
    if (module.size() < NAME_BUFFER && FileExists(module))
        return module;
    return name;
}
} // namespace

SoundSystem::SoundSystem() : m_mixer(std::make_unique<sound::Mixer>()) {}

SoundSystem::~SoundSystem()
{
    m_beats.reset();
    m_output.reset();
    m_mixer.reset();
}

void SoundSystem::Create(void* window, uint32_t flags, int device, int frequency)
{
    if (frequency > 0 && frequency != m_mixer->Frequency() && !m_loaded)
        m_mixer = std::make_unique<sound::Mixer>(frequency);
    m_output = std::make_unique<platform::AudioOutput>(*m_mixer);
    if (!m_output->Open(device))
        GetLog()->Error(
            "SoundSystem::Create()::BASS_Init() -> no sound output could be opened: %s. The show "
            "needs one: see that the sound card or the sound server (PulseAudio, PipeWire) is there "
            "and not held by another program, and start the show again",
            m_output->Problem().empty() ? "the audio system gave no reason" : m_output->Problem().c_str());
    m_output->Start();
}

void SoundSystem::SetGlobalVolume(int volume)
{
    m_mixer->SetVolumes(volume, -1, volume);
}

int SoundSystem::GetGlobalVolume() const
{
    return m_mixer->MusicVolume();
}

bool SoundSystem::AddTrack(const char* fileName, int32_t amplify, bool twin)
{
    if (fileName == nullptr)
        return true;
    if (GetTrackCount() >= SOUND_MAX_TRACKS)
        return false;
    m_playlist.push_back({twin ? PreferredTrackName(fileName) : std::string(fileName), amplify});
    m_reportedProblems.emplace_back();
    return true;
}

void SoundSystem::SetCallback(SoundCallback callback, void* user)
{
    m_callback = callback;
    m_callbackUser = user;
}

void SoundSystem::Raise(uint32_t event)
{
    if (m_callback != nullptr && m_notify)
        m_callback(event, m_callbackUser);
}

void SoundSystem::FreeTrack()
{
    Stop();
    m_awaitingBeats = false;
    if (!m_syncs.empty())
        RemoveSyncs();
    m_mixer->RemoveSync(GetChannel(), m_endSync);
    m_mixer->Free(GetChannel());
    m_module = 0;
    m_endSync = 0;
}

bool SoundSystem::LoadMusic(uint32_t index)
{
    if (index >= GetTrackCount())
        return false;
    if (m_loaded)
        FreeTrack();
    const SoundTrack& track = m_playlist[index];
    if (!LoadChannel(track))
    {
        m_currentIndex = SOUND_NO_TRACK;
        return false;
    }
    LoadSyncs(track.fileName.c_str());
    SetSyncs();
    m_currentIndex = index;
    WantBeats(index);
    if (m_awaitingBeats)
        SetBeatSyncs(); // tracked ahead: the cuts are there before the track plays
    m_paused = false;
    m_endSync = m_mixer->SetSync(GetChannel(), sound::SyncKind::End, 0, OnTrackEnd, this);
    if (m_endSync == 0)
        GetLog()->Error("SoundSystem::LoadMusic(%s) -> Can't set sync: the player could not watch for the "
                        "track's end. %s",
                        track.fileName.c_str(), advice::PROGRAM_FAULT);
    return true;
}

// A module first, then a stream; a file that is no regular file is not opened at all.
bool SoundSystem::LoadChannel(const SoundTrack& track)
{
    const char* name = track.fileName.c_str();
    m_module = 0;
    m_stream = 0;
    m_isStream = false;
    m_loadProblem = platform::MusicFileRefusal(name);
    if (m_loadProblem.empty())
        m_module = m_mixer->LoadModule(name);
    if (m_module != 0)
        m_mixer->SetAmplify(m_module, track.amplify);
    else if (m_loadProblem.empty())
        m_isStream = (m_stream = m_mixer->LoadStream(name)) != 0;
    m_loaded = m_module != 0 || m_stream != 0;
    if (!m_loaded && m_loadProblem.empty())
        m_loadProblem = platform::UndecodableReason(name);
    return m_loaded;
}

void SoundSystem::Play(int order, int row, int flags)
{
    if (!m_loaded)
        return;
    m_playing = true;
    m_paused = false;
    bool started = m_isStream ? m_mixer->PlayStream(m_stream) : m_mixer->PlayModule(m_module, order, row);
    if (!started)
        m_playing = false;
    Raise(SOUND_PLAY);
}

void SoundSystem::Stop()
{
    if (!m_loaded)
        return;
    m_mixer->Stop(GetChannel());
    Raise(SOUND_STOP);
    m_playing = false;
    m_paused = false;
}

void SoundSystem::Pause()
{
    if (!m_loaded || !m_playing)
        return;
    m_mixer->Pause(GetChannel());
    Raise(SOUND_PAUSE);
    m_playing = false;
    m_paused = true;
}

void SoundSystem::Resume()
{
    if (!m_loaded || !m_paused)
        return;
    m_mixer->Resume(GetChannel());
    Raise(SOUND_RESUME);
    m_playing = true;
    m_paused = false;
}

// Loads and plays another track; a change of track raises only SOUND_PLAY. An entry that cannot be
// played is said and remembered, so that the next step goes on past it (after the pause between tracks,
// when auto-play takes it); a failed load leaves the notify flag off, so nothing is raised until the
// next successful change.
bool SoundSystem::Step(uint32_t index)
{
    m_notify = false;
    if (!LoadMusic(index))
    {
        if (index < GetTrackCount())
            ReportSkipped(index);
        return false;
    }
    m_skippedIndex = SOUND_NO_TRACK;
    m_skippedInARow = 0;
    m_reportedProblems[index].clear();
    m_reportedNothingPlayable = false;
    m_notify = true;
    if (m_output)
        m_output->Start();
    Play(0, 0, -1);
    return true;
}

void SoundSystem::ReportSkipped(uint32_t index)
{
    m_skippedIndex = index;
    if (m_reportedProblems[index] != m_loadProblem)
    {
        m_reportedProblems[index] = m_loadProblem;
        const char* name = m_playlist[index].fileName.c_str();
        GetLog()->Notice("SoundSystem::LoadMusic(%s) -> %s %s; the track is skipped", name, name,
                         m_loadProblem.c_str());
    }
    if (++m_skippedInARow >= GetTrackCount() && !m_reportedNothingPlayable)
    {
        m_reportedNothingPlayable = true;
        GetLog()->Notice("No track of the playlist (%u) can be played: the show goes on without music",
                         GetTrackCount());
    }
}

// Where a step starts from: the loaded track, else the entry skipped last.
uint32_t SoundSystem::StepBase() const
{
    return m_currentIndex != SOUND_NO_TRACK ? m_currentIndex : m_skippedIndex;
}

bool SoundSystem::PlayNext()
{
    uint32_t next = StepBase() + 1;
    if (next >= GetTrackCount())
        next = 0;
    return Step(next);
}

// Before the first track has been tried the base is SOUND_NO_TRACK, and the one before it is no
// playlist index: nothing happens then.
bool SoundSystem::PlayPrev()
{
    int64_t previous = static_cast<int64_t>(StepBase()) - 1;
    if (previous < 0)
        previous = static_cast<int64_t>(GetTrackCount()) - 1;
    return Step(static_cast<uint32_t>(previous));
}

const char* SoundSystem::GetTrackName() const
{
    if (!m_loaded || m_currentIndex >= GetTrackCount())
        return nullptr;
    return m_playlist[m_currentIndex].fileName.c_str();
}

void SoundSystem::DeliverNotices()
{
    if (m_awaitingBeats && m_loaded && m_currentIndex < GetTrackCount())
        SetBeatSyncs();
    const auto now = FramePace::Clock::now();
    m_pace.Mark(now);
    WatchOutput();
    if (m_output && m_output->IsOpen())
        m_mixer->DeliverNotices(m_output->FramePlayedAt(now + m_pace.Frame()));
    else
        m_mixer->DeliverNotices();
}

void SoundSystem::WatchOutput()
{
    if (!m_output)
        return;
    switch (m_output->Watch())
    {
    case platform::AudioOutput::Change::Lost:
        GetLog()->Message("SoundSystem -> The sound output was lost; the track waits where it was, and the "
                          "output is opened again as soon as there is one");
        break;
    case platform::AudioOutput::Change::Restored:
        GetLog()->Message("SoundSystem -> The sound output is back; the track goes on");
        break;
    case platform::AudioOutput::Change::None:
        break;
    }
}

bool SoundSystem::GetSpectrum(float* magnitudes)
{
    const bool device = m_output && m_output->IsOpen();
    const uint64_t played = device ? m_output->FramePlayedAt(FramePace::Clock::now()) : UINT64_MAX;
    return m_loaded && m_mixer->GetSpectrum(GetChannel(), magnitudes, played);
}

void SoundSystem::OnTrackEnd(const sound::SyncEvent&, void* user)
{
    static_cast<SoundSystem*>(user)->PlayNext();
}

void SoundSystem::OnSyncPoint(const sound::SyncEvent&, void* user)
{
    auto* sound = static_cast<SoundSystem*>(user);
    if (sound->m_callback != nullptr)
        sound->m_callback(SOUND_SYNC, sound->m_callbackUser);
}

void SoundSystem::LoadSyncs(const char* trackName)
{
    if (!m_syncs.empty())
        RemoveSyncs();
    const SyncPoints points = LoadSyncFile(trackName);
    if (m_isStream)
        for (double seconds : points.times)
            m_syncs.push_back({0, 0, TimeToFrame(seconds, m_mixer->Frequency())});
    else
        for (uint32_t position : points.positions)
            m_syncs.push_back({position, 0});
    m_awaitingBeats = m_syncs.empty() && (m_isStream || m_trackModuleBeats);
}

// The loaded track's beats when it has no sync point, and those of the track a step forward would
// load, when its sync file holds none of a stream's: tracked while this one plays.
void SoundSystem::WantBeats(uint32_t index)
{
    const uint32_t next = index + 1 < GetTrackCount() ? index + 1 : 0;
    std::string ahead;
    bool aheadModules = false;
    if (next != index)
    {
        const SyncPoints points = LoadSyncFile(m_playlist[next].fileName.c_str());
        if (points.times.empty())
            ahead = m_playlist[next].fileName;
        aheadModules = m_trackModuleBeats && points.positions.empty();
    }
    const std::string now = m_awaitingBeats ? m_playlist[index].fileName : std::string();
    if (now.empty() && ahead.empty() && !m_beats)
        return;
    if (!m_beats)
        m_beats = std::make_unique<BeatWorker>();
    m_beats->Want(now, ahead, aheadModules);
}

// On the main thread, once a frame while the beats are awaited: nothing is allocated until they come.
void SoundSystem::SetBeatSyncs()
{
    std::vector<double> cuts;
    const char* name = m_playlist[m_currentIndex].fileName.c_str();
    if (m_output && m_output->IsOpen())
    {
        if (!m_beats->Ready(name, cuts))
            return;
    }
    else
        m_beats->Wait(name, cuts);
    m_awaitingBeats = false;
    for (double seconds : cuts)
        m_syncs.push_back({0, 0, TimeToFrame(seconds, m_mixer->Frequency())});
    SetTimeSyncs();
}

void SoundSystem::SetSyncs()
{
    if (!m_loaded)
        return;
    if (m_isStream)
        SetTimeSyncs();
    else
        for (SoundSync& entry : m_syncs)
            entry.sync =
                m_mixer->SetSync(m_module, sound::SyncKind::Position, entry.position, OnSyncPoint, this);
}

// All the time syncs of the list at once: a sync file's lines come in any order.
void SoundSystem::SetTimeSyncs()
{
    std::vector<uint64_t> frames(m_syncs.size());
    std::ranges::transform(m_syncs, frames.begin(), &SoundSync::frame);
    const std::vector<sound::SyncHandle> handles =
        m_mixer->SetTimeSyncs(GetChannel(), frames, OnSyncPoint, this);
    for (size_t i = 0; i < handles.size(); ++i)
        m_syncs[i].sync = handles[i];
}

void SoundSystem::RemoveSyncs()
{
    m_awaitingBeats = false;
    for (const SoundSync& entry : m_syncs)
        m_mixer->RemoveSync(GetChannel(), entry.sync);
    m_syncs.clear();
}

SoundSystem* CreateSoundSystem()
{
    if (g_soundSystem == nullptr)
        g_soundSystem = new SoundSystem;
    return g_soundSystem;
}

SoundSystem* GetSoundSystem()
{
    return g_soundSystem;
}

void DestroySoundSystem()
{
    delete g_soundSystem;
    g_soundSystem = nullptr;
}

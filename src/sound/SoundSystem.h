// The show's music: a playlist of tracker modules and sampled-audio streams, exactly one of them
// loaded at a time, played, paused, resumed, stopped and stepped through, moving on to the next track
// by itself when one ends, with the sync points of a track read from its sync file. Everything that
// happens to playback goes to one callback (the show task's).
// Relies on its mixer (sound/Mixer) for all audio work and on platform/audio for the device. The end of a
// track and a reached sync point are found on the audio thread but acted on only in DeliverNotices, which the
// main loop calls once per frame, so PlayNext, LoadMusic and the callback always run on the main thread.
#pragma once
#include "platform/audio/AudioOutput.h"
#include "sound/BeatWorker.h"
#include "sound/FramePace.h"
#include "sound/Mixer.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum
{
    SOUND_PLAY = 0,
    SOUND_STOP = 1,
    SOUND_PAUSE = 2,
    SOUND_RESUME = 3,
    SOUND_SYNC = 4,
};

using SoundCallback = void (*)(uint32_t event, void* user);

constexpr uint32_t SOUND_NO_TRACK = 0xFFFF;
// Playlist indices are 16 bits wide and SOUND_NO_TRACK is none of them.
constexpr uint32_t SOUND_MAX_TRACKS = SOUND_NO_TRACK;

struct SoundTrack
{
    std::string fileName;
    int32_t amplify; // 0..100, 50 = unity
};

struct SoundSync
{
    uint32_t position; // a module's: order in the low 16 bits, row in the high 16 bits; 0 for a time
    sound::SyncHandle sync;
    uint64_t frame = 0; // a stream's: the frame of the track at which it fires
};

class SoundSystem
{
public:
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens and starts the audio output (device -1: the default one); failure is fatal. The window
    // and the flags are accepted for the callers' sake; SDL needs neither.
    void Create(void* window, uint32_t flags, int device, int frequency);
    // Music and stream volume, 0..100.
    void SetGlobalVolume(int volume);
    int GetGlobalVolume() const;

    // A name of none is ignored. A track "a.ext" is replaced by "a.mo3" when that file exists, as a
    // show's playlist wants (twin false: the file as it is named, for music outside a show, whose
    // folder is not listed again for each track). False, and nothing added, once the playlist holds
    // SOUND_MAX_TRACKS.
    bool AddTrack(const char* fileName, int32_t amplify, bool twin = true);
    void SetCallback(SoundCallback callback, void* user);

    // False when the entry cannot be played; GetLoadProblem then says why.
    bool LoadMusic(uint32_t index);
    void Play(int order, int row, int flags);
    void Stop();
    void Pause();
    void Resume();
    // An entry that cannot be played is skipped: the step fails, the reason is said once through the
    // log's Notice (until it plays again), and the next step goes on from it; when a whole round of
    // the playlist has failed, that is said once.
    bool PlayNext();
    bool PlayPrev();
    // The loaded track's file name; none when nothing is loaded.
    const char* GetTrackName() const;
    // Why the last LoadMusic failed, as a phrase after the file's name ("does not exist"); empty after
    // one that succeeded.
    const std::string& GetLoadProblem() const { return m_loadProblem; }

    // Music played without a show: a module without a sync point cuts on its tracked beats too.
    void TrackModuleBeats() { m_trackModuleBeats = true; }

    // Hands the audio thread's notices (track ends, sync points) over: call once per frame on the
    // main thread, before the show task's update. With an audio device, a notice waits for the frame
    // that is shown after its sound has begun: a frame is taken to be shown as long after this call as
    // frames have lately lasted (FramePace), and the device to play what SDL was handed (see
    // PlaybackClock). Without one (audio pulled by the caller), every notice is handed over at once.
    // A lost device is noticed here too, and opened again without waiting (see AudioOutput::Watch).
    void DeliverNotices();

    bool IsLoaded() const { return m_loaded; }
    bool IsPlaying() const { return m_playing; }
    bool IsPaused() const { return m_paused; }
    bool IsStream() const { return m_isStream; }
    uint32_t GetCurrentIndex() const { return m_currentIndex; }
    uint32_t GetTrackCount() const { return static_cast<uint32_t>(m_playlist.size()); }
    const SoundTrack& GetTrack(uint32_t index) const { return m_playlist[index]; } // index < track count
    const std::vector<SoundSync>& GetSyncs() const { return m_syncs; }
    sound::ChannelHandle GetModule() const { return m_module; }
    sound::ChannelHandle GetStream() const { return m_stream; }
    sound::ChannelHandle GetChannel() const { return m_isStream ? m_stream : m_module; }
    // The loaded track's spectrum (SPECTRUM_BINS magnitudes) as it is heard now: with an audio device
    // the samples the device plays, else the last mixed ones. False when nothing is loaded.
    bool GetSpectrum(float* magnitudes);
    // For the music volume of the show, and for pulling audio without a device.
    sound::Mixer& GetMixer() { return *m_mixer; }
    // The worker tracking beats (see LoadSyncs); none until a track wanted beats.
    BeatWorker* GetBeatWorker() { return m_beats.get(); }

private:
    static void OnTrackEnd(const sound::SyncEvent& event, void* user);
    static void OnSyncPoint(const sound::SyncEvent& event, void* user);
    void Raise(uint32_t event);
    void FreeTrack();
    bool Step(uint32_t index);
    bool LoadChannel(const SoundTrack& track);
    void ReportSkipped(uint32_t index);
    // The sync points of the loaded track (see SyncFile.h): a module's positions or a stream's times;
    // the lines of the other kind are not used. A stream without a time (no sync file, or none in it)
    // has its beats tracked on the beat worker instead, and cuts on them (MusicBeats.h: every few
    // bars) from its load when they were tracked while the track before it played, else once
    // DeliverNotices finds them tracked; modules too, after TrackModuleBeats.
    void LoadSyncs(const char* trackName);
    void SetSyncs();
    void RemoveSyncs();
    void WantBeats(uint32_t index);
    void SetBeatSyncs();
    void SetTimeSyncs();
    // A lost output is said once in the log, and its return once (see AudioOutput::Watch).
    void WatchOutput();
    uint32_t StepBase() const;

    std::vector<SoundTrack> m_playlist;
    std::vector<SoundSync> m_syncs;
    bool m_loaded = false;
    bool m_playing = false;
    bool m_paused = false;
    uint32_t m_currentIndex = SOUND_NO_TRACK;
    sound::ChannelHandle m_module = 0;
    sound::ChannelHandle m_stream = 0;
    sound::SyncHandle m_endSync = 0;
    bool m_isStream = false;
    bool m_notify = true;
    std::string m_loadProblem;
    std::vector<std::string> m_reportedProblems; // per playlist entry: the last problem said of it
    bool m_reportedNothingPlayable = false;
    uint32_t m_skippedIndex = SOUND_NO_TRACK; // the entry that failed last, while nothing is loaded
    uint32_t m_skippedInARow = 0;
    SoundCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
    bool m_trackModuleBeats = false;
    bool m_awaitingBeats = false; // the loaded track's beats are being tracked
    std::unique_ptr<BeatWorker> m_beats;
    std::unique_ptr<sound::Mixer> m_mixer;
    std::unique_ptr<platform::AudioOutput> m_output;
    FramePace m_pace;
};

// The one sound system of the program.
SoundSystem* CreateSoundSystem();
SoundSystem* GetSoundSystem();
void DestroySoundSystem();

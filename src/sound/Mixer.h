// The sound engine's mixer: loads tracker modules and sampled-audio streams as channels, plays, pauses and
// stops them, mixes every playing channel into 44100 Hz interleaved stereo float, applies the music and
// stream volumes, and watches for the syncs set on a channel (its end, a time in it, or a module's
// order and row).
// Mix runs on whichever thread pulls the audio (SDL's, or a test's); a sync that fires there is only
// queued, and DeliverNotices hands it to its procedure later on the main thread, so procedures may load,
// play and free channels. Everything except Mix and DeliverNotices belongs to the main thread.
// Relies on platform/audio for the decoders and the spectrum's transform; the output device pulls it.
#pragma once
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Spectrum.h"
#include "sound/SampleHistory.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace sound
{
using ChannelHandle = uint32_t; // 0: none
using SyncHandle = uint32_t;    // 0: none

enum class SyncKind
{
    Position, // a module reaches an order and row
    End,      // a channel plays its last frame
    Time,     // a channel reaches a frame of its own: output frames since it was started
};

// A position holds the order in its low 16 bits and the row in its high 16 bits; either half may be
// POSITION_ANY.
constexpr uint32_t POSITION_ANY = 0xFFFF;
constexpr uint32_t MakePosition(uint32_t order, uint32_t row)
{
    return (order & 0xFFFF) | ((row & 0xFFFF) << 16);
}

struct SyncEvent
{
    SyncHandle sync;
    ChannelHandle channel;
    uint64_t frame;       // how far the channel had played since it was started, in output frames
    uint32_t position;    // a module's order and row where it fired (MakePosition); 0 for a stream
    uint64_t outputFrame; // where in the mixer's output it fired: frames mixed since the mixer was made
};
using SyncProcedure = void (*)(const SyncEvent& event, void* user);

class Mixer final : public platform::AudioSource
{
public:
    static constexpr int DEFAULT_FREQUENCY = 44100;
    // Module syncs are looked for after every slice this long, so a sync's place in the output is known
    // to 1.5 ms (the slice it began in), well within one displayed frame. A row lasts at least one tick, 432
    // frames at the fastest classic tempo (255 BPM), so no row goes unseen. Shorter slices cost libopenmpt
    // more per frame rendered (see bench/mixer).
    static constexpr size_t MODULE_SLICE_FRAMES = 64;

    explicit Mixer(int frequency = DEFAULT_FREQUENCY);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    int Frequency() const override { return m_frequency; }

    // 0 when the file cannot be read or is not of that kind.
    ChannelHandle LoadModule(const char* path);
    ChannelHandle LoadStream(const char* path);
    // Frees the channel with its syncs and any of their notices not yet delivered.
    void Free(ChannelHandle channel);

    bool PlayModule(ChannelHandle module, int order, int row);
    bool PlayStream(ChannelHandle stream); // from the beginning
    // Both make the channel's waiting notices due at once (see DeliverNotices).
    void Stop(ChannelHandle channel);
    void Pause(ChannelHandle channel);
    void Resume(ChannelHandle channel); // only a paused channel
    bool IsPlaying(ChannelHandle channel);
    // Frames the channel has mixed since it was started (a device buffer ahead of what is heard); 0 for
    // no such channel.
    uint64_t PlayedFrames(ChannelHandle channel);

    // 0..100, 50 = unity; modules only.
    void SetAmplify(ChannelHandle module, int level);
    // 0..100 each; -1 leaves one unchanged. Sample volume is kept for callers but nothing here uses it.
    void SetVolumes(int music, int sample, int stream);
    int MusicVolume() const;

    // Position syncs take a module and a position (MakePosition); time syncs take any channel and the
    // frame of it at which they fire, exactly there; end syncs take any channel and ignore it.
    SyncHandle SetSync(ChannelHandle channel, SyncKind kind, uint64_t parameter, SyncProcedure procedure,
                       void* user);
    // Time syncs at many frames of the channel, in any order: they fire by frame, those of one frame in
    // the order given. Sorted once, so a long sync file registers in n log n where one SetSync after
    // another costs n squared. Their handles in the order of `frames`; none when the channel is gone.
    std::vector<SyncHandle> SetTimeSyncs(ChannelHandle channel, std::span<const uint64_t> frames,
                                         SyncProcedure procedure, void* user);
    void RemoveSync(ChannelHandle channel, SyncHandle sync);

    // SPECTRUM_BINS magnitudes of the channel's SPECTRUM_SAMPLES frames before the output frame
    // `played` (the last it mixed, when that is later or too far back); false for no such channel.
    bool GetSpectrum(ChannelHandle channel, float* magnitudes, uint64_t played = UINT64_MAX);

    // Overwrites `frames` stereo frames with the mix of every playing channel; returns where in the
    // output they begin.
    uint64_t Mix(float* interleaved, size_t frames) override;
    // Calls the procedures of the syncs that fired, in firing order: all of them, or those that fired
    // by the output frame `played` (a position sync counts from the start of the slice it was found
    // after, since its row began somewhere in that slice); the others wait.
    void DeliverNotices(uint64_t played = UINT64_MAX);

private:
    struct Channel;
    struct Notice
    {
        SyncEvent event;
        uint64_t due; // the output frame from which it may be delivered
    };

    ChannelHandle Add(std::unique_ptr<Channel> channel);
    Channel* Find(ChannelHandle handle);
    void MixBlock(float* out, size_t frames);
    size_t RenderChannel(Channel& channel, float* buffer, size_t frames);
    void CheckModulePosition(Channel& channel, uint64_t outputFrame, size_t slice);
    void CheckTimes(Channel& channel, uint64_t from, uint64_t outputFrame);
    void FireEnd(Channel& channel, uint64_t outputFrame);
    void MakeNoticesDue(ChannelHandle channel);

    const int m_frequency;
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Channel>> m_channels;
    std::vector<Notice> m_notices;
    std::vector<Notice> m_delivering;
    std::vector<float> m_scratch;
    uint64_t m_mixed = 0; // output frames mixed before the block being mixed
    ChannelHandle m_nextChannel = 1;
    SyncHandle m_nextSync = 1;
    int m_musicVolume = 100;
    int m_sampleVolume = 100;
    int m_streamVolume = 100;
    platform::Spectrum m_spectrum;
};
} // namespace sound

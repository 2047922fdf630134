/*
 * Mixes the playing channels into one stereo output and reports the syncs they pass. Mix works
 * block by block: a channel's decoded frames go into the output and into its history for
 * GetSpectrum, and the syncs they reach are queued as notices stamped with output frames.
 * DeliverNotices later takes the due ones and calls their procedures with m_lock released, so that
 * they may call the mixer again. The lock guards the channels, notices and volumes; it is not
 * recursive, so Find, MakeNoticesDue and the rendering helpers rely on their caller holding it.
 */
#include "sound/Mixer.h"
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/MusicFile.h"
#include "platform/audio/StreamDecoder.h"
#include "sound/SyncList.h"
#include <algorithm>
#include <cstring>
#include <numeric>

namespace sound
{
using platform::ModuleDecoder;
using platform::ModulePosition;
using platform::StreamDecoder;

namespace
{
constexpr size_t SCRATCH_FRAMES = 1024;

enum class ChannelState
{
    Stopped,
    Playing,
    Paused,
};
} // namespace

// Exactly one of module and stream is set, by LoadModule or LoadStream, and the rest of the code
// tells the two kinds apart by that.
struct Mixer::Channel
{
    ChannelHandle handle = 0;
    std::unique_ptr<ModuleDecoder> module;
    std::unique_ptr<StreamDecoder> stream;
    ChannelState state = ChannelState::Stopped;
    uint64_t played = 0;
    ModulePosition lastPosition;
    SyncList syncs;
    SampleHistory history;
    uint64_t historyEnd = 0; // the output frame after the newest one in history
};

Mixer::Mixer(int frequency) : m_frequency(frequency), m_scratch(2 * SCRATCH_FRAMES)
{
    // Room for 256 waiting notices up front, so that queueing them within Mix need not allocate on
    // the audio thread until more are waiting.
    m_notices.reserve(256);
    m_delivering.reserve(256);
}

// Defined here, where Channel is a complete type: the header just declares it, and unique_ptr
// cannot delete an incomplete one.
Mixer::~Mixer() = default;

ChannelHandle Mixer::Add(std::unique_ptr<Channel> channel)
{
    std::lock_guard guard(m_lock);
    channel->handle = m_nextChannel++;
    m_channels.push_back(std::move(channel));
    return m_channels.back()->handle;
}

Mixer::Channel* Mixer::Find(ChannelHandle handle)
{
    for (auto& channel : m_channels)
        if (channel->handle == handle)
            return channel.get();
    return nullptr;
}

ChannelHandle Mixer::LoadModule(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!platform::ReadModuleFile(path, bytes))
        return 0;
    auto channel = std::make_unique<Channel>();
    channel->module = ModuleDecoder::Open(bytes.data(), bytes.size(), m_frequency);
    return channel->module ? Add(std::move(channel)) : 0;
}

ChannelHandle Mixer::LoadStream(const char* path)
{
    // libsndfile would wait on a FIFO and read a device for ever: it gets the regular file only.
    std::string refusal;
    const int file = platform::OpenMusicFile(path, refusal);
    if (file < 0)
        return 0;
    auto channel = std::make_unique<Channel>();
    channel->stream = StreamDecoder::Open(file, m_frequency);
    return channel->stream ? Add(std::move(channel)) : 0;
}

// Notices of the channel may stay queued; DeliverNotices drops them when Find fails. Handles count
// upwards, so a late notice does not reach a channel loaded since.
void Mixer::Free(ChannelHandle handle)
{
    std::unique_ptr<Channel> freed;
    {
        std::lock_guard guard(m_lock);
        auto at = std::find_if(m_channels.begin(), m_channels.end(),
                               [handle](const auto& channel) { return channel->handle == handle; });
        if (at == m_channels.end())
            return;
        freed = std::move(*at);
        m_channels.erase(at);
    }
    // The decoder is destroyed here, outside the lock, so the audio thread never waits for it.
}

bool Mixer::PlayModule(ChannelHandle handle, int order, int row)
{
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    if (channel == nullptr || !channel->module)
        return false;
    channel->module->Seek(order, row);
    channel->state = ChannelState::Playing;
    channel->played = 0;
    // Forgets where the last run stood: restarting on the same row could otherwise pass for no
    // change in CheckModulePosition, and its syncs would be missed.
    channel->lastPosition = {};
    channel->history.Clear();
    return true;
}

bool Mixer::PlayStream(ChannelHandle handle)
{
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    if (channel == nullptr || !channel->stream)
        return false;
    channel->stream->Rewind();
    channel->state = ChannelState::Playing;
    channel->played = 0;
    channel->history.Clear();
    return true;
}

void Mixer::Stop(ChannelHandle handle)
{
    std::lock_guard guard(m_lock);
    if (Channel* channel = Find(handle))
    {
        channel->state = ChannelState::Stopped;
        MakeNoticesDue(handle);
    }
}

void Mixer::Pause(ChannelHandle handle)
{
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    if (channel != nullptr && channel->state == ChannelState::Playing)
    {
        channel->state = ChannelState::Paused;
        MakeNoticesDue(handle);
    }
}

// What the channel played is played out as far as its listeners care: its notices come with the next
// delivery, before anything that follows the stop or the pause.
void Mixer::MakeNoticesDue(ChannelHandle handle)
{
    // A due frame of 0 is at or before any played frame, so the next DeliverNotices takes the
    // notice whatever the device has reached.
    for (Notice& notice : m_notices)
        if (notice.event.channel == handle)
            notice.due = 0;
}

void Mixer::Resume(ChannelHandle handle)
{
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    if (channel != nullptr && channel->state == ChannelState::Paused)
        channel->state = ChannelState::Playing;
}

bool Mixer::IsPlaying(ChannelHandle handle)
{
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    return channel != nullptr && channel->state == ChannelState::Playing;
}

uint64_t Mixer::PlayedFrames(ChannelHandle handle)
{
    std::lock_guard guard(m_lock);
    const Channel* channel = Find(handle);
    return channel != nullptr ? channel->played : 0;
}

void Mixer::SetAmplify(ChannelHandle handle, int level)
{
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    if (channel != nullptr && channel->module)
        channel->module->SetAmplify(level);
}

int Mixer::MusicVolume() const
{
    std::lock_guard guard(m_lock);
    return m_musicVolume;
}

void Mixer::SetVolumes(int music, int sample, int stream)
{
    std::lock_guard guard(m_lock);
    // A negative value leaves the volume alone and one above 100 is cut to it: (250, -1, 40) gives
    // music 100, sample unchanged, stream 40.
    auto apply = [](int& volume, int value)
    {
        if (value >= 0)
            volume = std::min(value, 100);
    };
    apply(m_musicVolume, music);
    apply(m_sampleVolume, sample);
    apply(m_streamVolume, stream);
}

SyncHandle Mixer::SetSync(ChannelHandle handle, SyncKind kind, uint64_t parameter, SyncProcedure procedure,
                          void* user)
{
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    if (channel == nullptr || procedure == nullptr || (kind == SyncKind::Position && !channel->module))
        return 0;
    SyncHandle sync = m_nextSync++;
    const Sync entry{sync, kind, parameter, procedure, user};
    channel->syncs.Add(entry);
    return sync;
}

std::vector<SyncHandle> Mixer::SetTimeSyncs(ChannelHandle handle, std::span<const uint64_t> frames,
                                            SyncProcedure procedure, void* user)
{
    if (procedure == nullptr || frames.empty())
        return {};
    // Handles and the sort are made before the lock is taken, so the audio thread waits only for the
    // merge. Handles are given out on the main thread only, so the next ones stay free meanwhile.
    std::vector<Sync> sorted;
    sorted.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        sorted.push_back(
            {static_cast<SyncHandle>(m_nextSync + i), SyncKind::Time, frames[i], procedure, user});
    // Stable, so syncs on one frame keep the order given. With m_nextSync 5 and frames {900, 300},
    // handle 6 (frame 300) sorts before handle 5, while the caller still gets {5, 6}.
    std::ranges::stable_sort(sorted, {}, &Sync::parameter);
    std::lock_guard guard(m_lock);
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return {};
    channel->syncs.AddTimes(sorted);
    std::vector<SyncHandle> handles(frames.size());
    std::iota(handles.begin(), handles.end(), m_nextSync);
    m_nextSync += static_cast<SyncHandle>(frames.size());
    return handles;
}

void Mixer::RemoveSync(ChannelHandle handle, SyncHandle sync)
{
    std::lock_guard guard(m_lock);
    if (Channel* channel = Find(handle))
        channel->syncs.Remove(sync);
}

bool Mixer::GetSpectrum(ChannelHandle handle, float* magnitudes, uint64_t played)
{
    float samples[SPECTRUM_SAMPLES];
    {
        std::lock_guard guard(m_lock);
        Channel* channel = Find(handle);
        if (channel == nullptr)
            return false;
        // The difference is how far back to look: a historyEnd of 10000 against a played frame of
        // 8000 gives a lag of 2000. A played frame at or past the end, as the default is, gives 0.
        channel->history.CopyOut(samples, played < channel->historyEnd ? channel->historyEnd - played : 0);
    }
    // Works on the local copy with the lock released, so the audio thread does not wait for the
    // transform.
    m_spectrum.Compute(samples, magnitudes);
    return true;
}

uint64_t Mixer::Mix(float* interleaved, size_t frames)
{
    std::lock_guard guard(m_lock);
    const uint64_t first = m_mixed;
    // Blocks are no longer than m_scratch can hold: 2500 frames go as 1024, 1024 and 452. m_mixed
    // moves after each block because the helpers read it as the output frame where the block
    // begins.
    for (size_t done = 0; done < frames; done += SCRATCH_FRAMES)
    {
        const size_t block = std::min(SCRATCH_FRAMES, frames - done);
        MixBlock(interleaved + 2 * done, block);
        m_mixed += block;
    }
    return first;
}

// The first playing channel renders straight into the output, which spares a pass over it; the
// others are rendered aside and added.
void Mixer::MixBlock(float* out, size_t frames)
{
    size_t covered = 0;
    for (auto& channel : m_channels)
    {
        if (channel->state != ChannelState::Playing)
            continue;
        const float gain = static_cast<float>(channel->module ? m_musicVolume : m_streamVolume) / 100.0f;
        if (covered == 0)
        {
            covered = RenderChannel(*channel, out, frames);
            if (gain != 1.0f)
                for (size_t i = 0; i < 2 * covered; ++i)
                    out[i] *= gain;
            // The rest of the block is silenced so that later channels can add to it: 300 frames
            // of 1024 leave floats 600 to 2047 to clear. covered then becomes the whole block,
            // even if nothing was rendered, so the next channel adds instead of overwriting.
            std::memset(out + 2 * covered, 0, (frames - covered) * 2 * sizeof(float));
            covered = frames;
            continue;
        }
        const float* scratch = m_scratch.data();
        const size_t got = RenderChannel(*channel, m_scratch.data(), frames);
        for (size_t i = 0; i < 2 * got; ++i)
            out[i] += gain * scratch[i];
    }
    if (covered == 0)
        std::memset(out, 0, frames * 2 * sizeof(float));
}

// Renders up to `frames` of one channel before volume; a channel that ends stops and fires its end.
size_t Mixer::RenderChannel(Channel& channel, float* buffer, size_t frames)
{
    size_t got = 0;
    const uint64_t from = channel.played;
    if (channel.stream)
    {
        got = channel.stream->Render(buffer, frames);
        channel.played += got;
    }
    else
        while (got < frames && !channel.module->Ended())
        {
            const size_t slice =
                channel.module->Render(buffer + 2 * got, std::min(frames - got, MODULE_SLICE_FRAMES));
            // A decoder that gives nothing without reporting its end would otherwise keep this
            // loop going for ever.
            if (slice == 0)
                break;
            got += slice;
            channel.played += slice;
            CheckModulePosition(channel, m_mixed + got, slice);
        }
    // Comes after rendering, since it needs the new played count; m_mixed still marks the block's
    // start, which is where frame `from` went.
    CheckTimes(channel, from, m_mixed);
    channel.history.Push(buffer, got);
    channel.historyEnd = m_mixed + got;
    // A short block ends either kind. A module can also end exactly with the block, and asking it
    // stops it at once; a stream that does so gives 0 frames in the next block and stops then.
    if (got < frames || (channel.module && channel.module->Ended()))
    {
        channel.state = ChannelState::Stopped;
        FireEnd(channel, m_mixed + got);
    }
    return got;
}

// Called after each slice: a change of order or row means a new row began within that slice.
void Mixer::CheckModulePosition(Channel& channel, uint64_t outputFrame, size_t slice)
{
    ModulePosition now = channel.module->Position();
    if (now == channel.lastPosition)
        return;
    channel.lastPosition = now;
    // outputFrame is the slice's end and the due frame its start: a slice of 64 ending at 1128 may
    // be delivered from 1064.
    for (const Sync* sync : channel.syncs.PositionSyncs(now.order, now.row))
        m_notices.push_back(
            {{sync->handle, channel.handle, channel.played, MakePosition(now.order, now.row), outputFrame},
             outputFrame - slice});
}

// The time syncs of the frames the channel played since its frame `from`, which went to the output
// from `outputFrame` on: each is due on the output frame of its own.
void Mixer::CheckTimes(Channel& channel, uint64_t from, uint64_t outputFrame)
{
    for (const Sync& sync : channel.syncs.TimesFrom(from))
    {
        // A sync on the frame just reached belongs to the next block, whose `from` will equal this
        // played count, so it is not queued twice. Stopping here relies on the syncs coming in
        // ascending order.
        if (sync.parameter >= channel.played)
            break;
        if (sync.procedure == nullptr)
            continue;
        // With `from` 1000, outputFrame 5000 and a sync at frame 1200, this is output frame 5200.
        const uint64_t at = outputFrame + (sync.parameter - from);
        m_notices.push_back({{sync.handle, channel.handle, sync.parameter, 0, at}, at});
    }
}

void Mixer::FireEnd(Channel& channel, uint64_t outputFrame)
{
    const ModulePosition last = channel.lastPosition;
    const uint32_t position = channel.module ? MakePosition(last.order, last.row) : 0;
    for (const Sync* sync : channel.syncs.EndSyncs())
        m_notices.push_back(
            {{sync->handle, channel.handle, channel.played, position, outputFrame}, outputFrame});
}

// Due notices move to m_delivering under the lock, in the order they were queued, and are then
// called one by one without it. A procedure must not call DeliverNotices itself, as that would
// change m_delivering while it is being walked.
void Mixer::DeliverNotices(uint64_t played)
{
    {
        std::lock_guard guard(m_lock);
        auto due = [played](const Notice& notice) { return notice.due <= played; };
        std::ranges::copy_if(m_notices, std::back_inserter(m_delivering), due);
        std::erase_if(m_notices, due);
    }
    for (const Notice& entry : m_delivering)
    {
        const SyncEvent& notice = entry.event;
        SyncProcedure procedure = nullptr;
        void* user = nullptr;
        {
            // An earlier procedure may have removed this sync or freed its channel.
            std::lock_guard guard(m_lock);
            Channel* channel = Find(notice.channel);
            if (channel == nullptr)
                continue;
            if (const Sync* sync = channel->syncs.Find(notice.sync))
            {
                // Copied out because the call comes after the lock is released, when the sync
                // entry can no longer be relied on.
                procedure = sync->procedure;
                user = sync->user;
            }
        }
        if (procedure != nullptr)
            procedure(notice, user);
    }
    m_delivering.clear();
}
} // namespace sound

/*
 * Mixes one track to its end into a buffer that is thrown away, and notes when its sync points
 * fire. PlayOffline loads the track, registers its points and an end sync on its own mixer, then
 * mixes block after block until MarkEnd sets the flag that stops the loop. The callbacks reach the
 * shared Run through their user pointer, and times come from each event's frame, not from a clock.
 */
#include "OfflinePlay.h"
#include "sound/Mixer.h"

namespace
{
struct Run
{
    sound::Mixer mixer;
    OfflinePlay result;
    bool ended = false;
};

double Seconds(const Run& run, uint64_t frames)
{
    return static_cast<double>(frames) / run.mixer.Frequency();
}

void RecordSync(const sound::SyncEvent& event, void* user)
{
    Run& run = *static_cast<Run*>(user);
    run.result.syncs.push_back({!run.result.isModule, event.position, Seconds(run, event.frame)});
}

void MarkEnd(const sound::SyncEvent& event, void* user)
{
    Run& run = *static_cast<Run*>(user);
    run.ended = true;
    run.result.length = Seconds(run, event.frame);
}

sound::ChannelHandle Load(sound::Mixer& mixer, const std::string& path, bool& isModule)
{
    // The module loader goes first, and a zero handle from it sends the file on to the stream
    // loader; zero from both means the file is neither.
    sound::ChannelHandle channel = mixer.LoadModule(path.c_str());
    isModule = channel != 0;
    return isModule ? channel : mixer.LoadStream(path.c_str());
}
} // namespace

std::optional<bool> IsModule(const std::string& path)
{
    sound::Mixer mixer;
    bool isModule = false;
    if (Load(mixer, path, isModule) == 0)
        return std::nullopt;
    return isModule;
}

std::optional<OfflinePlay> PlayOffline(const std::string& path, const SyncPoints& points)
{
    Run run;
    const sound::ChannelHandle channel = Load(run.mixer, path, run.result.isModule);
    if (channel == 0)
        return std::nullopt;
    if (run.result.isModule)
    {
        for (uint32_t position : points.positions)
            run.mixer.SetSync(channel, sound::SyncKind::Position, position, RecordSync, &run);
        run.mixer.PlayModule(channel, 0, 0);
    }
    else
    {
        std::vector<uint64_t> frames;
        for (double seconds : points.times)
            frames.push_back(TimeToFrame(seconds, run.mixer.Frequency()));
        run.mixer.SetTimeSyncs(channel, frames, RecordSync, &run);
        run.mixer.PlayStream(channel);
    }
    run.mixer.SetSync(channel, sound::SyncKind::End, 0, MarkEnd, &run);
    // Two floats make a frame, so each block is 4096 frames. Events carry their own frame, so the
    // times are not rounded to blocks.
    std::vector<float> buffer(2 * 4096);
    while (!run.ended)
    {
        run.mixer.Mix(buffer.data(), buffer.size() / 2);
        run.mixer.DeliverNotices();
    }
    return run.result;
}

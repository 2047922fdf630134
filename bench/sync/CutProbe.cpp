/*
 * Matches changes of the show's current camera with the sync points that fired since the previous
 * update. WatchTrack registers OnPoint beside the track's own syncs, OnPoint gathers points in
 * m_pending, and the next Update files them as a cut or counts them as unshown. Both sides are
 * stamped by NowNs, so their times can be subtracted.
 */
#include "sync/CutProbe.h"
#include "GL3D/Scene.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"
#include "sync/DeviceClock.h"
#include <set>

namespace bench
{
CutProbe::CutProbe(const CShowTask& show, double seconds)
    : m_show(show), m_endNs(NowNs() + static_cast<int64_t>(seconds * 1e9))
{
}

void CutProbe::Update(float)
{
    const int64_t now = NowNs();
    const GL3D_SCENE* scene = m_show.Scene();
    const GL3D_CAMERA* camera = scene != nullptr ? scene->currentCamera : nullptr;
    // The first update has no earlier camera to compare with, so it can't be a cut.
    const bool cut = !m_swaps.empty() && camera != m_camera;
    m_swaps.push_back(now);
    m_camera = camera;
    if (cut && !m_pending.empty())
        m_cuts.push_back({m_pending, now});
    else if (cut)
        ++m_unpairedCuts;
    else
        m_unshownPoints += static_cast<int>(m_pending.size());
    // Emptied even without a cut: a point can pair only with the first update after it.
    m_pending.clear();
    WatchTrack();
    if (now >= m_endNs)
        GetServer()->RequestQuit();
}

// Position syncs fire in the order they were set, so these come after the show's for the same row; a
// stream's tracked beats come after the track was loaded, so its syncs are watched as they come.
void CutProbe::WatchTrack()
{
    SoundSystem& sound = *GetSoundSystem();
    const sound::ChannelHandle channel = sound.IsLoaded() ? sound.GetChannel() : 0;
    if (channel != m_channel)
    {
        // A new channel carries none of our syncs, so watching restarts from the first.
        m_channel = channel;
        m_watched = 0;
        if (channel != 0)
            m_track = sound.GetTrackName();
    }
    if (channel == 0)
        return;
    const std::vector<SoundSync>& syncs = sound.GetSyncs();
    // One OnPoint per distinct time or row: positions 5, 5, 9 set two syncs, so a shared row isn't
    // counted twice.
    std::set<uint64_t> seen;
    for (size_t i = 0; i < m_watched && i < syncs.size(); ++i)
        seen.insert(sound.IsStream() ? syncs[i].frame : syncs[i].position);
    for (; m_watched < syncs.size(); ++m_watched)
    {
        const SoundSync& sync = syncs[m_watched];
        if (sound.IsStream() && seen.insert(sync.frame).second)
            sound.GetMixer().SetSync(channel, sound::SyncKind::Time, sync.frame, OnPoint, this);
        else if (!sound.IsStream() && seen.insert(sync.position).second)
            sound.GetMixer().SetSync(channel, sound::SyncKind::Position, sync.position, OnPoint, this);
    }
}

void CutProbe::OnPoint(const sound::SyncEvent& event, void* user)
{
    auto* probe = static_cast<CutProbe*>(user);
    const bool time = GetSoundSystem()->IsStream();
    probe->m_pending.push_back(
        {probe->m_track, event.frame, time, event.outputFrame, event.position, NowNs()});
}
} // namespace bench

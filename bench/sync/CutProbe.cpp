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
    const bool cut = !m_swaps.empty() && camera != m_camera;
    m_swaps.push_back(now);
    m_camera = camera;
    if (cut && !m_pending.empty())
        m_cuts.push_back({m_pending, now});
    else if (cut)
        ++m_unpairedCuts;
    else
        m_unshownPoints += static_cast<int>(m_pending.size());
    m_pending.clear();
    WatchModule();
    if (now >= m_endNs)
        GetServer()->RequestQuit();
}

// Position syncs fire in the order they were set, so these come after the show's for the same row.
void CutProbe::WatchModule()
{
    SoundSystem& sound = *GetSoundSystem();
    const sound::ChannelHandle module = sound.IsLoaded() && !sound.IsStream() ? sound.GetModule() : 0;
    if (module == m_module)
        return;
    m_module = module;
    if (module == 0)
        return;
    m_track = sound.GetTrackName();
    std::set<uint32_t> positions;
    for (const SoundSync& sync : sound.GetSyncs())
        if (positions.insert(sync.position).second)
            sound.GetMixer().SetSync(module, sound::SyncKind::Position, sync.position, OnPoint, this);
}

void CutProbe::OnPoint(const sound::SyncEvent& event, void* user)
{
    auto* probe = static_cast<CutProbe*>(user);
    probe->m_pending.push_back({probe->m_track, event.frame, event.outputFrame, event.position, NowNs()});
}
} // namespace bench

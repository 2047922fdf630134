// A task that runs after the show task in every frame, so right after the show task's buffer swap. Beside
// each sync point of the loaded track (a module's positions, a stream's times, from its sync file or
// its tracked beats) it registers a sync of its own, which fires and is delivered
// with the show's and tells where in the output the point fired; it notes the time of every frame and,
// when the scene's current camera differs from the last frame's, pairs that cut with the points
// delivered in the frame. It asks the server to quit after the given time.
#pragma once
#include "core/Server.h"
#include "sound/Mixer.h"
#include <cstdint>
#include <string>
#include <vector>

class CShowTask;
class GL3D_CAMERA;

namespace bench
{
struct SyncPoint
{
    std::string track;
    uint64_t channelFrame; // where the mixer found it: the end of the slice holding the row's start, or
                           // a time sync's own frame
    bool time;             // a stream's time, which fires on its frame exactly
    uint64_t outputFrame;
    uint32_t position;
    int64_t deliveredNs;
};

struct CameraCut
{
    std::vector<SyncPoint> points;
    int64_t shownNs; // the swap that first showed the new camera had returned
};

class CutProbe : public CTask
{
public:
    CutProbe(const CShowTask& show, double seconds);
    int Init(int) override { return 1; }
    void Update(float frameScale) override;

    const std::vector<CameraCut>& Cuts() const { return m_cuts; }
    const std::vector<int64_t>& Swaps() const { return m_swaps; }
    // Cuts made with no point delivered in their frame (a key, or a point the probe was too late
    // for), and points delivered in a frame whose camera ended up unchanged.
    int UnpairedCuts() const { return m_unpairedCuts; }
    int UnshownPoints() const { return m_unshownPoints; }

private:
    static void OnPoint(const sound::SyncEvent& event, void* user);
    void WatchTrack();

    const CShowTask& m_show;
    int64_t m_endNs;
    sound::ChannelHandle m_channel = 0;
    size_t m_watched = 0; // the loaded track's sync points watched so far
    std::string m_track;
    const GL3D_CAMERA* m_camera = nullptr;
    std::vector<SyncPoint> m_pending;
    std::vector<CameraCut> m_cuts;
    std::vector<int64_t> m_swaps;
    int m_unpairedCuts = 0;
    int m_unshownPoints = 0;
};
} // namespace bench

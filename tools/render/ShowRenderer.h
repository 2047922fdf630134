// Plays the show of the working directory exactly as the player does, but on a virtual clock and into
// a file: the same start-up, the server's own loop and the show task, with every frame 1 / rate seconds
// after the one before on both clocks (so the frame scale, the millisecond waits and the scene clock
// all advance by it), the mixer pulled for that frame's share of samples before the show's update (so
// a sync point or a track's end is acted on in the frame in which its sample falls), the script's
// actions sent as the input component sends them, and each frame drawn off screen and read back.
// The render ends after the given length, or when Escape's fade-out has ended the show. Instead of the
// outputs, the frames may go to a sink of the caller's, and an observer may look at the show as each
// frame is done (the preview's contact sheet).
#pragma once
#include "render/FrameTiming.h"
#include "render/RenderOutput.h"
#include "render/RenderProgress.h"
#include "render/RenderScript.h"
#include <cstdint>
#include <optional>
#include <vector>

class CShowTask;

namespace render
{
class FrameObserver
{
public:
    virtual ~FrameObserver() = default;
    // The frame is drawn and its pixels go to the sink next; `show` is the state it was drawn in.
    virtual void FrameDrawn(uint64_t frame, const CShowTask& show) = 0;
};

struct RenderSettings
{
    OutputNames output;
    FrameRate rate;
    int width = 1024, height = 768;
    std::optional<double> seconds; // none: until the show ends
    std::vector<ScriptAction> actions;
    ProgressStyle progress = ProgressStyle::Terminal;
    const char* who = "showtool render"; // before its messages
    FrameSink* sink = nullptr;           // not owned; none: the outputs named above
    FrameObserver* observer = nullptr;   // not owned
};

// The process's exit code: 0 with the output in place, 1 (and nothing left) when the render failed.
// A fatal error of the show ends the process as it ends the player, and leaves nothing either.
int RenderShow(const RenderSettings& settings);
} // namespace render

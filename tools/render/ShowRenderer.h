// Plays the show of the working directory exactly as the player does, but on a virtual clock and into
// a file: the same start-up, the server's own loop and the show task, with every frame 1 / rate seconds
// after the one before on both clocks (so the frame scale, the millisecond waits and the scene clock
// all advance by it), the mixer pulled for that frame's share of samples before the show's update (so
// a sync point or a track's end is acted on in the frame in which its sample falls), the script's
// actions sent as the input component sends them, and each frame drawn off screen and read back.
// The render ends after the given length, or when Escape's fade-out has ended the show.
#pragma once
#include "render/FrameTiming.h"
#include "render/RenderOutput.h"
#include "render/RenderProgress.h"
#include "render/RenderScript.h"
#include <optional>
#include <vector>

namespace render
{
struct RenderSettings
{
    OutputNames output;
    FrameRate rate;
    int width = 1024, height = 768;
    std::optional<double> seconds; // none: until the show ends
    std::vector<ScriptAction> actions;
    ProgressStyle progress = ProgressStyle::Terminal;
};

// The process's exit code: 0 with the output in place, 1 (and nothing left) when the render failed.
// A fatal error of the show ends the process as it ends the player, and leaves nothing either.
int RenderShow(const RenderSettings& settings);
} // namespace render

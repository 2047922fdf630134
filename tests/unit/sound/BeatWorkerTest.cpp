// The beat worker: the file wanted now tracked, the next one tracked ahead and kept before it is ever
// wanted now, and a module ahead kept only when modules are tracked.
#include "sound/BeatWorker.h"
#include "sound/MusicBeats.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Clicks every half second, every fourth one accented, from `start` to the end of 20 s.
std::filesystem::path WriteBar(const std::filesystem::path& path, double start)
{
    std::vector<fixtures::Click> clicks;
    for (int i = 0; start + 0.5 * i < 20.0; ++i)
        clicks.push_back({start + 0.5 * i, i % 4 == 0 ? 0.9f : 0.4f});
    EXPECT_TRUE(fixtures::WriteClicks(path, clicks, 21.0));
    return path;
}

std::vector<double> CutsOf(const std::filesystem::path& path)
{
    MusicBeats beats;
    std::string refusal;
    EXPECT_TRUE(DetectBeats(path.c_str(), beats, refusal)) << refusal;
    return EveryNthBeat(beats, CutEvery(beats));
}

TEST(BeatWorker, TheNextFileIsTrackedAheadAndAModuleOnlyWhenModulesAre)
{
    const std::filesystem::path dir = support::MakeScratchDir("BeatWorkerAhead");
    const std::string now = WriteBar(dir / "now.wav", 0.5), next = WriteBar(dir / "next.wav", 0.75);
    const std::string module = dir / "tune.mod";
    fixtures::WriteBytes(module, fixtures::MakeModule({12, 16, 6}));

    BeatWorker worker;
    worker.Want(now, next, false);
    std::vector<double> cuts;
    worker.Wait(now, cuts);
    EXPECT_EQ(cuts, CutsOf(now));
    worker.Wait(next, cuts); // never wanted now, yet tracked
    ASSERT_FALSE(cuts.empty());
    EXPECT_EQ(cuts, CutsOf(next));
    EXPECT_NEAR(std::remainder(cuts.front() - 0.75, 2.0), 0.0, 0.03) << "on a bar of the next file";

    for (const bool modules : {false, true})
    {
        SCOPED_TRACE(modules ? "modules tracked" : "modules not tracked");
        worker.Want(next, module, modules);
        std::vector<double> moduleCuts;
        worker.Wait(module, moduleCuts);
        EXPECT_EQ(worker.Ready(module, moduleCuts), modules);
        EXPECT_EQ(moduleCuts.empty(), !modules);
        EXPECT_TRUE(worker.Ready(next, cuts)) << "a file tracked before, asked for after another";
    }
}
} // namespace

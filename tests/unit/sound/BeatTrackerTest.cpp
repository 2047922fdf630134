// The beat tracker on generated music: click tracks whose beats are known, at steady and changing
// tempi, with accented downbeats, and files with no beat or no music.
#include "sound/MusicBeats.h"
#include "sound/SyncFile.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <gtest/gtest.h>

namespace
{
using fixtures::Click;
using fixtures::WriteClicks;

// Every found beat within 25 ms of a click, and every click after the first two found.
void ExpectOnTheClicks(const std::vector<double>& found, const std::vector<Click>& clicks)
{
    size_t matched = 0;
    for (double beat : found)
    {
        const auto nearest =
            std::min_element(clicks.begin(), clicks.end(),
                             [beat](const Click& a, const Click& b)
                             { return std::abs(a.seconds - beat) < std::abs(b.seconds - beat); });
        EXPECT_NEAR(nearest->seconds, beat, 0.025);
        matched += std::abs(nearest->seconds - beat) <= 0.025;
    }
    EXPECT_GE(matched + 2, clicks.size());
}

class BeatTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = support::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    MusicBeats Detect(const std::vector<Click>& clicks, double length, bool surround = false)
    {
        const std::filesystem::path path = m_dir / "clicks.wav";
        EXPECT_TRUE(WriteClicks(path, clicks, length, surround));
        MusicBeats beats;
        std::string refusal;
        EXPECT_TRUE(DetectBeats(path.c_str(), beats, refusal)) << refusal;
        return beats;
    }
    std::filesystem::path m_dir;
};

TEST_F(BeatTrackerTest, BeatsFallOnTheClicksAtSteadyAndChangingTempi)
{
    const struct
    {
        const char* name;
        double firstPeriod, secondPeriod; // seconds between clicks before and after 15 s
        bool surround;                    // the right channel the left's opposite (a mono mix is silence)
    } cases[] = {{"128 a minute", 60.0 / 128, 60.0 / 128, false},
                 {"90 a minute", 60.0 / 90, 60.0 / 90, false},
                 {"100, then 125 a minute", 0.6, 0.48, false},
                 {"128 a minute in surround", 60.0 / 128, 60.0 / 128, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Click> clicks;
        for (double t = 1.0; t < 30.0; t += t < 15.0 ? c.firstPeriod : c.secondPeriod)
            clicks.push_back({t, 0.8f});
        const MusicBeats beats = Detect(clicks, 31.0, c.surround);
        ExpectOnTheClicks(beats.track.beats, clicks);
        EXPECT_NEAR(beats.seconds, 31.0, 0.01);
    }
}

// Rhythms whose onsets do not mark every beat alike: the tempo found is the beat's (or twice its
// period), never the three halves, three quarters or four thirds of it that such rhythms also repeat at.
TEST_F(BeatTrackerTest, TheTempoIsTheBeatsThroughRhythmsInThreesAndShuffles)
{
    const struct
    {
        const char* name;
        double cycle, beat;        // seconds of one figure, and of the beat it holds
        std::vector<Click> figure; // its onsets, from the figure's start
    } cases[] = {
        // 3+3+2 eighths over four beats at 120 a minute, a light tick on each beat
        {"a bass line in threes",
         2.0,
         0.5,
         {{0.0, 0.9f}, {0.5, 0.25f}, {0.75, 0.9f}, {1.0, 0.25f}, {1.5, 0.9f}, {1.5, 0.25f}}},
        // dotted eighths (three sixteenths) across a bar of four beats at 125 a minute: 3+3+3+3+4
        {"dotted eighths across the bar",
         1.92,
         0.48,
         {{0.0, 0.9f}, {0.36, 0.5f}, {0.72, 0.8f}, {0.96, 0.3f}, {1.08, 0.5f}, {1.44, 0.8f}}},
        // rows of 0.12, 0.12, 0.06 and 0.06 s: an even beat of 0.36 s, its onsets unevenly spaced
        {"a shuffle", 0.36, 0.36, {{0.0, 0.9f}, {0.12, 0.5f}, {0.24, 0.5f}, {0.30, 0.4f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Click> clicks;
        for (double start = 1.0; start + c.cycle < 40.0; start += c.cycle)
            for (const Click& click : c.figure)
                clicks.push_back({start + click.seconds, click.level});
        const MusicBeats beats = Detect(clicks, 41.0);
        const double ratio = beats.track.period / c.beat;
        EXPECT_NEAR(ratio, std::round(ratio), 0.02) << beats.track.period;
        EXPECT_TRUE(std::round(ratio) == 1.0 || std::round(ratio) == 2.0) << beats.track.period;
    }
}

// The accents tell the metre, and the cuts follow it: two bars from an accented beat, 6 beats when the
// accents come in threes, 8 when they come in fours or twos.
TEST_F(BeatTrackerTest, TheAccentsTellTheMetreAndTheCutsFollowIt)
{
    const struct
    {
        const char* name;
        int accentEvery;
        size_t beatsPerBar, cutEvery;
    } cases[] = {{"a waltz", 3, 3, 6}, {"four beats a bar", 4, 4, 8}, {"a march in two", 2, 4, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Click> clicks;
        for (int i = 0; i < 56; ++i) // the accent falls on the second click, then on every accentEvery-th
            clicks.push_back({1.0 + 0.5 * i, i % c.accentEvery == 1 ? 0.9f : 0.3f});
        const MusicBeats beats = Detect(clicks, 30.0);
        EXPECT_EQ(beats.track.beatsPerBar, c.beatsPerBar);
        ASSERT_EQ(CutEvery(beats), c.cutEvery);
        const std::vector<double> cuts = EveryNthBeat(beats, c.cutEvery);
        ASSERT_GE(cuts.size(), 5u);
        for (double t : cuts)
            EXPECT_EQ(std::lround((t - 1.0) / 0.5) % c.accentEvery, 1) << t;
    }
}

TEST_F(BeatTrackerTest, EveryFourthBeatStartsOnTheAccentedOne)
{
    std::vector<Click> clicks;
    const double period = 0.5;
    for (int i = 0; i < 56; ++i) // the accent falls on the third click, then on every fourth
        clicks.push_back({1.0 + i * period, i % 4 == 2 ? 0.9f : 0.3f});
    const MusicBeats beats = Detect(clicks, 30.0);
    const std::vector<double> bars = EveryNthBeat(beats, 4);
    ASSERT_GE(bars.size(), 10u);
    for (double t : bars)
        EXPECT_EQ(std::lround((t - 1.0) / period) % 4, 2) << t;
    EXPECT_EQ(EveryNthBeat(beats, 1).size(), beats.track.beats.size());
    EXPECT_EQ(AtLines({2.5, 7.25}), "at 2.500\nat 7.250\n");
    // A first beat a moment before the start stays a line the sync file's reader takes.
    const std::string early = AtLines({-0.003, 2.5});
    EXPECT_EQ(early, "at 0.000\nat 2.500\n");
    EXPECT_EQ(ParseSyncFile(early.data(), early.size()).times.size(), 2u);
}

TEST_F(BeatTrackerTest, SilenceHasNoBeatAndNoMusicIsRefused)
{
    EXPECT_TRUE(Detect({}, 20.0).track.beats.empty());
    EXPECT_TRUE(Detect({{0.5, 0.8f}}, 1.0).track.beats.empty()) << "too short for a tempo";
    const std::filesystem::path text = m_dir / "notes.txt";
    fixtures::WriteBytes(text, {'n', 'o', 't', 'e', 's'});
    MusicBeats beats;
    std::string refusal;
    EXPECT_FALSE(DetectBeats(text.c_str(), beats, refusal));
    EXPECT_EQ(refusal, "is neither a module nor a stream that can be decoded");
    EXPECT_FALSE(DetectBeats((m_dir / "missing.ogg").c_str(), beats, refusal));
    EXPECT_EQ(refusal, "does not exist");
    std::atomic<bool> stop{true};
    EXPECT_FALSE(DetectBeats((m_dir / "clicks.wav").c_str(), beats, refusal, &stop));
    EXPECT_TRUE(refusal.empty());
}

TEST_F(BeatTrackerTest, ACutLastsThreeToSevenSecondsInWholeBars)
{
    const struct
    {
        double period;
        size_t every;
    } cases[] = {{0.5, 8}, {0.3, 16}, {1.0, 4}, {0.25, 16}, {0.0, 8}};
    for (const auto& c : cases)
    {
        MusicBeats beats;
        beats.track.period = c.period;
        EXPECT_EQ(CutEvery(beats), c.every) << c.period;
    }
}
} // namespace

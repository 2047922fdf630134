// The mixed samples kept for the spectrum, and taken from as far back as the sound is heard.
#include "sound/SampleHistory.h"
#include <gtest/gtest.h>
#include <vector>

using namespace sound;

TEST(SampleHistory, GivesTheWindowEndingAGivenNumberOfFramesBeforeTheNewest)
{
    SampleHistory history;
    const size_t pushed = 3 * SPECTRUM_LAG_FRAMES;
    std::vector<float> block(2 * 1000);
    for (size_t done = 0; done < pushed; done += 1000) // each frame holds its number, a little apart L/R
    {
        for (size_t i = 0; i < 1000; ++i)
        {
            block[2 * i] = static_cast<float>(done + i) - 0.25f;
            block[2 * i + 1] = static_cast<float>(done + i) + 0.25f;
        }
        history.Push(block.data(), std::min<size_t>(1000, pushed - done));
    }
    const struct
    {
        size_t lag;
        size_t newest; // the frame the window ends with
    } cases[] = {
        {0, pushed - 1},
        {700, pushed - 701},
        {SPECTRUM_LAG_FRAMES, pushed - 1 - SPECTRUM_LAG_FRAMES},
        {SPECTRUM_LAG_FRAMES + 5000, pushed - 1 - SPECTRUM_LAG_FRAMES},
    };
    std::vector<float> samples(SPECTRUM_SAMPLES);
    for (const auto& c : cases)
    {
        history.CopyOut(samples.data(), c.lag);
        EXPECT_EQ(samples.front(), static_cast<float>(c.newest + 1 - SPECTRUM_SAMPLES)) << c.lag;
        EXPECT_EQ(samples.back(), static_cast<float>(c.newest)) << c.lag;
    }
}

// Sync file text and names: line ends of both platforms, garbage, long lines, numbers cut to 16 bits.
#include "sound/SyncFile.h"
#include "sound/Mixer.h"
#include <gtest/gtest.h>

namespace
{
using sound::MakePosition;

// Passes the size with the data, so a NUL inside the text reaches the parser instead of ending the
// text here.
std::vector<uint32_t> Parse(const std::string& text)
{
    return ParseSyncFile(text.data(), text.size()).positions;
}

TEST(SyncFile, LinesGiveOrderAndRowInFileOrder)
{
    // The spaces only bring the line up to the limit, so it still reads as 7 8. In its case "51 6"
    // follows directly: the 5 is the byte dropped, and what is left starts a new line that gives 1
    // 6.
    const std::string longLine = "7 8" + std::string(1018, ' '); // 1021 bytes
    // A line counts only with two numbers. In "1 2\r3 4" the CR takes the 3 with it, which leaves
    // " 4", a single number, and so no position.
    const struct
    {
        const char* name;
        // Holds its own length because of the NUL case: built from 10 bytes, it keeps the "3 4"
        // line that a plain C string would lose.
        std::string text;
        std::vector<uint32_t> positions;
    } cases[] = {
        {"CR LF lines and a comment",
         "0 0\r\n4 32\r\n// camera cuts\r\n",
         {MakePosition(0, 0), MakePosition(4, 32)}},
        {"LF-only lines",
         "0 0\n4 32\n4 32\n",
         {MakePosition(0, 0), MakePosition(4, 32), MakePosition(4, 32)}},
        {"a CR swallows the byte after it", "1 2\r3 4\r\n5 6", {MakePosition(1, 2), MakePosition(5, 6)}},
        {"last line without an end", "1 2\r\n3 4", {MakePosition(1, 2), MakePosition(3, 4)}},
        {"garbage and single numbers ignored",
         "x 1\r\n5\r\n\r\n  2   9 trailing words\r\n",
         {MakePosition(2, 9)}},
        {"numbers cut to 16 bits",
         "-1 -1\r\n70000 3\r\n12-5\r\n",
         {0xFFFFFFFFu, MakePosition(70000 & 0xFFFF, 3), MakePosition(12, 0xFFFB)}},
        {"a line reaching 1021 bytes drops the next byte",
         longLine + "51 6\r\n",
         {MakePosition(7, 8), MakePosition(1, 6)}},
        {"a NUL byte ends what a line says", std::string("1 \0 2\r\n3 4", 10), {MakePosition(3, 4)}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.text), c.positions);
    }
}

TEST(SyncFile, AtLinesGiveSecondsInFileOrder)
{
    const struct
    {
        const char* name;
        std::string text;
        // Compared exactly, so a parsed 12.48 must be the same double as the literal. Repeated
        // times stay repeated.
        std::vector<double> times;
        std::vector<uint32_t> positions;
    } cases[] = {
        {"times and positions apart",
         "at 12.48\n4 32\r\n  at\t2.5 a comment\nat 2.5\n",
         {12.48, 2.5, 2.5},
         {MakePosition(4, 32)}},
        {"whole seconds, a bare fraction and a trailing point", "at 7\nat .25\nat 3.\n", {7, 0.25, 3}, {}},
        {"no sign, exponent, comma or words",
         "at -1\nat +1\nat 1e3\nat 1,5\nat inf\nat nan\nat\nat x\n",
         {},
         {}},
        {"\"at\" must be its own word", "at1\nats 1\nAT 1\n", {}, {}},
        {"two points are no number", "at 1.2.3\nat .\n", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SyncPoints points = ParseSyncFile(c.text.data(), c.text.size());
        EXPECT_EQ(points.times, c.times);
        // Checked for refused "at" lines too: they must not turn up as positions instead.
        EXPECT_EQ(points.positions, c.positions);
    }
}

TEST(SyncFile, TimesFallOnTheFirstFrameAtOrAfterThem)
{
    EXPECT_EQ(TimeToFrame(2.5, 44100), 110250u);
    EXPECT_EQ(TimeToFrame(7.25, 44100), 319725u);
    // 0.00001 s is 0.441 of a frame and goes up to 1, where rounding to the nearest would give 0.
    EXPECT_EQ(TimeToFrame(0.00001, 44100), 1u);
    EXPECT_EQ(TimeToFrame(0, 44100), 0u);
    // The product is far beyond 64 bits, and converting such a double directly is undefined, so
    // the result has to stop at the largest value.
    EXPECT_EQ(TimeToFrame(1e300, 44100), UINT64_MAX);
}

TEST(SyncFile, NameReplacesTheLastExtension)
{
    EXPECT_EQ(SyncFileName("music\\a.mo3"), "music\\a.sync.txt");
    EXPECT_EQ(SyncFileName("a.b.ogg"), "a.b.sync.txt");
    EXPECT_EQ(SyncFileName("track"), "track.sync.txt");
    // With its suffix the name would have 609 characters; the result is held to 511.
    EXPECT_EQ(SyncFileName(std::string(600, 'x').c_str()).size(), 511u);
}
} // namespace

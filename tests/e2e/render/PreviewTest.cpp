// "showtool preview" run as an author runs it, on the renderer's test show with its pictures changing
// quickly: the sheet holds a frame of each picture in the show's order (the red one, then the green
// one), and the timeline adds the track's strip with its sync point.
#include "ProcessOutput.h"
#include "TestShow.h"
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using render_test::MakeTestShow;
using render_test::Quoted;
using render_test::RunCommand;

struct Sheet
{
    int width = 0, height = 0;
    std::string rgb;
};

Sheet ReadSheet(const fs::path& png)
{
    Sheet sheet;
    const std::string size = RunCommand("identify -format '%w %h' " + Quoted(png)).output;
    std::sscanf(size.c_str(), "%d %d", &sheet.width, &sheet.height);
    sheet.rgb = render_test::ReadRgb(png.string());
    return sheet;
}

// The mean column of the pixels whose colour is plainly the given one of red (0) or green (1), and how
// many there are.
std::pair<double, int> Where(const Sheet& sheet, int channel)
{
    double columns = 0;
    int count = 0;
    for (size_t i = 0; i + 2 < sheet.rgb.size(); i += 3)
    {
        const int c[3] = {uint8_t(sheet.rgb[i]), uint8_t(sheet.rgb[i + 1]), uint8_t(sheet.rgb[i + 2])};
        const int others = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
        if (c[channel] > 80 && c[channel] > 3 * others)
        {
            columns += double((i / 3) % size_t(sheet.width));
            ++count;
        }
    }
    return {count > 0 ? columns / count : -1, count};
}

int PureWhite(const Sheet& sheet)
{
    int count = 0;
    for (size_t i = 0; i + 2 < sheet.rgb.size(); i += 3)
        count += sheet.rgb.compare(i, 3, "\xff\xff\xff") == 0;
    return count;
}
} // namespace

TEST(ShowPreview, TheSheetShowsEachPictureInTurnAndTheTimelineTheSyncPoints)
{
    const fs::path show = MakeTestShow("preview");
    std::string configuration = render_test::CONFIGURATION;
    configuration.replace(configuration.find("30.0"), 4, "5.0"); // a change after the fade-in
    std::ofstream(show / "Brisalta.vfs" / "musicshow.txt") << configuration;

    const auto plain = RunCommand(std::string(SHOWTOOL) + " preview " + Quoted(show) + " " +
                                  Quoted(show / "plain.png") + " 2>&1");
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(plain.output.find("showtool preview: wrote"), std::string::npos) << plain.output;
    EXPECT_EQ(plain.output.find_first_of("\r\033"), std::string::npos) << plain.output;
    const Sheet sheet = ReadSheet(show / "plain.png");
    ASSERT_GT(sheet.width, 0);
    ASSERT_EQ(sheet.rgb.size(), size_t(sheet.width) * size_t(sheet.height) * 3);
    const auto [red, reds] = Where(sheet, 0);
    const auto [green, greens] = Where(sheet, 1);
    EXPECT_GT(reds, 500);
    EXPECT_GT(greens, 500);
    EXPECT_LT(red, green) << "the first picture's frame comes first";

    const auto timed = RunCommand(std::string(SHOWTOOL) + " preview --timeline " + Quoted(show) + " " +
                                  Quoted(show / "timed.png") + " 2>&1");
    ASSERT_EQ(timed.exitCode, 0) << timed.output;
    const Sheet withTimeline = ReadSheet(show / "timed.png");
    EXPECT_EQ(withTimeline.width, sheet.width);
    EXPECT_GT(withTimeline.height, sheet.height);
    // The sync point's tick is the one pure white the sheet draws.
    EXPECT_GT(PureWhite(withTimeline), PureWhite(sheet));
    if (!HasFailure()) // else the sheets stay, to be looked at
        fs::remove_all(show);
}

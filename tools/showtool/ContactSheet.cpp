/*
 * Draws a preview recording as one picture: a title, the cameras that never appeared, a grid of
 * captured frames with labels and, when asked for, a timeline of the tracks. Arrange works out
 * every position first, because the canvas gets its size when it is made; the drawing functions
 * then only fill in the places it set aside. Frame labels, timeline bars and legend take their
 * colours from CameraColour, so one camera looks the same in all three.
 */
#include "ContactSheet.h"
#include "core/SpokenNumbers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int MARGIN = 16;
constexpr int GAP = 12;
constexpr int MOST_COLUMNS = 4;
constexpr int LABEL_LINES = 2;
constexpr int TRACK_LABEL_WIDTH = 260;
constexpr int BAR_HEIGHT = 18;
constexpr int TICK_HEIGHT = 6;
constexpr int ROW_HEIGHT = 40;
constexpr Rgb GROUND{24, 24, 28}, INK{230, 230, 230}, DIM{150, 150, 160}, BAR_GROUND{60, 60, 66},
    SYNC_TICK{255, 255, 255}, CUT_MARK{0, 0, 0};
constexpr Rgb CAMERA_COLOURS[] = {{70, 130, 230},  {230, 140, 50}, {80, 190, 100}, {210, 80, 90},
                                  {160, 110, 220}, {60, 200, 200}, {220, 200, 70}, {200, 120, 170}};

// Colours repeat after the eighth: camera 9 gets 9 % 8 = 1, the same as camera 1. A negative
// number means no camera and gives the colour of the empty bar.
Rgb CameraColour(int camera)
{
    constexpr int count = int(sizeof CAMERA_COLOURS / sizeof CAMERA_COLOURS[0]);
    return camera < 0 ? BAR_GROUND : CAMERA_COLOURS[camera % count];
}

struct Layout
{
    int columns = 1, rows = 0, cellWidth = 0, cellHeight = 0, width = 0, sheetTop = 0, timelineTop = 0,
        height = 0;
};

Layout Arrange(const SheetContents& contents, int lineHeight)
{
    Layout layout;
    const size_t cells = contents.recording->Cells().size();
    // At least one column even without cells, since the row count here and the cell positions
    // later divide by it. Ten cells give 4 columns and (10 + 3) / 4 = 3 rows; no cells give 0
    // rows.
    layout.columns = int(std::clamp<size_t>(cells, 1, MOST_COLUMNS));
    layout.rows = int((cells + size_t(layout.columns) - 1) / size_t(layout.columns));
    layout.cellWidth = contents.frameWidth;
    layout.cellHeight = contents.frameHeight + LABEL_LINES * lineHeight + 4;
    // Room for the full four columns even when fewer are used, and at least 900 so that the
    // timeline has space: frames 200 wide come to 32 + 800 + 36 = 868 and are raised to 900.
    layout.width = std::max(2 * MARGIN + MOST_COLUMNS * layout.cellWidth + (MOST_COLUMNS - 1) * GAP, 900);
    layout.sheetTop = MARGIN + 2 * lineHeight + GAP;
    layout.timelineTop = layout.sheetTop + layout.rows * (layout.cellHeight + GAP) + lineHeight;
    const int timelineRows = contents.timeline ? int(contents.tracks.size()) : 0;
    // Two lines for the heading, a row for each track and two lines for the legend. DrawTimeline
    // steps down by the same amounts, so change them together.
    layout.height = layout.timelineTop +
                    (contents.timeline ? 2 * lineHeight + timelineRows * ROW_HEIGHT + 2 * lineHeight : 0) +
                    MARGIN;
    return layout;
}

void DrawCell(SheetCanvas& canvas, const PreviewCell& cell, int width, int height, int left, int top)
{
    // Pixels are copied only when they fill the frame exactly at 3 bytes each; otherwise Copy
    // would read with the wrong size. The labels are drawn either way.
    if (cell.rgb.size() == size_t(width) * height * 3)
        canvas.Copy(cell.rgb.data(), width, height, left, top);
    const int line = canvas.LineHeight();
    const int after = canvas.Text(ClockTime(cell.at.seconds), left, top + height + 2, INK);
    canvas.Text(cell.at.cameraName, after + 10, top + height + 2, CameraColour(cell.at.camera));
    canvas.Text(cell.at.picture.empty() ? "no picture" : cell.at.picture, left, top + height + 2 + line, DIM);
}

// Where the track played in the render: its first frame, and its frames in order.
std::vector<const PreviewFrame*> FramesOf(const std::vector<PreviewFrame>& frames, int track)
{
    // These point into the caller's vector, which must stay unchanged while they are used.
    std::vector<const PreviewFrame*> played;
    for (const PreviewFrame& frame : frames)
        if (frame.track == track)
            played.push_back(&frame);
    return played;
}

void DrawTrack(SheetCanvas& canvas, const SheetContents& contents, size_t index, double longest, int left,
               int top, int barWidth)
{
    const TimelineTrack& track = contents.tracks[index];
    canvas.Text(std::to_string(index + 1) + ". " + track.name, MARGIN, top + 2, INK);
    const size_t syncs = track.syncs.size();
    canvas.Text(ClockTime(track.length) + ", " + std::to_string(syncs) +
                    (syncs == 1 ? " sync point" : " sync points"),
                MARGIN, top + 2 + canvas.LineHeight(), DIM);
    const int barTop = top + TICK_HEIGHT + 2;
    const int length = std::max(1, int(std::lround(barWidth * track.length / longest)));
    // One scale serves bar, frames and ticks: with barWidth 600 and a longest track of 200
    // seconds, a track of 100 gets a bar of 300 pixels and a sync at 50 seconds lies 150 from the
    // left.
    const auto x = [&](double seconds) { return left + int(std::lround(barWidth * seconds / longest)); };
    canvas.Fill(left, barTop, length, BAR_HEIGHT, BAR_GROUND);
    const std::vector<const PreviewFrame*> played = FramesOf(contents.recording->Frames(), int(index));
    if (!played.empty())
    {
        // Frame times run through the whole recording, so the track's first frame becomes its
        // zero.
        const double start = played.front()->seconds;
        for (size_t i = 0; i < played.size(); ++i)
        {
            const double from = played[i]->seconds - start;
            // Each frame's colour lasts until the next frame begins, and the last one's until the
            // track ends.
            const double to = i + 1 < played.size() ? played[i + 1]->seconds - start : track.length;
            const int x0 = x(std::min(from, track.length)), x1 = x(std::min(to, track.length));
            // At least one pixel wide, so that a very short stretch still shows.
            canvas.Fill(x0, barTop, std::max(1, x1 - x0), BAR_HEIGHT, CameraColour(played[i]->camera));
            // Drawn after the frame's own fill, which would otherwise cover half of it. The mark
            // straddles the border and stands out 2 pixels above and below the bar.
            if (i > 0 && played[i]->camera != played[i - 1]->camera)
                canvas.Fill(x0 - 1, barTop - 2, 2, BAR_HEIGHT + 4, CUT_MARK);
        }
    }
    for (double sync : track.syncs)
        canvas.Fill(x(sync), barTop - TICK_HEIGHT - 1, 1, TICK_HEIGHT, SYNC_TICK);
}

void DrawLegend(SheetCanvas& canvas, const SheetContents& contents, int top)
{
    int pen = MARGIN;
    const int line = canvas.LineHeight();
    const std::vector<std::string>& cameras = contents.recording->CameraNames();
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        canvas.Fill(pen, top + 3, line - 6, line - 6, CameraColour(int(i)));
        // Text gives back where it ended, and the next entry starts 16 pixels further on.
        pen = canvas.Text(cameras[i], pen + line, top, INK) + 16;
    }
    canvas.Fill(pen, top + 2, 1, line - 4, SYNC_TICK);
    pen = canvas.Text("sync point", pen + 6, top, DIM) + 16;
    canvas.Fill(pen, top + 2, 2, line - 4, CUT_MARK);
    canvas.Fill(pen + 2, top + 2, 6, line - 4, BAR_GROUND);
    canvas.Text("camera cut", pen + 14, top, DIM);
}

void DrawTimeline(SheetCanvas& canvas, const SheetContents& contents, const Layout& layout)
{
    // Starting at 1 keeps the division in DrawTrack away from zero when every track has length 0.
    double longest = 1;
    for (const TimelineTrack& track : contents.tracks)
        longest = std::max(longest, track.length);
    canvas.Text("Timeline: each track against the longest, coloured by the camera on screen", MARGIN,
                layout.timelineTop, INK);
    const int left = MARGIN + TRACK_LABEL_WIDTH;
    const int barWidth = layout.width - left - MARGIN;
    int top = layout.timelineTop + 2 * canvas.LineHeight();
    for (size_t i = 0; i < contents.tracks.size(); ++i, top += ROW_HEIGHT)
        DrawTrack(canvas, contents, i, longest, left, top, barWidth);
    // After the loop top lies just below the last row, which is where the legend goes.
    DrawLegend(canvas, contents, top + 4);
}
} // namespace

SheetCanvas DrawContactSheet(const SheetContents& contents)
{
    // A throwaway canvas, made only to learn the line height that the layout needs before the real
    // size is known.
    SheetCanvas probe(1, 1, GROUND);
    const Layout layout = Arrange(contents, probe.LineHeight());
    SheetCanvas canvas(layout.width, layout.height, GROUND);
    canvas.Text(contents.title, MARGIN, MARGIN, INK);
    std::string unseen;
    // The lead-in comes before the first name only. When every camera was shown the text is empty,
    // but its line stays reserved in the layout.
    for (const std::string& camera : contents.recording->CamerasNeverShown())
        unseen += (unseen.empty() ? "not shown in the show's first pass: " : ", ") + camera;
    canvas.Text(unseen, MARGIN, MARGIN + canvas.LineHeight(), DIM);
    const std::vector<PreviewCell>& cells = contents.recording->Cells();
    for (size_t i = 0; i < cells.size(); ++i)
    {
        // Cells fill row by row: with 4 columns, cell 5 goes to column 1 of row 1, counted from 0.
        const int column = int(i) % layout.columns, row = int(i) / layout.columns;
        DrawCell(canvas, cells[i], contents.frameWidth, contents.frameHeight,
                 MARGIN + column * (layout.cellWidth + GAP),
                 layout.sheetTop + row * (layout.cellHeight + GAP));
    }
    // Arrange sets aside the timeline's height by this same flag.
    if (contents.timeline)
        DrawTimeline(canvas, contents, layout);
    return canvas;
}

/*
 * Turns a count of finished frames into text with speed and time left, and decides which frames
 * are worth reporting. FrameDone takes the count after a frame: for plain lines it asks LineDue,
 * on a terminal it measures the time since the last redraw. Both ways share m_lastShown, which
 * moves only when something is written. Finish comes last and sums up the whole render.
 */
#include "render/RenderProgress.h"
#include <cstdio>
#include <unistd.h>

namespace render
{
namespace
{
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(500);
constexpr auto LINE_EVERY = std::chrono::seconds(5); // plain lines of a render of unknown length
constexpr uint64_t LINES_PER_RENDER = 10;
} // namespace

ProgressStyle ProgressStyleForStandardError()
{
    return isatty(STDERR_FILENO) ? ProgressStyle::Terminal : ProgressStyle::Lines;
}

bool RenderProgress::LineDue(uint64_t framesDone, Clock::time_point now)
{
    if (m_total == 0)
        return now - m_lastShown >= LINE_EVERY;
    // With 250 frames, frame 24 gives 240 / 250 = 0 and frame 25 gives 1, the first line due. A
    // short render skips tenths: of 4 frames, the first gives 2. The last frame gets no line,
    // because Finish follows with its summary.
    const uint64_t tenth = framesDone * LINES_PER_RENDER / m_total;
    if (tenth <= m_lastTenth || framesDone >= m_total)
        return false;
    m_lastTenth = tenth;
    return true;
}

double RenderProgress::Elapsed() const
{
    return std::chrono::duration<double>(Clock::now() - m_start).count();
}

std::string RenderProgress::Line(uint64_t framesDone, uint64_t total, double seconds)
{
    const double speed = seconds > 0 ? double(framesDone) / seconds : 0.0;
    char line[160];
    if (total > 0 && speed > 0)
    {
        // The subtraction is unsigned, so a count past the total must give 0 instead of wrapping.
        // 100 of 250 frames in 4 s make 25 a second, so 150 / 25 = 6 s are left.
        const double left = double(total > framesDone ? total - framesDone : 0) / speed;
        std::snprintf(line, sizeof line, "frame %llu of %llu, %.1f frames per second, %.0f s left",
                      static_cast<unsigned long long>(framesDone), static_cast<unsigned long long>(total),
                      speed, left);
    }
    else
        std::snprintf(line, sizeof line, "frame %llu, %.1f frames per second",
                      static_cast<unsigned long long>(framesDone), speed);
    return line;
}

void RenderProgress::FrameDone(uint64_t framesDone)
{
    const Clock::time_point now = Clock::now();
    if (m_style == ProgressStyle::Lines && LineDue(framesDone, now))
    {
        m_lastShown = now;
        std::fprintf(stderr, "%s: %s\n", m_who.c_str(), Line(framesDone, m_total, Elapsed()).c_str());
    }
    if (m_style != ProgressStyle::Terminal || now - m_lastShown < REDRAW_EVERY)
        return;
    m_lastShown = now;
    std::fprintf(stderr, "\r%s\033[K", Line(framesDone, m_total, Elapsed()).c_str());
    std::fflush(stderr);
}

void RenderProgress::Finish(uint64_t framesDone)
{
    const double seconds = Elapsed();
    if (m_style == ProgressStyle::Silent)
        return;
    // FrameDone may have skipped the last frames as too soon after a redraw, so the line is drawn
    // once more.
    if (m_style == ProgressStyle::Terminal)
        std::fprintf(stderr, "\r%s\033[K\n", Line(framesDone, framesDone, seconds).c_str());
    std::fprintf(stderr, "%s: rendered %llu frames in %.1f s: %.1f frames per second\n", m_who.c_str(),
                 static_cast<unsigned long long>(framesDone), seconds,
                 seconds > 0 ? double(framesDone) / seconds : 0.0);
}
} // namespace render

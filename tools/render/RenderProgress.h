// The progress of a render on standard error: frames done (of how many), the rendering speed in
// frames per second of wall time and the time left, redrawn in place about twice a second on a
// terminal, or as one plain line for each tenth of the render (every few seconds when the length is
// not known) anywhere else; and the summary line at the end.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace render
{
enum class ProgressStyle
{
    Terminal, // one line redrawn in place
    Lines,    // plain lines, for a file or a pipe
    Silent,   // nothing, not even the summary
};

// Terminal when standard error is one, else Lines.
ProgressStyle ProgressStyleForStandardError();

class RenderProgress
{
public:
    // total: the frames the render will have; 0 when it is not known yet. `who` begins each plain line
    // ("showtool render").
    RenderProgress(uint64_t total, ProgressStyle style, std::string who)
        : m_total(total), m_style(style), m_who(std::move(who))
    {
    }
    // The clock starts with the first frame, so that the show's loading does not count.
    void Start() { m_start = m_lastShown = Clock::now(); }
    void FrameDone(uint64_t framesDone);
    // The last line, ended; the speed over the whole render.
    void Finish(uint64_t framesDone);
    static std::string Line(uint64_t framesDone, uint64_t total, double seconds);

private:
    using Clock = std::chrono::steady_clock;
    double Elapsed() const;
    // Whether the plain line of this frame is due: a new tenth, or some seconds since the last line.
    bool LineDue(uint64_t framesDone, Clock::time_point now);

    uint64_t m_total;
    ProgressStyle m_style;
    std::string m_who;
    uint64_t m_lastTenth = 0;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastShown = m_start;
};
} // namespace render

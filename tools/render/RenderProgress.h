// The progress line of a render on standard error: frames done (of how many), the rendering speed in
// frames per second of wall time and the time left, redrawn in place about twice a second; and the
// summary line at the end.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace render
{
class RenderProgress
{
public:
    // total: the frames the render will have; 0 when it is not known yet.
    explicit RenderProgress(uint64_t total) : m_total(total) {}
    // The clock starts with the first frame, so that the show's loading does not count.
    void Start() { m_start = m_lastShown = Clock::now(); }
    void FrameDone(uint64_t framesDone);
    // The last line, ended; the speed over the whole render.
    void Finish(uint64_t framesDone);
    static std::string Line(uint64_t framesDone, uint64_t total, double seconds);

private:
    using Clock = std::chrono::steady_clock;
    double Elapsed() const;

    uint64_t m_total;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastShown = m_start;
};
} // namespace render

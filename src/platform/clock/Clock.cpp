// The real clock reads the monotonic steady clock; the millisecond clock counts from the first reading,
// wrapping after 49.7 days as a 32-bit millisecond clock does.
#include "platform/clock/Clock.h"

#include <chrono>
#include <cmath>

namespace platform
{
namespace
{
class SteadyClock : public IClock
{
public:
    int64_t Counter() override { return Now().count(); }
    int64_t Frequency() override { return std::chrono::steady_clock::period::den; }
    uint32_t Milliseconds() override
    {
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - m_origin);
        return static_cast<uint32_t>(elapsed.count());
    }

private:
    static std::chrono::steady_clock::duration Now()
    {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
    std::chrono::steady_clock::duration m_origin = Now();
};

static_assert(std::chrono::steady_clock::period::num == 1,
              "the counter frequency must be whole counts per second");

IClock* g_installed = nullptr;
} // namespace

void ManualClock::AdvanceSeconds(double seconds)
{
    m_counter += static_cast<int64_t>(std::llround(seconds * static_cast<double>(m_frequency)));
}

uint32_t ManualClock::Milliseconds()
{
    if (m_frequency <= 0)
        return 0;
    return static_cast<uint32_t>(m_counter * 1000 / m_frequency);
}

IClock& GetClock()
{
    static SteadyClock steady;
    return g_installed ? *g_installed : steady;
}

void SetClock(IClock* clock)
{
    g_installed = clock;
}
} // namespace platform

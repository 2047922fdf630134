// The clocks: a high-resolution counter with its frequency and a millisecond clock. The real back end
// reads the system's monotonic clocks; tests install a ManualClock and advance it by hand.
#pragma once
#include <cstdint>

namespace platform
{
class IClock
{
public:
    virtual ~IClock() = default;
    virtual int64_t Counter() = 0;   // high-resolution count
    virtual int64_t Frequency() = 0; // counts per second; 0 when there is no high-resolution counter
    virtual uint32_t Milliseconds() = 0;
};

// A clock that moves only when told to. Both of its clocks show the same time.
class ManualClock : public IClock
{
public:
    explicit ManualClock(int64_t frequency = 1000000) : m_frequency(frequency) {}
    void AdvanceSeconds(double seconds);
    void AdvanceCounts(int64_t counts) { m_counter += counts; }
    int64_t Counter() override { return m_counter; }
    int64_t Frequency() override { return m_frequency; }
    uint32_t Milliseconds() override;

private:
    int64_t m_frequency;
    int64_t m_counter = 0;
};

IClock& GetClock();
void SetClock(IClock* clock); // none: back to the real clock
} // namespace platform

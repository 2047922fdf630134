/*
 * Measures the time between ticks and turns it into a scale relative to the period of the rate
 * given to Start. It reads the high-resolution counter when the clock reports a frequency, and the
 * millisecond clock otherwise. Start comes first, since it sets the period and clock choice that
 * Sync and Tick rely on.
 */
#include "core/FrameTimer.h"

#include "platform/clock/Clock.h"

#include <cstdlib>

void CFrameTimer::Start(float rate)
{
    m_rate = rate;
    m_period = 1.0f / rate;
    m_frequency = platform::GetClock().Frequency();
    m_highResolution = m_frequency > 0;
    Sync();
}

void CFrameTimer::Sync()
{
    if (m_highResolution)
        m_lastCount = platform::GetClock().Counter();
    else
        m_lastTime = platform::GetClock().Milliseconds();
}

void CFrameTimer::Pause()
{
    m_paused = true;
}

void CFrameTimer::Resume()
{
    m_paused = false;
    // Moves the reference point to now, so the paused time does not show up in the next Tick.
    Sync();
}

float CFrameTimer::Tick(float* elapsedSeconds)
{
    if (m_paused)
    {
        if (elapsedSeconds)
            *elapsedSeconds = 0.0f;
        return 1.0f;
    }
    double seconds;
    double scale;
    if (m_highResolution)
    {
        m_currentCount = platform::GetClock().Counter();
        double counts = static_cast<double>(m_currentCount - m_lastCount);
        seconds = counts / static_cast<double>(m_frequency);
        scale = counts / (static_cast<double>(m_frequency) * m_period);
        m_lastCount = m_currentCount;
    }
    else
    {
        m_currentTime = platform::GetClock().Milliseconds();
        // The millisecond clock wraps; the signed difference keeps a wrapped interval small.
        double milliseconds = std::abs(static_cast<double>(static_cast<int32_t>(m_currentTime - m_lastTime)));
        seconds = milliseconds * 0.001;
        // At a rate of 50 the period is 0.02 s, so a 40 ms interval gives 40 / 20 = 2.
        scale = milliseconds / (m_period * 1000.0);
        m_lastTime = m_currentTime;
    }
    if (elapsedSeconds)
        *elapsedSeconds = static_cast<float>(seconds);
    // Two ticks on the same clock reading give a scale of 1, though the elapsed seconds are 0.
    m_scale = scale > 0.0 ? static_cast<float>(scale) : 1.0f;
    return m_scale;
}

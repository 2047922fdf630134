// Measures the last frame and expresses it as a frame scale: elapsed time over the nominal frame
// period, so that speeds given per nominal frame stay the same at any real frame rate. It reads
// platform::GetClock(): the high-resolution counter when the clock has one, else the millisecond clock.
#pragma once
#include <cstdint>

class CFrameTimer
{
public:
    void Start(float rate);
    // The frame scale since the last Tick (or Sync); 1.0 instead of a zero or negative one and while
    // paused. The elapsed seconds go to *elapsedSeconds when given (0 while paused).
    float Tick(float* elapsedSeconds = nullptr);
    void Pause();
    // The paused time does not count as a frame: the next Tick measures from the resumption.
    void Resume();
    void Sync();

    bool IsPaused() const { return m_paused; }
    float GetScale() const { return m_scale; }
    float GetRate() const { return m_rate; }

private:
    float m_rate = 85.0f;
    float m_period = 1.0f;
    float m_scale = 0.0f;
    int64_t m_lastCount = 0;
    int64_t m_frequency = 1000;
    int64_t m_currentCount = 0;
    bool m_paused = false;
    bool m_highResolution = false;
    uint32_t m_lastTime = 0;
    uint32_t m_currentTime = 0;
};

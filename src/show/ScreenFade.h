// The black veil over the whole screen: it lifts at start-up (400 nominal frames) and falls again when
// the user quits (200 nominal frames). Drawn only while it moves. Needs the device's OpenGL context
// for drawing.
#pragma once

class CScreenFade
{
public:
    static constexpr float FADE_IN_STEP = 0.0025f;
    static constexpr float FADE_OUT_STEP = 0.005f;
    enum Direction
    {
        FADING_IN = -1,
        STILL = 0,
        FADING_OUT = 1
    };

    void StartFadeOut() { m_direction = FADING_OUT; }
    // One frame's step; true once the fade-out has reached black (the fade then stands still).
    bool Step(float frameScale);
    // A black quad of the current opacity over the whole viewport.
    void Draw() const;

    float Level() const { return m_level; }
    int GetDirection() const { return m_direction; }

private:
    float m_level = 1.0f; // 0 clear, 1 black
    int m_direction = FADING_IN;
};

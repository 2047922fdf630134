// The player's volume as the user sets it with the keys: a level from 0 to 100 moved in steps of 10,
// and a mute that keeps the level for when it is lifted (a step up or down lifts it too). Nothing of it
// is stored between runs. Plain state; the show hands Audible() to the sound system.
#pragma once

class CPlayerVolume
{
public:
    static constexpr int FULL = 100;
    static constexpr int STEP = 10;

    explicit CPlayerVolume(int startLevel = FULL);

    void Up();
    void Down();
    void ToggleMute();
    // A level from 0 to 100 (clamped), as the desktop sets it; it lifts the mute.
    void Set(int level);

    int Level() const { return m_level; }
    bool Muted() const { return m_muted; }
    // What the music plays at: 0 while muted.
    int Audible() const { return m_muted ? 0 : m_level; }

private:
    int m_level;
    bool m_muted = false;
};

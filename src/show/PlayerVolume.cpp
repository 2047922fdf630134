/*
 * Every change of level stays within 0 to FULL and lifts the mute.
 */
#include "show/PlayerVolume.h"
#include <algorithm>

CPlayerVolume::CPlayerVolume(int startLevel) : m_level(std::clamp(startLevel, 0, FULL)) {}

void CPlayerVolume::Up()
{
    // Steps count from the kept level: muted at 50, Up plays at 60.
    m_muted = false;
    m_level = std::min(m_level + STEP, FULL);
}

void CPlayerVolume::Down()
{
    m_muted = false;
    m_level = std::max(m_level - STEP, 0);
}

void CPlayerVolume::ToggleMute()
{
    m_muted = !m_muted;
}

void CPlayerVolume::Set(int level)
{
    m_muted = false;
    m_level = std::clamp(level, 0, FULL);
}

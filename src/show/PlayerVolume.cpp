#include "show/PlayerVolume.h"
#include <algorithm>

CPlayerVolume::CPlayerVolume(int startLevel) : level(std::clamp(startLevel, 0, FULL)) {}

void CPlayerVolume::Up()
{
    muted = false;
    level = std::min(level + STEP, FULL);
}

void CPlayerVolume::Down()
{
    muted = false;
    level = std::max(level - STEP, 0);
}

void CPlayerVolume::ToggleMute()
{
    muted = !muted;
}

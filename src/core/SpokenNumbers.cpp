/*
 * Formats times and counts as text for people.
 */
#include "core/SpokenNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string ClockTime(double seconds)
{
    // Rounding to tenths before splitting off minutes makes 59.96 print as 1:00.0, not 0:60.0.
    const double tenths = std::floor(std::max(seconds, 0.0) * 10 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%04.1f", int(tenths / 600), std::fmod(tenths, 600) / 10);
    return text;
}

std::string Counted(size_t count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

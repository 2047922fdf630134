// Numbers as the author's tools write them for people: a time in minutes, seconds and tenths
// ("3:12.6", as a player shows a track's length), and a count with its noun ("1 beat", "16 beats").
#pragma once
#include <cstddef>
#include <string>

std::string ClockTime(double seconds);

// The noun is a regular one: its plural adds an "s".
std::string Counted(size_t count, const std::string& noun);

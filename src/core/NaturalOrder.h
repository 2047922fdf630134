// The order in which a file manager lists names: runs of digits compare by their value ("Track 2"
// before "Track 10"), and letters without regard to case or accents ("Ärta" before "zebra", "é" beside
// "e"). Names are UTF-8; bytes that are not UTF-8 compare by their value. Plain C++, no locale: the
// same order for the player and the tools on every machine.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// True when a sorts before b. A strict total order: names that fold to the same text are ordered by
// their bytes, so that a sort never depends on the order it was given.
bool NaturalLess(std::string_view a, std::string_view b);

void SortNatural(std::vector<std::string>& names);

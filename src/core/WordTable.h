// Looking a word up in a small constant table without regard to letter case, as the show's
// definition files and the renderer's scripts spell their names. A table is an array of entries
// that each have a `name` and whatever values go with it; the first entry of that name wins.
#pragma once
#include <cstddef>
#include <strings.h>

// The entry named `word`, or null (also for a null word).
template <typename Entry, size_t N> const Entry* FindWord(const Entry (&table)[N], const char* word)
{
    if (!word)
        return nullptr;
    for (const Entry& entry : table)
        if (strcasecmp(entry.name, word) == 0)
            return &entry;
    return nullptr;
}

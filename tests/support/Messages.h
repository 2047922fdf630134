// How the tests read a message meant for a user: the words the engine gives first (its own origin and
// what failed, exactly), then more after them, why and what to do, which a test of the words alone
// need not spell out.
#pragma once
#include <gmock/gmock.h>

#include <string>

namespace support
{
// The text begins with `words` and goes on with a sentence or more of explanation.
MATCHER_P(SaysFirst, words, "begins with \"" + std::string(words) + "\" and then says why and what to do")
{
    const std::string first = words;
    return arg.compare(0, first.size(), first) == 0 && arg.size() > first.size() + 20;
}
} // namespace support

// A message box's text is broken into lines a screen shows whole, at spaces, without losing a word or
// a line break of its own.
#include "platform/message_box/BoxText.h"

#include <gtest/gtest.h>

#include <sstream>

using platform::WrapForBox;

// The width is 9 here: "aaaa bbbb" just fits, and a further word goes to the next line. The word
// of 14 letters is not cut but stands alone on a line that is too long.
TEST(BoxText, LongLinesBreakAtSpacesAndNothingIsLost)
{
    struct Case
    {
        const char* name;
        std::string text, wrapped;
    } cases[] = {
        {"short", "Failed to", "Failed to"},
        {"at the width", "aaaa bbbb", "aaaa bbbb"},
        {"one break", "aaaa bbbb cccc", "aaaa bbbb\ncccc"},
        {"several", "aa bb cc dd ee ff gg", "aa bb cc\ndd ee ff\ngg"},
        {"own breaks kept", "aaaa\nbbbb cccc dddd", "aaaa\nbbbb cccc\ndddd"},
        {"a word longer than the width", "x aaaaaaaaaaaaaa y", "x\naaaaaaaaaaaaaa\ny"},
        {"spaces at a break dropped", "aaaa bbbb   cccc", "aaaa bbbb\ncccc"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapForBox(c.text, 9), c.wrapped) << c.name;
}

// Uses the default width on a real message. The text has single spaces and no line breaks of its
// own, so joining the lines with one space each must give it back exactly.
TEST(BoxText, AMessageOfTheShowFitsTheWidthWordForWord)
{
    const std::string text =
        "Magic or version mismatched in GL3DFILE( scene.kvf ): it is no scene file of version 5. The show's "
        "scene file is damaged or was not made for this player: make it again with showtool convert or "
        "showtool new, pack the show again with showtool pack, and look it over with showtool check";
    const std::string wrapped = WrapForBox(text);
    std::istringstream lines(wrapped);
    std::string line, joined;
    int count = 0;
    while (std::getline(lines, line))
    {
        EXPECT_LE(line.size(), platform::BOX_LINE_CHARACTERS) << line;
        joined += (joined.empty() ? "" : " ") + line;
        ++count;
    }
    // Makes sure the sample is long enough to be broken more than once.
    EXPECT_GE(count, 3);
    EXPECT_EQ(joined, text);
}

// What the show maker says as it works, to whoever runs it: each step it takes (what it makes, what it
// skips and why, what it warns of) and what each step read (each track's decoder and length, each
// picture and its size, the cover art and where it came from, the stage model, the beats or patterns
// each sync file is made of). showtool new prints the steps unless asked to be quiet, and what was
// read when asked to be verbose; a test may keep the lines.
#pragma once
#include <string>

namespace showmaker
{
class MakerNotes
{
public:
    virtual ~MakerNotes() = default;
    // A line for the author: "picture 2 of 5: photos/b.jpg", "skipped music x.ogg: ...".
    virtual void Step(const std::string& line) = 0;
    // What a step read: "music intro.mod: a module (libopenmpt), 0:31.0".
    virtual void Read(const std::string& what) = 0;
};
} // namespace showmaker

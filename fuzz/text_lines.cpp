// The text box's line splitter: no line may be longer than the box takes.
#include "ui/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const std::string& line : ui::SplitTextLines(reinterpret_cast<const char*>(data), size))
        if (line.size() > ui::MAX_LINE_LENGTH)
            __builtin_trap();
    return 0;
}

// Catches the log's errors and warnings for the time of one test: the primary sink records them
// instead of showing a box, and errors return instead of ending the process.
#pragma once
#include "core/Log.h"

#include <string>
#include <vector>

class LogCapture : public CLogSink
{
public:
    LogCapture()
    {
        GetLog()->SetPrimarySink(this);
        GetLog()->SetExitOnError(false);
    }
    ~LogCapture() override
    {
        GetLog()->SetExitOnError(true);
        GetLog()->SetPrimarySink(nullptr);
    }
    std::vector<std::string> messages;

protected:
    void WriteText(const char* text) override { messages.emplace_back(text); }
};

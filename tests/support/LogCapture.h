// The tests' one log sink: keeps every text the log hands it, in order, and echoes each to standard
// error when asked (for death tests, whose child's error output is what the parent checks). A test
// that only wants the log quiet installs it and never reads it.
#pragma once
#include "core/Log.h"

#include <cstdio>
#include <string>
#include <vector>

namespace support
{
class LogCapture : public CLogSink
{
public:
    enum class Echo
    {
        NONE,
        STDERR
    };

    explicit LogCapture(Echo echo = Echo::NONE) : m_echo(echo) {}

    std::vector<std::string> texts;

protected:
    void WriteText(const char* text) override
    {
        texts.emplace_back(text);
        if (m_echo == Echo::STDERR)
            std::fputs(text, stderr);
    }

private:
    Echo m_echo;
};
} // namespace support

// The engine's log as showtool speaks: no message boxes, and each error or warning the engine reports
// on standard error as "showtool COMMAND: error: TEXT" or "... warning: TEXT" (warnings not with -q);
// an error still ends the command, with exit code 1. LogProblemSink tells the log's errors from its
// warnings for whoever collects them (check's report too); LogRedirect sets other sinks for as long as
// it lives. Relies on core/Log.
#pragma once
#include "core/Log.h"

#include <string>

namespace tool
{
// Drops what the log would show in a box.
class SilentSink : public CLogSink
{
protected:
    void WriteText(const char*) override {}
};

// As the log's secondary sink it receives a report's header and then its text; informational
// messages come without a header and are not problems.
class LogProblemSink : public CLogSink
{
protected:
    virtual void Problem(bool error, const std::string& text) = 0;
    void WriteText(const char* text) override;

private:
    enum class Pending
    {
        None,
        Error,
        Warning
    };
    Pending m_pending = Pending::None;
};

// The log reports to `problems` and shows no box, for as long as this lives; then the sinks it had
// are set again.
class LogRedirect
{
public:
    LogRedirect(LogProblemSink& problems, bool exitOnError);
    ~LogRedirect();
    LogRedirect(const LogRedirect&) = delete;
    LogRedirect& operator=(const LogRedirect&) = delete;

private:
    SilentSink m_silent;
    CLogSink* m_primary;
    CLogSink* m_secondary;
    bool m_exitOnError;
};

// From here to the end of the process, the log speaks as the tool speaks (see above).
void SpeakLogAsTool();
} // namespace tool

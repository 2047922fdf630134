/*
 * Speaks the log's problems on standard error: a redirect swaps the sinks, and the problem sink
 * pairs each header with the text after it.
 */
#include "ToolLog.h"

#include "ToolCommandLine.h"

#include <cstring>

namespace tool
{
namespace
{
class ToolSpeech : public LogProblemSink
{
protected:
    void Problem(bool error, const std::string& text) override
    {
        if (error || !Quiet())
            Say(std::string(error ? "error: " : "warning: ") + text);
    }
};
} // namespace

void LogProblemSink::WriteText(const char* text)
{
    if (std::strstr(text, "*** ERROR ") == text)
        m_pending = Pending::Error;
    else if (std::strstr(text, "*** WARNING ") == text)
        m_pending = Pending::Warning;
    else if (m_pending != Pending::None)
    {
        Problem(m_pending == Pending::Error, text);
        // One text per header: later text without one is dropped.
        m_pending = Pending::None;
    }
}

LogRedirect::LogRedirect(LogProblemSink& problems, bool exitOnError)
    : m_primary(GetLog()->PrimarySink()), m_secondary(GetLog()->SecondarySink()),
      m_exitOnError(GetLog()->ExitsOnError())
{
    // The old settings are already saved in the members; nested redirects must end in reverse
    // order.
    GetLog()->SetPrimarySink(&m_silent);
    GetLog()->SetSecondarySink(&problems);
    GetLog()->SetExitOnError(exitOnError);
}

LogRedirect::~LogRedirect()
{
    GetLog()->SetExitOnError(m_exitOnError);
    GetLog()->SetSecondarySink(m_secondary);
    GetLog()->SetPrimarySink(m_primary);
}

void SpeakLogAsTool()
{
    // Built first, so destroyed last: at exit the redirect restores the old sinks while this one
    // still exists.
    static ToolSpeech speech;
    static LogRedirect redirect(speech, true);
}
} // namespace tool

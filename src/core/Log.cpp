/*
 * Formats printf-style messages and passes them to a primary and an optional secondary sink.
 * Errors and warnings run through Report to both; Notice and Message leave the primary out. Each
 * sink formats into its own buffer, and its WriteText override does the output. GetLog hands out
 * the one shared instance.
 */
#include "core/Log.h"

#include "platform/message_box/MessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const char ERROR_HEADER[] = "*** ERROR ****************************************************:";
const char WARNING_HEADER[] = "*** WARNING **************************************************:";
// sizeof counts the terminating zero, hence the minus 1; both headers must stay 63 characters
// wide.
static_assert(sizeof(ERROR_HEADER) - 1 == 63 && sizeof(WARNING_HEADER) - 1 == 63);

} // namespace

CLogSink::CLogSink() : m_buffer(new char[BUFFER_SIZE]) {}

CLogSink::~CLogSink() = default;

void CLogSink::Printf(const char* format, va_list arguments)
{
    if (!format)
        return;
    // Keeps at most 16383 characters plus the terminating zero. The call uses up the argument
    // list, so a caller that needs it again must pass a copy.
    std::vsnprintf(m_buffer.get(), BUFFER_SIZE, format, arguments);
    Write(m_buffer.get());
}

void CLogSink::Write(const char* text)
{
    if (text)
        WriteText(text);
}

void CMessageBoxSink::WriteText(const char* text)
{
    platform::ShowMessageBox("Error:", text, platform::BoxIcon::Error);
}

CFileSink::CFileSink(const char* fileName)
{
    SetFileName(fileName);
}

void CFileSink::SetFileName(const char* fileName)
{
    // An empty name stands for no file, which WriteText checks; a std::string must not be built
    // from a null pointer.
    m_fileName = fileName ? fileName : "";
}

void CFileSink::WriteText(const char* text)
{
    if (m_fileName.empty())
        return;
    std::FILE* file = std::fopen(m_fileName.c_str(), "a+");
    if (!file)
        return;
    // A header arrives as a text of its own, so an error takes two lines: "- *** ERROR ...:" and
    // then "- " with the message.
    std::fprintf(file, "- %s\n", text);
    std::fclose(file);
}

CLog::CLog(CLogSink* primary, CLogSink* secondary) : m_primary(primary), m_secondary(secondary)
{
    // Replaces a null primary with the log's own box sink.
    SetPrimarySink(primary);
}

CLog::~CLog() = default;

void CLog::SetPrimarySink(CLogSink* sink)
{
    if (!sink)
    {
        // Made once and then kept, so a pointer taken from PrimarySink stays valid while other
        // sinks are in use.
        if (!m_ownedPrimary)
            m_ownedPrimary = std::make_unique<CMessageBoxSink>();
        sink = m_ownedPrimary.get();
    }
    m_primary = sink;
}

void CLog::SetSecondarySink(CLogSink* sink)
{
    m_secondary = sink;
}

void CLog::OpenLogFile(const char* fileName)
{
    // Destroys the file sink of an earlier call, so a pointer to that one must not be set again.
    m_ownedFileSink = std::make_unique<CFileSink>(fileName);
    m_secondary = m_ownedFileSink.get();
}

// The secondary sink gets the header and the message, the primary the message alone; each sink
// formats on its own, so each needs its own copy of the argument list.
void CLog::Report(const char* header, const char* format, va_list arguments)
{
    // The secondary goes first because a message box holds the program until it is closed; by then
    // the log file already has the text.
    if (m_secondary)
    {
        va_list copy;
        va_copy(copy, arguments);
        m_secondary->Write(header);
        m_secondary->Printf(format, copy);
        va_end(copy);
    }
    if (m_primary)
    {
        va_list copy;
        va_copy(copy, arguments);
        m_primary->Printf(format, copy);
        va_end(copy);
    }
    platform::Beep();
}

void CLog::Error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(ERROR_HEADER, format, arguments);
    va_end(arguments);
    // With exit on error off, Error returns and the caller carries on, even past a failed ASSERT.
    if (m_exitOnError)
        std::exit(m_exitCode);
}

void CLog::Warning(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(WARNING_HEADER, format, arguments);
    va_end(arguments);
}

void CLog::Notice(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (m_secondary)
    {
        // The original list is still needed for standard error below.
        va_list copy;
        va_copy(copy, arguments);
        m_secondary->Write(WARNING_HEADER);
        m_secondary->Printf(format, copy);
        va_end(copy);
    }
    std::fputs("Warning: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    va_end(arguments);
}

void CLog::AssertionFailed(const char* file, int line)
{
    Error("Assertion failed! -> File ( %s ), Line ( %d )", file, line);
}

void CLog::Message(const char* format, ...)
{
    if (!m_secondary)
        return;
    va_list arguments;
    va_start(arguments, format);
    m_secondary->Printf(format, arguments);
    va_end(arguments);
}

CLog* GetLog()
{
    // Built on the first call, so code running before main can log too; it starts with the box
    // sink and no secondary.
    static CLog log(nullptr, nullptr);
    return &log;
}

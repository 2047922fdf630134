// The program's one log: errors (fatal), warnings and informational messages, written to a primary
// sink the user sees (a message box captioned "Error:", over platform/message_box) and an optional
// secondary sink such as a log file. It is also the back end of the engine's ASSERT check.
#pragma once
#include <cstdarg>
#include <memory>
#include <string>

#define MS_PRINTF_FORMAT(formatIndex, firstArgument)                                                         \
    __attribute__((format(printf, formatIndex, firstArgument)))

class CLogSink
{
public:
    static constexpr int BUFFER_SIZE = 16384;

    CLogSink();
    virtual ~CLogSink();
    CLogSink(const CLogSink&) = delete;
    CLogSink& operator=(const CLogSink&) = delete;

    // Formats into the sink's buffer (longer text is cut) and writes it; a format of none writes nothing.
    void Printf(const char* format, va_list arguments);
    // A text of none writes nothing.
    void Write(const char* text);

protected:
    virtual void WriteText(const char* text) = 0;

private:
    std::unique_ptr<char[]> m_buffer;
};

// Shows each text in a box captioned "Error:" (warnings too) and waits until the user closes it.
class CMessageBoxSink : public CLogSink
{
protected:
    void WriteText(const char* text) override;
};

// Appends each text as the line "- text" to a file, opened and closed again for every line so that
// nothing is lost when the process ends at once. Without a file name, or when the file cannot be
// opened, the line is dropped.
class CFileSink : public CLogSink
{
public:
    explicit CFileSink(const char* fileName = nullptr);
    void SetFileName(const char* fileName);

protected:
    void WriteText(const char* text) override;

private:
    std::string m_fileName;
};

class CLog
{
public:
    // A primary of none makes the log show message boxes through a sink of its own.
    CLog(CLogSink* primary, CLogSink* secondary);
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Shows the message, beeps and, while exit on error is set (the default), ends the process with
    // exit code -1 (or the one set) without any of the application's shut-down steps.
    void Error(const char* format, ...) MS_PRINTF_FORMAT(2, 3);
    void Warning(const char* format, ...) MS_PRINTF_FORMAT(2, 3);
    // A warning that must not hold the program up (no box, no beep): the secondary sink gets it with
    // the warning header, standard error the text.
    void Notice(const char* format, ...) MS_PRINTF_FORMAT(2, 3);
    // The error of a failed check: "Assertion failed! -> File ( file ), Line ( line )".
    void AssertionFailed(const char* file, int line);
    // Reaches the secondary sink only.
    void Message(const char* format, ...) MS_PRINTF_FORMAT(2, 3);

    void SetPrimarySink(CLogSink* sink);   // none: the log's own message-box sink again
    void SetSecondarySink(CLogSink* sink); // not owned; none detaches
    // The sinks in use, for whoever sets others for a while to set these again.
    CLogSink* PrimarySink() const { return m_primary; }
    CLogSink* SecondarySink() const { return m_secondary; }
    bool ExitsOnError() const { return m_exitOnError; }
    // Makes the log own a file sink writing to that file and use it as its secondary sink.
    void OpenLogFile(const char* fileName);
    void SetExitOnError(bool exitOnError) { m_exitOnError = exitOnError; }
    // The exit code of a fatal error: the tools end with the 1 of a failed command.
    void SetExitCodeOnError(int exitCode) { m_exitCode = exitCode; }

private:
    void Report(const char* header, const char* format, va_list arguments);

    CLogSink* m_primary;
    CLogSink* m_secondary;
    std::unique_ptr<CLogSink> m_ownedPrimary;
    std::unique_ptr<CFileSink> m_ownedFileSink;
    bool m_exitOnError = true;
    int m_exitCode = -1;
};

CLog* GetLog();

#define ASSERT(condition)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            GetLog()->AssertionFailed(__FILE__, __LINE__);                                                   \
    } while (0)

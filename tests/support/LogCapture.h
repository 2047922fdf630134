// The tests' one log sink: keeps every text the log hands it, in order, echoes each to standard error
// when asked (for death tests, whose child's error output is what the parent checks), or drops them
// all (a log kept quiet for a long run). It can put itself in the program's log for its lifetime; as
// the primary sink it also keeps the process alive on errors, so that a test can read what it caught.
#pragma once
#include "core/Log.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace support
{
class LogCapture : public CLogSink
{
public:
    enum class Texts
    {
        KEEP,          // in `texts`, for the test to read
        KEEP_AND_ECHO, // and on standard error as well
        DROP           // nowhere
    };
    enum class Slot
    {
        NONE,      // the test installs the sink itself
        PRIMARY,   // the primary sink, with exit on error off
        SECONDARY, // the secondary sink
    };

    explicit LogCapture(Texts kept = Texts::KEEP) : LogCapture(Slot::NONE, kept) {}
    explicit LogCapture(Slot slot, Texts kept = Texts::KEEP) : m_slot(slot), m_kept(kept)
    {
        if (m_slot == Slot::PRIMARY)
        {
            GetLog()->SetPrimarySink(this);
            GetLog()->SetExitOnError(false);
        }
        else if (m_slot == Slot::SECONDARY)
        {
            GetLog()->SetSecondarySink(this);
        }
    }
    ~LogCapture() override
    {
        if (m_slot == Slot::PRIMARY)
        {
            GetLog()->SetExitOnError(true);
            GetLog()->SetPrimarySink(nullptr);
        }
        else if (m_slot == Slot::SECONDARY)
        {
            GetLog()->SetSecondarySink(nullptr);
        }
    }

    // The reports of one kind as a secondary sink gets them: each text that follows a header text
    // beginning with `header` ("*** ERROR", "*** WARNING").
    std::vector<std::string> Reports(std::string_view header) const
    {
        std::vector<std::string> reports;
        bool wanted = false;
        for (const std::string& text : texts)
        {
            if (IsHeader(text))
            {
                wanted = text.starts_with(header);
                continue;
            }
            if (wanted)
                reports.push_back(text);
            wanted = false;
        }
        return reports;
    }

    std::vector<std::string> texts;

protected:
    void WriteText(const char* text) override
    {
        if (m_kept == Texts::DROP)
            return;
        texts.emplace_back(text);
        if (m_kept == Texts::KEEP_AND_ECHO)
            std::fputs(text, stderr);
    }

private:
    static bool IsHeader(const std::string& text)
    {
        return text.starts_with("*** ERROR") || text.starts_with("*** WARNING");
    }

    Slot m_slot;
    Texts m_kept;
};
} // namespace support

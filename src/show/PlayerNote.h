// A short note over the picture after a volume or mute change ("Volume 80", "Muted"): the text box's
// white text, in the panel's font, on a dark plate at the top right of the drawing area, shown for
// two seconds of the millisecond clock. Drawing needs the device and its current context.
#pragma once
#include <cstdint>
#include <string>

class CFont;

class CPlayerNote
{
public:
    static constexpr uint32_t SHOWN_MILLISECONDS = 2000;

    void Show(std::string text, uint32_t now);
    bool Visible(uint32_t now) const;
    const std::string& Text() const { return m_text; }
    // Nothing once the note's time is over.
    void Draw(CFont& font, uint32_t now) const;

private:
    std::string m_text;
    uint32_t m_shownAt = 0;
    bool m_shown = false;
};

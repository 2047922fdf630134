/*
 * Chooses between a track's notes and the credits, comparing names without regard to case against
 * the panel's current file so that text already showing is left alone. Notes that have no name or
 * fail to load end in the credits.
 */
#include "show/TrackNotes.h"
#include "sound/SoundSystem.h"
#include "ui/ControlPanel.h"
#include <cstring>
#include <strings.h>

namespace
{
constexpr size_t MAX_TRACK_NAME = 511;
}

std::optional<std::string> TrackNotesName(const char* trackName)
{
    // At most 511 characters are read; a longer name is cut before the search for its dot.
    std::string name(trackName, strnlen(trackName, MAX_TRACK_NAME));
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    // Only the last extension goes: "a.b.mo3" gives "a.b.txt".
    return name.substr(0, dot) + ".txt";
}

const std::vector<std::string>& CreditsLines()
{
    // Blanks at the left centre each line in the text box.
    // The text box is about 24 characters wide.
    static const std::vector<std::string> lines = {
        "        musicshow",
        "   a music show player",
        "  by the musicshow team",
        "  musicshow.example.org",
    };
    return lines;
}

void ShowCredits(CControlPanel& panel, bool force)
{
    if (!force && strcasecmp(panel.GetCurrentFile().c_str(), CREDITS_NAME) == 0)
        return;
    panel.SetLines(CreditsLines(), CREDITS_NAME);
}

void ShowTrackNotes(CControlPanel& panel, const SoundSystem& sound)
{
    const char* track = sound.GetTrackName();
    // The null check must come first, since TrackNotesName measures the string.
    const std::optional<std::string> notes = track != nullptr ? TrackNotesName(track) : std::nullopt;
    if (!notes)
    {
        ShowCredits(panel, false);
        return;
    }
    if (strcasecmp(panel.GetCurrentFile().c_str(), notes->c_str()) == 0)
        return;
    if (!panel.LoadTextFile(notes->c_str()))
        ShowCredits(panel, false);
}

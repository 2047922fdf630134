// What the control panel's text box shows: the notes of the track that plays (its file name with
// ".txt" for its extension, read from the archive), or the show's four credits lines when there are
// none, when nothing plays, and at start-up. The credits go by the name "null_stop", so that showing
// them again can be skipped. Relies on the sound system's playlist and the control panel.
#pragma once
#include <optional>
#include <string>
#include <vector>

class CControlPanel;
class SoundSystem;

constexpr const char* CREDITS_NAME = "null_stop";

// The notes file of a track: everything from the last "." replaced by ".txt"; none without a ".".
std::optional<std::string> TrackNotesName(const char* trackName);
const std::vector<std::string>& CreditsLines();

// Unless forced, nothing happens while the credits are shown already.
void ShowCredits(CControlPanel& panel, bool force);
// The current track's notes, unless they are shown already; the credits when it has none.
void ShowTrackNotes(CControlPanel& panel, const SoundSystem& sound);

// musicshow.txt for a new show: the timing, the pictures and the playlist in the order given, with
// comments that say what each key does, so that the author can go on from it.
#pragma once
#include <string>
#include <vector>

namespace showmaker
{
// True when the name can stand in a soundFile line: quoted, so no '"', no control character, and
// shorter than the player's 256-byte name buffer. Otherwise false with the reason in `why`.
bool FitsPlaylist(const std::string& name, std::string& why);

// pauseSeconds: autoSecPause, the silence before the first track and after a stop.
std::string ConfigurationText(const std::string& title, const std::vector<std::string>& tracks, int pictures,
                              double pauseSeconds = 3.0);
} // namespace showmaker

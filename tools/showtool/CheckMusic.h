// showtool check's judgement of the playlist: every track is loaded by the sound system's own
// LoadMusic, as the show plays it (a file named again is judged once), and its sync file read as the
// show reads it. Problems go to the log (which check records): a track the show would skip is a
// warning, a playlist with nothing to play an error.
#pragma once

class SoundSystem;

void CheckMusic(SoundSystem& sound);

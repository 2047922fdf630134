// The player's keys: which command each key code (input/KelvoInput.h) gives, in one table, beside the
// Escape, Page Up and Page Down of the show itself. Enter switches full screen only with Alt held.
#pragma once

enum class PlayerCommand
{
    None,
    Quit,
    PreviousCamera,
    NextCamera,
    PauseOrPlay,
    NextTrack,
    PreviousTrack,
    VolumeUp,
    VolumeDown,
    Mute,
    ToggleFullscreen
};

PlayerCommand PlayerCommandFor(int keyCode, bool altHeld);
// Left or right Alt.
bool IsAltKey(int keyCode);

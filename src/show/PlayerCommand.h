// What the user can ask of the player, whichever way it is asked: a key (PlayerKeys.h), a button of
// the control panel, or the desktop's media controls (MediaSession.h). The show task carries every
// command out in one place (CShowTask::OnPlayerCommand), so the three behave alike.
#pragma once

enum class PlayerCommand
{
    None,
    Quit,
    PreviousCamera,
    NextCamera,
    Play, // resumes when paused; starts the loaded track when stopped
    Pause,
    PauseOrPlay,
    Stop,
    NextTrack,
    PreviousTrack,
    VolumeUp,
    VolumeDown,
    SetVolume, // to a level from 0 to 100
    Mute,
    ToggleFullscreen,
    Raise // the show's window to the front
};

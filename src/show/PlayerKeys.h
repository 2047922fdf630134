// The player's keys. The show's own keys are known by their place on the keyboard, as stored behaviour
// has them: Escape, Page Up, Page Down, and Enter (which switches full screen only with Alt held). The
// player's commands follow what the key says on the user's layout: its label (input/KelvoInput.h), so
// the key labelled M mutes on any layout, and the keyboard's media keys play, pause, stop, skip and set
// the volume.
#pragma once
#include "show/PlayerCommand.h"

PlayerCommand PlayerCommandFor(int keyCode, bool altHeld);
PlayerCommand PlayerCommandForLabel(int label);
// Left or right Alt.
bool IsAltKey(int keyCode);

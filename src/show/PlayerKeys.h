// The player's keys: which command each key code (input/KelvoInput.h) gives, in one table, beside the
// Escape, Page Up and Page Down of the show itself. Enter switches full screen only with Alt held.
#pragma once
#include "show/PlayerCommand.h"

PlayerCommand PlayerCommandFor(int keyCode, bool altHeld);
// Left or right Alt.
bool IsAltKey(int keyCode);

/*
 * Turns a key code into a command through a constant table, with None for a key that has no row.
 * Enter is settled before the table because it alone depends on Alt.
 */
#include "show/PlayerKeys.h"
#include "input/KelvoInput.h"

namespace
{
struct KeyBinding
{
    int code;
    PlayerCommand command;
};

// Several keys may share a command, but a code needs a single row: the search stops at the first
// match.
constexpr KeyBinding BINDINGS[] = {
    {DIK_ESCAPE, PlayerCommand::Quit},
    {DIK_PRIOR, PlayerCommand::PreviousCamera},
    {DIK_NEXT, PlayerCommand::NextCamera},
    {DIK_SPACE, PlayerCommand::PauseOrPlay},
    {DIK_RIGHT, PlayerCommand::NextTrack},
    {DIK_N, PlayerCommand::NextTrack},
    {DIK_LEFT, PlayerCommand::PreviousTrack},
    {DIK_P, PlayerCommand::PreviousTrack},
    {DIK_EQUALS, PlayerCommand::VolumeUp},
    {DIK_ADD, PlayerCommand::VolumeUp},
    {DIK_MINUS, PlayerCommand::VolumeDown},
    {DIK_SUBTRACT, PlayerCommand::VolumeDown},
    {DIK_M, PlayerCommand::Mute},
    {DIK_F, PlayerCommand::ToggleFullscreen},
};
} // namespace

PlayerCommand PlayerCommandFor(int keyCode, bool altHeld)
{
    // Enter without Alt ends here with None; the keys in the table give the same command whether
    // Alt is held or not.
    if (keyCode == DIK_RETURN || keyCode == DIK_NUMPADENTER)
        return altHeld ? PlayerCommand::ToggleFullscreen : PlayerCommand::None;
    for (const KeyBinding& binding : BINDINGS)
        if (binding.code == keyCode)
            return binding.command;
    return PlayerCommand::None;
}

bool IsAltKey(int keyCode)
{
    return keyCode == DIK_LMENU || keyCode == DIK_RMENU;
}

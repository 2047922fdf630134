/*
 * Turns key presses into player commands through two tables, one searched by key code and one by
 * label. Both kinds of number are plain ints, so each must go to its own function: a label looked
 * up as a key code could hit the wrong command or none. A key that is in neither table gives None.
 */
#include "show/PlayerKeys.h"
#include "input/KelvoInput.h"

namespace
{
struct KeyBinding
{
    int key; // a key code, or a label
    PlayerCommand command;
};

constexpr KeyBinding BY_PLACE[] = {
    {DIK_ESCAPE, PlayerCommand::Quit},
    {DIK_PRIOR, PlayerCommand::PreviousCamera},
    {DIK_NEXT, PlayerCommand::NextCamera},
};

// Letters stand here in lower case and are compared exactly: 'm' mutes, 'M' finds nothing. '=' is
// listed beside '+' so that keyboards with both on one key need no Shift.
constexpr KeyBinding BY_LABEL[] = {
    {' ', PlayerCommand::PauseOrPlay},
    {KEY_LABEL_RIGHT, PlayerCommand::NextTrack},
    {'n', PlayerCommand::NextTrack},
    {KEY_LABEL_LEFT, PlayerCommand::PreviousTrack},
    {'p', PlayerCommand::PreviousTrack},
    {'=', PlayerCommand::VolumeUp},
    {'+', PlayerCommand::VolumeUp},
    {'-', PlayerCommand::VolumeDown},
    {'m', PlayerCommand::Mute},
    {'f', PlayerCommand::ToggleFullscreen},
    {KEY_LABEL_PLAY, PlayerCommand::PauseOrPlay},
    {KEY_LABEL_PAUSE, PlayerCommand::Pause},
    {KEY_LABEL_STOP, PlayerCommand::Stop},
    {KEY_LABEL_NEXT, PlayerCommand::NextTrack},
    {KEY_LABEL_PREVIOUS, PlayerCommand::PreviousTrack},
    {KEY_LABEL_MUTE, PlayerCommand::Mute},
    {KEY_LABEL_VOLUME_UP, PlayerCommand::VolumeUp},
    {KEY_LABEL_VOLUME_DOWN, PlayerCommand::VolumeDown},
};

// The first match wins, so a key entered twice in a table keeps its earlier command.
template <size_t N> PlayerCommand Find(const KeyBinding (&bindings)[N], int key)
{
    for (const KeyBinding& binding : bindings)
        if (binding.key == key)
            return binding.command;
    return PlayerCommand::None;
}
} // namespace

PlayerCommand PlayerCommandFor(int keyCode, bool altHeld)
{
    // Handled apart from the table because only Enter depends on Alt.
    if (keyCode == DIK_RETURN || keyCode == DIK_NUMPADENTER)
        return altHeld ? PlayerCommand::ToggleFullscreen : PlayerCommand::None;
    return Find(BY_PLACE, keyCode);
}

PlayerCommand PlayerCommandForLabel(int label)
{
    return Find(BY_LABEL, label);
}

bool IsAltKey(int keyCode)
{
    return keyCode == DIK_LMENU || keyCode == DIK_RMENU;
}

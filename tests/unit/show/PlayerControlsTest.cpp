// The player's keys and volume: each key's command (Enter only with Alt), and the volume's steps, ends
// and mute.
#include "input/KelvoInput.h"
#include "show/PlayerKeys.h"
#include "show/PlayerVolume.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerKeys, EachKeyGivesItsCommand)
{
    struct Case
    {
        int code;
        bool alt;
        PlayerCommand command;
    };
    const Case cases[] = {
        {DIK_ESCAPE, false, PlayerCommand::Quit},
        {DIK_PRIOR, false, PlayerCommand::PreviousCamera},
        {DIK_NEXT, false, PlayerCommand::NextCamera},
        {DIK_SPACE, false, PlayerCommand::PauseOrPlay},
        {DIK_RIGHT, false, PlayerCommand::NextTrack},
        {DIK_N, false, PlayerCommand::NextTrack},
        {DIK_LEFT, false, PlayerCommand::PreviousTrack},
        {DIK_P, false, PlayerCommand::PreviousTrack},
        {DIK_EQUALS, false, PlayerCommand::VolumeUp},
        {DIK_ADD, false, PlayerCommand::VolumeUp},
        {DIK_MINUS, false, PlayerCommand::VolumeDown},
        {DIK_SUBTRACT, false, PlayerCommand::VolumeDown},
        {DIK_M, false, PlayerCommand::Mute},
        {DIK_F, false, PlayerCommand::ToggleFullscreen},
        {DIK_F, true, PlayerCommand::ToggleFullscreen},
        {DIK_RETURN, true, PlayerCommand::ToggleFullscreen},
        {DIK_NUMPADENTER, true, PlayerCommand::ToggleFullscreen},
        {DIK_RETURN, false, PlayerCommand::None},
        {DIK_NUMPADENTER, false, PlayerCommand::None},
        {platform::KeyCodeOf(SDL_SCANCODE_A), false, PlayerCommand::None},
        {0, false, PlayerCommand::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerCommandFor(c.code, c.alt), c.command)
            << "key " << c.code << (c.alt ? " with Alt" : "");
    EXPECT_TRUE(IsAltKey(DIK_LMENU));
    EXPECT_TRUE(IsAltKey(DIK_RMENU));
    EXPECT_FALSE(IsAltKey(DIK_RETURN));
}

TEST(PlayerKeys, TheKeyCodesAreThoseOfTheKeysScancodes)
{
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_SPACE, DIK_SPACE},
        {SDL_SCANCODE_RIGHT, DIK_RIGHT},
        {SDL_SCANCODE_LEFT, DIK_LEFT},
        {SDL_SCANCODE_N, DIK_N},
        {SDL_SCANCODE_P, DIK_P},
        {SDL_SCANCODE_M, DIK_M},
        {SDL_SCANCODE_F, DIK_F},
        {SDL_SCANCODE_EQUALS, DIK_EQUALS},
        {SDL_SCANCODE_MINUS, DIK_MINUS},
        {SDL_SCANCODE_KP_PLUS, DIK_ADD},
        {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
        {SDL_SCANCODE_RETURN, DIK_RETURN},
        {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
        {SDL_SCANCODE_LALT, DIK_LMENU},
        {SDL_SCANCODE_RALT, DIK_RMENU},
    };
    for (const auto& [scancode, code] : keys)
        EXPECT_EQ(platform::KeyCodeOf(scancode), code) << SDL_GetScancodeName(scancode);
}

TEST(PlayerVolume, StepsByTenStopsAtItsEndsAndMutesWithoutLosingTheLevel)
{
    enum Step
    {
        UP,
        DOWN,
        MUTE,
        SET_45, // as the desktop sets it
        SET_150
    };
    struct Case
    {
        int start;
        std::vector<Step> steps;
        int level;
        bool muted;
        int audible;
    };
    const Case cases[] = {
        {100, {}, 100, false, 100},
        {100, {UP}, 100, false, 100},
        {100, {DOWN}, 90, false, 90},
        {100, {DOWN, DOWN, UP}, 90, false, 90},
        {5, {DOWN}, 0, false, 0},
        {0, {DOWN}, 0, false, 0},
        {95, {UP}, 100, false, 100},
        {70, {MUTE}, 70, true, 0},
        {70, {MUTE, MUTE}, 70, false, 70},
        {70, {MUTE, UP}, 80, false, 80},
        {70, {MUTE, DOWN}, 60, false, 60},
        {150, {}, 100, false, 100},
        {-3, {UP}, 10, false, 10},
        {70, {MUTE, SET_45}, 45, false, 45},
        {45, {SET_150, DOWN}, 90, false, 90},
    };
    for (const Case& c : cases)
    {
        CPlayerVolume volume(c.start);
        for (Step step : c.steps)
            step == UP        ? volume.Up()
            : step == DOWN    ? volume.Down()
            : step == SET_45  ? volume.Set(45)
            : step == SET_150 ? volume.Set(150)
                              : volume.ToggleMute();
        EXPECT_EQ(volume.Level(), c.level) << "from " << c.start << " after " << c.steps.size() << " steps";
        EXPECT_EQ(volume.Muted(), c.muted) << "from " << c.start << " after " << c.steps.size() << " steps";
        EXPECT_EQ(volume.Audible(), c.audible)
            << "from " << c.start << " after " << c.steps.size() << " steps";
    }
}
} // namespace

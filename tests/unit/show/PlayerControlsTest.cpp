// The player's keys and volume: the show's keys by their place (Enter only with Alt), the player's by
// their label, and the volume's steps, ends and mute.
#include "input/KelvoInput.h"
#include "show/PlayerKeys.h"
#include "show/PlayerVolume.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerKeys, TheShowsKeysAreKnownByTheirPlace)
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
        {DIK_RETURN, true, PlayerCommand::ToggleFullscreen},
        {DIK_NUMPADENTER, true, PlayerCommand::ToggleFullscreen},
        {DIK_RETURN, false, PlayerCommand::None},
        {DIK_NUMPADENTER, false, PlayerCommand::None},
        // The letters' places give nothing: their labels do (below).
        {platform::KeyCodeOf(SDL_SCANCODE_M), false, PlayerCommand::None},
        {platform::KeyCodeOf(SDL_SCANCODE_SPACE), false, PlayerCommand::None},
        {0, false, PlayerCommand::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerCommandFor(c.code, c.alt), c.command)
            << "key " << c.code << (c.alt ? " with Alt" : "");
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_ESCAPE), DIK_ESCAPE);
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_PAGEUP), DIK_PRIOR);
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_PAGEDOWN), DIK_NEXT);
    EXPECT_TRUE(IsAltKey(DIK_LMENU));
    EXPECT_TRUE(IsAltKey(DIK_RMENU));
    EXPECT_FALSE(IsAltKey(DIK_RETURN));
}

// The key symbol SDL reports follows the layout: on a French one the key in the US ";" place says m.
TEST(PlayerKeys, ThePlayersKeysFollowTheirLabels)
{
    struct Case
    {
        SDL_Keycode symbol;
        PlayerCommand command;
    };
    const Case cases[] = {
        {SDLK_SPACE, PlayerCommand::PauseOrPlay},
        {SDLK_RIGHT, PlayerCommand::NextTrack},
        {SDLK_n, PlayerCommand::NextTrack},
        {'N', PlayerCommand::NextTrack},
        {SDLK_LEFT, PlayerCommand::PreviousTrack},
        {SDLK_p, PlayerCommand::PreviousTrack},
        {SDLK_EQUALS, PlayerCommand::VolumeUp},
        {SDLK_PLUS, PlayerCommand::VolumeUp},
        {SDLK_KP_PLUS, PlayerCommand::VolumeUp},
        {SDLK_MINUS, PlayerCommand::VolumeDown},
        {SDLK_KP_MINUS, PlayerCommand::VolumeDown},
        {SDLK_m, PlayerCommand::Mute},
        {SDLK_f, PlayerCommand::ToggleFullscreen},
        {SDLK_COMMA, PlayerCommand::None}, // in the US M place on a French layout
        {SDLK_SEMICOLON, PlayerCommand::None},
        {SDLK_a, PlayerCommand::None},
        {SDLK_ESCAPE, PlayerCommand::None}, // known by its place
        {SDLK_RETURN, PlayerCommand::None},
        {SDLK_AUDIOPLAY, PlayerCommand::PauseOrPlay},
        {SDLK_AUDIOSTOP, PlayerCommand::Stop},
        {SDLK_AUDIONEXT, PlayerCommand::NextTrack},
        {SDLK_AUDIOPREV, PlayerCommand::PreviousTrack},
        {SDLK_AUDIOMUTE, PlayerCommand::Mute},
        {SDLK_VOLUMEUP, PlayerCommand::VolumeUp},
        {SDLK_VOLUMEDOWN, PlayerCommand::VolumeDown},
        {SDLK_F5, PlayerCommand::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerCommandForLabel(static_cast<int>(platform::KeyLabelOf(c.symbol))), c.command)
            << SDL_GetKeyName(c.symbol);
    EXPECT_EQ(PlayerCommandForLabel(KEY_LABEL_PAUSE), PlayerCommand::Pause); // from the X server alone
    // Where the X server names the media keys, SDL's are not labelled a second time.
    EXPECT_EQ(platform::KeyLabelOf(SDLK_AUDIOPLAY, false), 0u);
    EXPECT_EQ(platform::KeyLabelOf(SDLK_m, false), uint32_t('m'));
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

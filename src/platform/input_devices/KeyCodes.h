// The keyboard's key codes as the engine knows them: the set-1 scan codes of the PC keyboard, with the
// extended (E0-prefixed) keys moved up by 0x80, so Escape is 1, Page Up 201 and Page Down 209.
#pragma once
#include <cstdint>
#include <SDL2/SDL_scancode.h>

namespace platform
{
constexpr uint8_t KEY_ESCAPE = 0x01;
constexpr uint8_t KEY_RETURN = 0x1C;
constexpr uint8_t KEY_SPACE = 0x39;
constexpr uint8_t KEY_PAGE_UP = 0xC9;
constexpr uint8_t KEY_PAGE_DOWN = 0xD1;

// 0 for a key that has no code.
uint8_t KeyCodeOf(SDL_Scancode scancode);
} // namespace platform

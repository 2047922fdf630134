// The keyboard's key codes as the engine knows them: the set-1 scan codes of the PC keyboard, with the
// extended (E0-prefixed) keys moved up by 0x80, so Escape is 1, Page Up 201 and Page Down 209.
#pragma once
#include <cstdint>
#include <SDL2/SDL_scancode.h>

namespace platform
{
constexpr uint8_t KEY_ESCAPE = 0x01;
constexpr uint8_t KEY_MINUS = 0x0C;
constexpr uint8_t KEY_EQUALS = 0x0D; // + with Shift on a US keyboard
constexpr uint8_t KEY_P = 0x19;
constexpr uint8_t KEY_RETURN = 0x1C;
constexpr uint8_t KEY_F = 0x21;
constexpr uint8_t KEY_N = 0x31;
constexpr uint8_t KEY_M = 0x32;
constexpr uint8_t KEY_LEFT_ALT = 0x38;
constexpr uint8_t KEY_SPACE = 0x39;
constexpr uint8_t KEY_PAD_MINUS = 0x4A;
constexpr uint8_t KEY_PAD_PLUS = 0x4E;
constexpr uint8_t KEY_PAD_ENTER = 0x9C;
constexpr uint8_t KEY_RIGHT_ALT = 0xB8;
constexpr uint8_t KEY_PAGE_UP = 0xC9;
constexpr uint8_t KEY_LEFT = 0xCB;
constexpr uint8_t KEY_RIGHT = 0xCD;
constexpr uint8_t KEY_PAGE_DOWN = 0xD1;

// 0 for a key that has no code.
uint8_t KeyCodeOf(SDL_Scancode scancode);
} // namespace platform

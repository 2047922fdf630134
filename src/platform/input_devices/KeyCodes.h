// The keyboard's key codes as the engine knows them: the set-1 scan codes of the PC keyboard, with the
// extended (E0-prefixed) keys moved up by 0x80, so Escape is 1, Page Up 201 and Page Down 209. A code
// names a key's place on the keyboard; a key's label is what it says on the user's layout: the
// (lower-case) printable character it types, or one of the labels below for keys that type none.
#pragma once
#include <cstdint>
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

namespace platform
{
constexpr uint8_t KEY_ESCAPE = 0x01;
constexpr uint8_t KEY_RETURN = 0x1C;
constexpr uint8_t KEY_LEFT_ALT = 0x38;
constexpr uint8_t KEY_PAD_ENTER = 0x9C;
constexpr uint8_t KEY_RIGHT_ALT = 0xB8;
constexpr uint8_t KEY_PAGE_UP = 0xC9;
constexpr uint8_t KEY_PAGE_DOWN = 0xD1;

// Labels of the keys that type no character, past every character's code point.
constexpr uint32_t LABEL_RIGHT = 0x110001;
constexpr uint32_t LABEL_LEFT = 0x110002;
constexpr uint32_t LABEL_MEDIA_PLAY = 0x110010; // play, or play and pause on one key
constexpr uint32_t LABEL_MEDIA_PAUSE = 0x110011;
constexpr uint32_t LABEL_MEDIA_STOP = 0x110012;
constexpr uint32_t LABEL_MEDIA_NEXT = 0x110013;
constexpr uint32_t LABEL_MEDIA_PREVIOUS = 0x110014;
constexpr uint32_t LABEL_MEDIA_MUTE = 0x110015;
constexpr uint32_t LABEL_MEDIA_VOLUME_UP = 0x110016;
constexpr uint32_t LABEL_MEDIA_VOLUME_DOWN = 0x110017;

// 0 for a key that has no code.
uint8_t KeyCodeOf(SDL_Scancode scancode);
// The label of the key SDL reports with this key symbol (it follows the layout); 0 for one the player has
// no use for. The keypad's + and - are labelled + and -. Media keys are labelled unless
// withMediaKeys is false (where they are read from the window system itself, see X11MediaKeys.h).
uint32_t KeyLabelOf(SDL_Keycode symbol, bool withMediaKeys = true);
} // namespace platform

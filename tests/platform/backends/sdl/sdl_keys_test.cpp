// SDL keys to virtual-key codes: letters by layout, the rest by position.
#include "case_name.h"
#include "sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char *name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int vk;
};

class VirtualKeyFromSdlTest : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyFromSdlTest, GivesTheCode) {
    const KeyCase &key = GetParam();
    SDL_Keysym keysym{};
    keysym.sym = key.sym;
    keysym.scancode = key.scancode;
    EXPECT_EQ(VirtualKeyFromSdl(keysym), key.vk);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyFromSdlTest,
    testing::Values(KeyCase{"LetterA", SDLK_a, SDL_SCANCODE_A, 'A'},
                    KeyCase{"LetterS", SDLK_s, SDL_SCANCODE_S, 'S'},
                    KeyCase{"LetterZ", SDLK_z, SDL_SCANCODE_Z, 'Z'},
                    // A French layout: the key where Q stands elsewhere writes A.
                    KeyCase{"LetterFollowsLayout", SDLK_a, SDL_SCANCODE_Q, 'A'},
                    // A punctuation key on a letter's place is no letter.
                    KeyCase{"PunctuationOnLetterPlace", SDLK_COMMA, SDL_SCANCODE_M, 0},
                    // A Cyrillic layout: the letter is the one on the key's place.
                    KeyCase{"NonLatinLetterByPlace", 0x044B, SDL_SCANCODE_S, 'S'},
                    KeyCase{"Digit1", SDLK_1, SDL_SCANCODE_1, '1'},
                    KeyCase{"Digit9", SDLK_9, SDL_SCANCODE_9, '9'},
                    KeyCase{"Digit0", SDLK_0, SDL_SCANCODE_0, '0'},
                    // A French layout's digit row writes symbols; the codes stay the digits.
                    KeyCase{"DigitByPlace", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
                    KeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
                    KeyCase{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
                    KeyCase{"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
                    KeyCase{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
                    KeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
                    KeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, VK_UP},
                    KeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
                    KeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
                    KeyCase{"F1", SDLK_F1, SDL_SCANCODE_F1, 0x70},
                    KeyCase{"F10", SDLK_F10, SDL_SCANCODE_F10, 0x79},
                    KeyCase{"F12", SDLK_F12, SDL_SCANCODE_F12, 0x7B},
                    KeyCase{"LeftShift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0xA0},
                    KeyCase{"RightShift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0xA1},
                    KeyCase{"LeftCtrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0xA2},
                    KeyCase{"RightCtrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0xA3},
                    KeyCase{"LeftAlt", SDLK_LALT, SDL_SCANCODE_LALT, 0xA4},
                    KeyCase{"RightAlt", SDLK_RALT, SDL_SCANCODE_RALT, 0xA5},
                    KeyCase{"F13HasNoCode", SDLK_F13, SDL_SCANCODE_F13, 0},
                    KeyCase{"TabHasNoCode", SDLK_TAB, SDL_SCANCODE_TAB, 0}),
    CaseName());

} // namespace

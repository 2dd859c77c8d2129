// The browser backend's keys to virtual-key codes: letters as the layout names them,
// the rest by place; the keys whose browser action the page holds back.
#include "web/web_keys.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char *name;
    const char *code;
    const char *key;
    int vk;
};

class VirtualKeyOfTest : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyOfTest, GivesTheCode) {
    const KeyCase &key = GetParam();
    EXPECT_EQ(VirtualKeyOf(key.code, key.key), key.vk);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyOfTest,
    testing::Values(
        KeyCase{"LetterS", "KeyS", "s", 'S'}, KeyCase{"ShiftedLetter", "KeyS", "S", 'S'},
        // A French layout: the key on Q's place writes A, and is A.
        KeyCase{"LetterFollowsLayout", "KeyQ", "a", 'A'},
        // ... and M sits where other layouts have a semicolon.
        KeyCase{"LetterOnPunctuationPlace", "Semicolon", "m", 'M'},
        // A Cyrillic layout: the letter is the one on the key's place.
        KeyCase{"NonLatinLetterByPlace", "KeyS", "\xd1\x8b", 'S'},
        KeyCase{"DigitByPlace", "Digit1", "&", '1'}, KeyCase{"Digit0", "Digit0", "0", '0'},
        KeyCase{"Space", "Space", " ", VK_SPACE}, KeyCase{"Enter", "Enter", "Enter", VK_RETURN},
        KeyCase{"NumpadEnter", "NumpadEnter", "Enter", VK_RETURN},
        KeyCase{"Escape", "Escape", "Escape", VK_ESCAPE},
        KeyCase{"Left", "ArrowLeft", "ArrowLeft", VK_LEFT},
        KeyCase{"Up", "ArrowUp", "ArrowUp", VK_UP},
        KeyCase{"Right", "ArrowRight", "ArrowRight", VK_RIGHT},
        KeyCase{"Down", "ArrowDown", "ArrowDown", VK_DOWN}, KeyCase{"F1", "F1", "F1", VK_F1},
        KeyCase{"F9", "F9", "F9", VK_F1 + 8}, KeyCase{"F10", "F10", "F10", VK_F1 + 9},
        KeyCase{"F12", "F12", "F12", VK_F12}, KeyCase{"F13IsNotModelled", "F13", "F13", 0},
        KeyCase{"F0IsNoKey", "F0", "F0", 0}, KeyCase{"LeftShift", "ShiftLeft", "Shift", VK_LSHIFT},
        KeyCase{"RightControl", "ControlRight", "Control", VK_RCONTROL},
        KeyCase{"LeftAlt", "AltLeft", "Alt", VK_LMENU},
        KeyCase{"NumpadDigitIsNotModelled", "Numpad5", "5", 0},
        KeyCase{"LongerNameIsNoLetter", "KeySS", "Unidentified", 0}, KeyCase{"Empty", "", "", 0}),
    [](const testing::TestParamInfo<KeyCase> &info) { return info.param.name; });

} // namespace

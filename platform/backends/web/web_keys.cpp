// KeyboardEvent names to virtual-key codes: a letter by the layout's name for it, else
// letters and digits by their place, named keys from a table.
#include "web/web_keys.h"

#include <windows.h>

#include <cstring>

namespace {

struct NamedKey {
    const char *code;
    int vk;
};

constexpr NamedKey namedKeys[] = {
    {"Space", VK_SPACE},       {"Enter", VK_RETURN},         {"NumpadEnter", VK_RETURN},
    {"Escape", VK_ESCAPE},     {"ArrowLeft", VK_LEFT},       {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},  {"ArrowDown", VK_DOWN},       {"ShiftLeft", VK_LSHIFT},
    {"ShiftRight", VK_RSHIFT}, {"ControlLeft", VK_LCONTROL}, {"ControlRight", VK_RCONTROL},
    {"AltLeft", VK_LMENU},     {"AltRight", VK_RMENU},
};

bool StartsWith(const char *text, const char *prefix, const char **rest) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0) {
        return false;
    }
    *rest = text + length;
    return true;
}

} // namespace

int VirtualKeyOf(const char *code, const char *key) {
    // One Latin letter, either case.
    if (((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')) && key[1] == 0) {
        return key[0] & ~0x20;
    }
    const char *rest = nullptr;
    // "KeyA" to "KeyZ", "Digit0" to "Digit9": one character after the prefix.
    if (StartsWith(code, "Key", &rest) && rest[0] >= 'A' && rest[0] <= 'Z' && rest[1] == 0) {
        return rest[0];
    }
    if (StartsWith(code, "Digit", &rest) && rest[0] >= '0' && rest[0] <= '9' && rest[1] == 0) {
        return rest[0];
    }
    // "F1" to "F12".
    if (StartsWith(code, "F", &rest) && rest[0] >= '1' && rest[0] <= '9') {
        const int number = rest[1] == 0 ? rest[0] - '0'
                           : rest[2] == 0 && rest[1] >= '0' && rest[1] <= '9'
                               ? (rest[0] - '0') * 10 + (rest[1] - '0')
                               : 0;
        return number >= 1 && number <= 12 ? VK_F1 + number - 1 : 0;
    }
    for (const NamedKey &key : namedKeys) {
        if (std::strcmp(key.code, code) == 0) {
            return key.vk;
        }
    }
    return 0;
}

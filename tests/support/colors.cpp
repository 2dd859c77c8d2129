// The default colour cube.
#include "colors.h"

// Splits the index into three bits of red, three of green and two of blue: 229 (binary 111 001 01)
// gives 255, 36, 85.
PALETTEENTRY DefaultEntry(int index) {
    static const BYTE EIGHT_LEVELS[] = {0, 36, 72, 109, 145, 182, 218, 255};
    static const BYTE FOUR_LEVELS[] = {0, 85, 170, 255};
    return {EIGHT_LEVELS[(index >> 5) & 7], EIGHT_LEVELS[(index >> 2) & 7], FOUR_LEVELS[index & 3],
            0};
}

std::vector<PALETTEENTRY> DefaultPalette() {
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i) {
        entries[i] = DefaultEntry(i);
    }
    return entries;
}

// The two key polls over GetAsyncKeyState.
#include "scenes/keyboard.h"

namespace {

// Either reported bit counts as held: the key is down now (top bit) or was pressed
// since the previous query (low bit).
void ReadKey(KeyTable &keys, int virtualKey) {
    const int state = GetAsyncKeyState(virtualKey);
    keys[virtualKey] = state != 0 ? 1 : 0;
}

} // namespace

void ReadPlayKeys(KeyTable &keys) {
    ReadKey(keys, VK_LEFT);
    ReadKey(keys, VK_RIGHT);
    ReadKey(keys, VK_UP);
    ReadKey(keys, VK_DOWN);
    ReadKey(keys, VK_S_KEY);
}

void ReadTitleKeys(KeyTable &keys) {
    ReadKey(keys, VK_SPACE);
}

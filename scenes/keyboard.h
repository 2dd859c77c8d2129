// Keyboard polling for the scenes: each poll asks the asynchronous key state about
// its own scene's keys and writes exactly those entries of the caller's table, 1 for
// held (down now, or pressed since the previous query) and 0 otherwise. Every other
// entry is left as it was.
#pragma once

#include <windows.h>

// Indexed by virtual-key code.
typedef BYTE KeyTable[256];

// The S key's virtual-key code (that of the capital letter, whatever Shift says).
constexpr int VK_S_KEY = 'S';

// Left, Right, Up, Down and S, queried in that order.
void ReadPlayKeys(KeyTable &keys);

// Space.
void ReadTitleKeys(KeyTable &keys);

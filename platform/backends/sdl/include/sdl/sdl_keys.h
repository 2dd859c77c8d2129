// Which virtual-key code an SDL key stands for. Letters follow the keyboard layout,
// as the platform's codes do; every other key is taken by its position. Shift, Ctrl
// and Alt give their left or right code, which the core folds into one key each.
#pragma once

#include <windows.h>

#include <SDL_keyboard.h>

// The virtual-key code of the key, or 0 for a key that has none here.
int VirtualKeyFromSdl(const SDL_Keysym &key);

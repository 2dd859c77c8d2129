// Keys of the page (KeyboardEvent.code, the key's place on the keyboard) to
// virtual-key codes.
#pragma once

// The virtual key of `code`, with Shift, Ctrl and Alt by side (VK_LSHIFT, ...); 0 for
// a key the platform does not model.
int VirtualKeyFromCode(const char *code);

// Whether the game reads the key, so that the browser's own action for it (scrolling
// on Space and the arrows, the developer tools on F12) is suppressed.
bool GameReadsKey(int vk);

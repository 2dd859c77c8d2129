// Keys of the page to virtual-key codes: letters as the keyboard's layout names them
// (KeyboardEvent.key), as on the real platform; every other key by its place on the
// keyboard (KeyboardEvent.code), and letters too where the layout has no Latin ones.
#pragma once

// The virtual key of the key with this `code` and `key`, with Shift, Ctrl and Alt by
// side (VK_LSHIFT, ...); 0 for a key the platform does not model.
int VirtualKeyOf(const char *code, const char *key);

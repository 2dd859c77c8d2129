// Keyboard input on the host: the headless platform's key control.
#include "tests/conformance/key_input.h"

#include "host/testing.h"

void PressKey(int vk) {
    TestKeyDown(vk);
}

void ReleaseKey(int vk) {
    TestKeyUp(vk);
}

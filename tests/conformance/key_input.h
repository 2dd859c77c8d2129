// Presses and releases a key as the keyboard would: on Windows through SendInput,
// on the host through the headless platform's key control. The tests that use it
// only see the platform's own answers (GetAsyncKeyState).
#pragma once

void PressKey(int vk);
void ReleaseKey(int vk);

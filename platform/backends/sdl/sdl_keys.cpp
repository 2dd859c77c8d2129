// SDL keys to virtual-key codes.
#include "sdl/sdl_keys.h"

namespace {

// One row of the table for keys whose codes follow no run that arithmetic could cover.
struct PositionKey {
    SDL_Scancode scancode;
    int vk;
};

// Both Enter keys give VK_RETURN, so either one works in Alt+Enter.
constexpr PositionKey positionKeys[] = {
    {SDL_SCANCODE_SPACE, VK_SPACE},     {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_LEFT, VK_LEFT},       {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},     {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},   {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},  {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_LMENU},      {SDL_SCANCODE_RALT, VK_RMENU},
};

} // namespace

int VirtualKeyFromSdl(const SDL_Keysym &key) {
    // Layout comes before position: on a French keyboard the key at the US Q position has the sym
    // for a and gives 'A'.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return 'A' + (key.sym - SDLK_a);
    }
    const SDL_Scancode code = key.scancode;
    // A layout without Latin letters keeps the letters where they stand on the keys.
    if (key.sym >= 0x80 && !(key.sym & SDLK_SCANCODE_MASK) && code >= SDL_SCANCODE_A &&
        code <= SDL_SCANCODE_Z) {
        // A Cyrillic layout's key at the S position gives 'A' + 18, 'S'.
        return 'A' + (code - SDL_SCANCODE_A);
    }
    // The digit row runs 1 to 9, then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return '1' + (code - SDL_SCANCODE_1);
    }
    if (code == SDL_SCANCODE_0) {
        // The run above would turn 0 into '1' + 9, which is ':'.
        return '0';
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        // F10 gives VK_F1 + 9, the code HandleKey compares with PICTURE_KEY.
        return VK_F1 + (code - SDL_SCANCODE_F1);
    }
    for (const PositionKey &entry : positionKeys) {
        if (entry.scancode == code) {
            return entry.vk;
        }
    }
    // HandleKey drops a key that gives 0.
    return 0;
}

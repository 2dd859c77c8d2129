// One start-up in a fresh process, for the start-up benchmark: `game PATH` times the
// game's InitDisplay on the headless platform (its window already created, as the
// program has it), the pixel kernels on PATH (a name of pixels::PathName); `sdl` times SDL loading
// the same four bitmaps from memory (the files read beforehand) and converting each to the 8-bit
// display format. Prints the microseconds of that one start-up; nothing ran before it in the
// process but its own preparation.
#include "app/main_window.h"
#include "asset_file.h"
#include "display/lifecycle.h"
#include "host/testing.h"
#include "pixels/cpu_features.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

double Microseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

int Game() {
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    if (window == nullptr) {
        std::puts("no window");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const int failed = InitDisplay(window);
    const double took = Microseconds(start);
    if (failed != 0) {
        std::puts("InitDisplay failed");
        return 1;
    }
    std::printf("%.1f\n", took);
    return 0;
}

int Sdl() {
    std::vector<const AssetFile *> files;
    // The display palette: BACKIMG's colour table.
    SDL_Color colors[256];
    try {
        for (const char *name : {"BACKIMG", "STRINGS", "TITLE", "CHARA"}) {
            files.push_back(&Asset(name));
        }
        for (int i = 0; i < 256; ++i) {
            const AssetRgb color = files[0]->Color(i);
            colors[i] = {static_cast<Uint8>(color.r), static_cast<Uint8>(color.g),
                         static_cast<Uint8>(color.b), 255};
        }
    } catch (const std::exception &problem) {
        std::puts(problem.what());
        return 1;
    }
    SDL_PixelFormat *format = SDL_AllocFormat(SDL_PIXELFORMAT_INDEX8);
    SDL_Palette *palette = SDL_AllocPalette(256);
    SDL_SetPaletteColors(palette, colors, 0, 256);
    SDL_SetPixelFormatPalette(format, palette);
    std::vector<SDL_Surface *> converted;
    const auto start = std::chrono::steady_clock::now();
    for (const AssetFile *file : files) {
        SDL_Surface *loaded = SDL_LoadBMP_RW(
            SDL_RWFromConstMem(file->bytes.data(), static_cast<int>(file->bytes.size())), 1);
        converted.push_back(loaded != nullptr ? SDL_ConvertSurface(loaded, format, 0) : nullptr);
        SDL_FreeSurface(loaded);
    }
    const double took = Microseconds(start);
    for (SDL_Surface *surface : converted) {
        if (surface == nullptr) {
            std::puts("an SDL load failed");
            return 1;
        }
        SDL_FreeSurface(surface);
    }
    SDL_FreePalette(palette);
    SDL_FreeFormat(format);
    std::printf("%.1f\n", took);
    return 0;
}

// The pixel kernels on the path named `name`; false where it is unknown or does not run.
bool TakePath(const char *name) {
    for (pixels::Path path : pixels::ALL_PATHS) {
        if (std::strcmp(name, pixels::PathName(path)) == 0) {
            return pixels::UsePath(path);
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    // The start-up writes its trace lines to standard error.
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
    if (argc != 3 || !TakePath(argv[2])) {
        std::puts("usage: brinto_startup game|sdl PATH (portable, sse2, avx2, avx512, neon, "
                  "wasm-simd; one that runs here)");
        return 2;
    }
    if (std::strcmp(argv[1], "game") == 0) {
        return Game();
    }
    if (std::strcmp(argv[1], "sdl") == 0) {
        return Sdl();
    }
    std::puts("usage: brinto_startup game|sdl PATH");
    return 2;
}

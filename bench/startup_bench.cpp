// Start-up: InitDisplay on the headless platform (device, mode, primary surface with
// its back buffer, the palette from BACKIMG, the four bitmaps loaded into surfaces,
// three colour keys), and ReleaseDisplay after it, beside SDL loading the same four
// files and converting each to the 8-bit format of the display palette.
#include "beside.h"
#include "stage.h"

#include "display/lifecycle.h"

#include <string>

namespace {

void BM_Startup(benchmark::State &state) {
    HWND window = bench::BringUpGame();
    ReleaseDisplay();
    SDL_PixelFormat *format = SDL_AllocFormat(SDL_PIXELFORMAT_INDEX8);
    SDL_Palette *palette = SDL_AllocPalette(256);
    SDL_Color colors[256];
    bench::DisplayColors(colors);
    SDL_SetPaletteColors(palette, colors, 0, 256);
    SDL_SetPixelFormatPalette(format, palette);
    std::string paths[4];
    const char *names[4] = {"BACKIMG", "STRINGS", "TITLE", "CHARA"};
    for (int i = 0; i < 4; ++i) {
        paths[i] = std::string(BRINTO_ASSET_DIR) + "/" + names[i] + ".bmp";
    }
    int failures = 0;
    auto subject = [&] {
        failures += InitDisplay(window) != 0;
        ReleaseDisplay();
    };
    auto sdl = [&] {
        for (const std::string &path : paths) {
            SDL_Surface *loaded = SDL_LoadBMP(path.c_str());
            SDL_Surface *converted = loaded ? SDL_ConvertSurface(loaded, format, 0) : nullptr;
            failures += converted == nullptr;
            SDL_FreeSurface(converted);
            SDL_FreeSurface(loaded);
        }
    };
    {
        // Every bring-up writes its trace lines to standard error.
        bench::QuietStderr quiet;
        bench::MeasureBeside(state, 0, subject, bench::Peer("faster_than_sdl", sdl));
    }
    if (failures != 0) {
        state.SkipWithError("a start-up or an SDL load failed");
    }
    SDL_FreePalette(palette);
    SDL_FreeFormat(format);
}

} // namespace

BENCHMARK(BM_Startup)->UseManualTime();

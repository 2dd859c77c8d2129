// Whole headless frames through RunFrame, in the title scene and in the play scene,
// beside their floor (the memset and memcpy of every byte the frame writes, the
// headless present's copy of the finished frame included) and beside SDL drawing
// the same frame with its own fill and blits.
#include "beside.h"
#include "stage.h"

#include "app/app_state.h"
#include "app/frame.h"
#include "display/display_mode.h"
#include "display/display_objects.h"
#include "host/testing.h"
#include "scenes/game_state.h"
#include "scenes/layout.h"
#include "scenes/palette_indices.h"
#include "scenes/play_scene.h"
#include "scenes/title_scene.h"

#include <cstring>
#include <vector>

namespace {

using bench::Cell;
using bench::Floor;
using bench::LineCells;
using bench::Peer;
using bench::Rows;

constexpr int WIDTH = SCREEN_WIDTH;
constexpr int HEIGHT = SCREEN_HEIGHT;

// The game up in `scene`'s set-up code, one frame run a second after the start so
// that the frame-rate line holds its eight characters; later frames keep the tick,
// so every measured frame does the same work. False (and the benchmark skipped) when
// a frame is not presented.
bool StartScene(benchmark::State &state, BYTE scene) {
    bench::BringUpGame();
    sceneState = scene;
    frameTick = GetTickCount();
    fpsWindowStart = frameTick;
    fpsFrameCount = 0;
    TestAdvanceTick(1000);
    RunFrame();
    const int presents = TestPresentedFrame().presents;
    RunFrame();
    if (TestPresentedFrame().presents != presents + 1 || std::strlen(fpsText) != 8) {
        state.SkipWithError("the frame was not presented");
        return false;
    }
    return true;
}

// Where `source` lands when drawn with its top-left at (x, y).
RECT Placed(const RECT &source, int x, int y) {
    return {x, y, x + source.right - source.left, y + source.bottom - source.top};
}

SDL_Rect SdlRect(const RECT &rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void SdlBlit(SDL_Surface *source, const RECT &rect, SDL_Surface *screen, int x, int y) {
    const SDL_Rect from = SdlRect(rect);
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(source, &from, screen, &at);
}

// The headless present keeps a copy of every frame: its floor is one more copy.
struct Present {
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(WIDTH * HEIGHT);
    Rows rows{frame.data(), WIDTH, WIDTH, HEIGHT};
};

// How either scene's frame ends, by the floor and by SDL: the frame-rate line's cells
// drawn from the strings, then the finished frame presented.
void FloorLineAndPresent(const Rows &back, const Rows &strings, const std::vector<Cell> &cells,
                         const Present &present) {
    for (const Cell &cell : cells) {
        bench::CopyFloor(bench::Part(back, cell.target), bench::Part(strings, cell.source));
    }
    bench::CopyFloor(present.rows, back);
}

void SdlLineAndPresent(SDL_Surface *strings, SDL_Surface *screen, const Rows &screenRows,
                       const std::vector<Cell> &cells, const Present &present) {
    for (const Cell &cell : cells) {
        SdlBlit(strings, cell.source, screen, cell.target.left, cell.target.top);
    }
    bench::CopyFloor(present.rows, screenRows);
}

void BM_TitleFrame(benchmark::State &state) {
    if (!StartScene(state, SCENE_TITLE_INIT)) {
        return;
    }
    const Rows back = bench::RowsOf(backBuffer);
    const Rows title = bench::RowsOf(titleSurface);
    const Rows strings = bench::RowsOf(stringsSurface);
    const std::vector<Cell> cells = LineCells();
    Present present;
    auto floor = [&] {
        bench::FillFloor(back, TITLE_FILL_INDEX);
        bench::CopyFloor(bench::Part(back, Placed(titleLogoRect, TITLE_LOGO_X, TITLE_LOGO_Y)),
                         bench::Part(title, titleLogoRect));
        bench::CopyFloor(bench::Part(back, Placed(titlePromptRect, TITLE_PROMPT_X, TITLE_PROMPT_Y)),
                         bench::Part(title, titlePromptRect));
        FloorLineAndPresent(back, strings, cells, present);
    };
    bench::SdlSurface sdlTitle = bench::SdlTwin(titleSurface, true);
    bench::SdlSurface sdlStrings = bench::SdlTwin(stringsSurface, true);
    bench::SdlSurface sdlScreen = bench::SdlScreen();
    const Rows sdlRows = bench::RowsOf(sdlScreen.get());
    auto sdl = [&] {
        SDL_FillRect(sdlScreen.get(), nullptr, TITLE_FILL_INDEX);
        SdlBlit(sdlTitle.get(), titleLogoRect, sdlScreen.get(), TITLE_LOGO_X, TITLE_LOGO_Y);
        SdlBlit(sdlTitle.get(), titlePromptRect, sdlScreen.get(), TITLE_PROMPT_X, TITLE_PROMPT_Y);
        SdlLineAndPresent(sdlStrings.get(), sdlScreen.get(), sdlRows, cells, present);
    };
    bench::MeasureBeside(state, WIDTH * HEIGHT, RunFrame, Floor("vs_floor", floor),
                         Peer("faster_than_sdl", sdl));
}

void BM_PlayFrame(benchmark::State &state) {
    if (!StartScene(state, SCENE_PLAY_INIT)) {
        return;
    }
    // Right held throughout: the character runs at full speed and wraps.
    TestKeyDown(VK_RIGHT);
    const Rows back = bench::RowsOf(backBuffer);
    const Rows background = bench::RowsOf(backImageSurface);
    const Rows chara = bench::RowsOf(charaSurface);
    const Rows strings = bench::RowsOf(stringsSurface);
    const std::vector<Cell> cells = LineCells();
    Present present;
    auto floor = [&] {
        bench::CopyFloor(back, bench::Part(background, backgroundRect));
        bench::CopyFloor(bench::Part(back, Placed(charaSrcRect, charaX, charaY)),
                         bench::Part(chara, charaSrcRect));
        FloorLineAndPresent(back, strings, cells, present);
    };
    bench::SdlSurface sdlBackground = bench::SdlTwin(backImageSurface, false);
    bench::SdlSurface sdlChara = bench::SdlTwin(charaSurface, true);
    bench::SdlSurface sdlStrings = bench::SdlTwin(stringsSurface, true);
    bench::SdlSurface sdlScreen = bench::SdlScreen();
    const Rows sdlRows = bench::RowsOf(sdlScreen.get());
    auto sdl = [&] {
        SdlBlit(sdlBackground.get(), backgroundRect, sdlScreen.get(), 0, 0);
        SdlBlit(sdlChara.get(), charaSrcRect, sdlScreen.get(), charaX, charaY);
        SdlLineAndPresent(sdlStrings.get(), sdlScreen.get(), sdlRows, cells, present);
    };
    bench::MeasureBeside(state, WIDTH * HEIGHT, RunFrame, Floor("vs_floor", floor),
                         Peer("faster_than_sdl", sdl));
    TestKeyUp(VK_RIGHT);
}

} // namespace

BENCHMARK(BM_TitleFrame)->UseManualTime();
BENCHMARK(BM_PlayFrame)->UseManualTime();

// The fixture of the game tests: a fresh platform and the game state and display
// variables at their load-time values before each test; helpers that bring the
// game up the way WinMain does, run whole frames, hold keys, make chosen blits of
// a frame fail, and read the presented frame and the asset bitmaps back.
#pragma once

#include "asset_file.h"
#include "case_name.h"
#include "display/display_mode.h"
#include "game_state_table.h"
#include "host/testing.h"
#include "scenes/game_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The asset bitmaps are read from their files in assets/ (Asset, asset_file.h).
// The palette index of TRANSPARENT_COLOR in the assets' shared colour table.
std::uint8_t KeyIndex();

// The index that a pixel of the assets holds once copied into an 8-bit surface
// under the display palette. That palette is made without DDPCAPS_ALLOW256, so the
// system shows entries 0 and 255 as black and white, and the copy matches each
// colour to the nearest entry as shown (squared distance, the lowest index on a
// tie): every other index stays as it is.
std::uint8_t SurfaceIndex(std::uint8_t assetIndex);

// A picture of the screen's palette indices composed in a test; Draw puts asset pixels
// in as SurfaceIndex gives them.
struct Picture {
    static constexpr int WIDTH = SCREEN_WIDTH;
    static constexpr int HEIGHT = SCREEN_HEIGHT;
    std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(WIDTH * HEIGHT, 0);
    std::uint8_t &At(int x, int y) {
        return indices[static_cast<std::size_t>(y) * WIDTH + x];
    }
    // Copies `source`'s rectangle to (x, y); with `keyed`, key pixels are skipped.
    void Draw(const AssetFile &source, RECT rect, int x, int y, bool keyed);
};
Picture TitlePicture();                      // the navy fill with both bands keyed over it
Picture PlayPicture(int charaX, int charaY); // BACKIMG's top rows with the ball keyed
// The frame-rate line's glyphs over `picture`, leaving out the glyph at `missing`.
void DrawLine(Picture &picture, const std::string &text, int missing = -1);

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The window and the display as WinMain brings them up, with the first
    // counting window starting at tick `start`.
    void StartGame(DWORD start = 0);
    // One frame at the current tick; the blits of the frame numbered in
    // `failingBlits` (1 for its first BltFast) fail with `failure`.
    void Frame(const std::set<int> &failingBlits = {});
    void Frames(int count);
    // Holds Space for one title frame and lets it go: the next frame is a play frame.
    void LeaveTitle();
    // StartGame, then the first play frame with `held` keys down (released after).
    void StartPlay(const std::vector<int> &held = {});

    static void Hold(const std::vector<int> &keys);
    static void Release(const std::vector<int> &keys);

    // Expects `actual` to equal `expected` everywhere outside `ignore`; on a
    // difference writes both as PNG files and names them.
    void ExpectPicture(const TestPixels &actual, Picture &expected, const std::string &name,
                       RECT ignore = {0, 0, 0, 0});
    static TestPixels Presented();
    static int Presents();

    HWND window = nullptr;
    int blitInFrame = 0;
    std::set<int> failBlits;
    HRESULT failure = DDERR_GENERIC;
};

// Every platform call of `operations` since the last TestClearCalls, as one
// letter each in order, from `letters` (operations[i] gives letters[i]).
std::string CallTrace(const std::vector<const char *> &operations, const std::string &letters);

// The game tests' fixture, asset reading and picture composition.
#include "game/game_fixture.h"

#include "colors.h"
#include "display/display_objects.h"
#include "display/lifecycle.h"
#include "game_start.h"
#include "scenes/game_state.h"
#include "scenes/layout.h"
#include "scenes/palette_indices.h"
#include "app/frame.h"

#include <cstring>

namespace {

// The assets' shared colour table (BACKIMG's), as 0x00RRGGBB.
const std::vector<std::uint32_t> &AssetColors() {
    // The table is built on the first call and shared by every later one, so the 256 lookups are
    // not repeated for each pixel drawn.
    static const std::vector<std::uint32_t> colors = [] {
        std::vector<std::uint32_t> table;
        for (int i = 0; i < 256; ++i) {
            const AssetRgb c = Asset("BACKIMG").Color(i);
            table.push_back(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
        return table;
    }();
    return colors;
}

// Entries 0 and 255 keep the asset's own colours here, unlike in SurfaceIndex. Only the PNG files
// of a failed comparison use this palette, so it cannot change a test's result.
std::vector<PALETTEENTRY> AssetPalette() {
    std::vector<PALETTEENTRY> palette(256);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i].peRed = static_cast<BYTE>(AssetColors()[i] >> 16);
        palette[i].peGreen = static_cast<BYTE>(AssetColors()[i] >> 8);
        palette[i].peBlue = static_cast<BYTE>(AssetColors()[i]);
    }
    return palette;
}

} // namespace

// The red and blue bytes are swapped before the search: a COLORREF of 0x00332211 is looked up as
// 0x00112233. If several entries hold the colour, the lowest index is returned. If none does, the
// test is marked failed but goes on with 0.
std::uint8_t KeyIndex() {
    // COLORREF is 0x00BBGGRR, the colour table 0x00RRGGBB.
    const std::uint32_t key = ((TRANSPARENT_COLOR & 0xFF) << 16) | (TRANSPARENT_COLOR & 0xFF00) |
                              ((TRANSPARENT_COLOR >> 16) & 0xFF);
    const std::vector<std::uint32_t> &colors = AssetColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colors[i] == key) {
            return static_cast<std::uint8_t>(i);
        }
    }
    ADD_FAILURE() << "the transparent colour is not in the assets' colour table";
    return 0;
}

std::uint8_t SurfaceIndex(std::uint8_t assetIndex) {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint32_t> shown = AssetColors();
        // Only the copy being searched is changed. The colours looked up below are still the
        // asset's own, so index 0 or 255 moves to another entry when its colour is nearer to that
        // one than to black or white.
        shown[0] = 0x000000;
        shown[255] = 0xFFFFFF;
        std::vector<std::uint8_t> indices(256);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            indices[i] = static_cast<std::uint8_t>(NearestIndex(shown, AssetColors()[i]));
        }
        return indices;
    }();
    return table[assetIndex];
}

// The rectangle's right and bottom edges are exclusive. Nothing is clipped, so the caller must
// keep the target inside the picture. With rect.left 8 and x 100, column 8 lands at 100 and column
// 9 at 101.
void Picture::Draw(const AssetFile &source, RECT rect, int x, int y, bool keyed) {
    const std::uint8_t key = KeyIndex();
    for (int row = rect.top; row < rect.bottom; ++row) {
        for (int column = rect.left; column < rect.right; ++column) {
            const std::uint8_t pixel = source.Pixel(column, row);
            // The key is compared with the asset's raw index, before SurfaceIndex maps it, because
            // KeyIndex gives a position in the asset's table.
            if (!keyed || pixel != key) {
                At(x + column - rect.left, y + row - rect.top) = SurfaceIndex(pixel);
            }
        }
    }
}

Picture TitlePicture() {
    Picture picture;
    // The fill must come first: the keyed bands leave their transparent pixels as they find them.
    picture.indices.assign(picture.indices.size(), TITLE_FILL_INDEX);
    picture.Draw(Asset("TITLE"), TITLE_LOGO_RECT, TITLE_LOGO_X, TITLE_LOGO_Y, true);
    picture.Draw(Asset("TITLE"), TITLE_PROMPT_RECT, TITLE_PROMPT_X, TITLE_PROMPT_Y, true);
    return picture;
}

Picture PlayPicture(int charaX, int charaY) {
    Picture picture;
    picture.Draw(Asset("BACKIMG"), BACKGROUND_RECT, 0, 0, false);
    picture.Draw(Asset("CHARA"), CHARA_SRC_RECT, charaX, charaY, true);
    return picture;
}

// Each glyph's place comes from its position in the text, so a missing one leaves a gap and the
// rest do not shift. The default of -1 matches no position.
void DrawLine(Picture &picture, const std::string &text, int missing) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<int>(i) == missing) {
            continue;
        }
        // The sheet holds its glyphs side by side in code order: a character two codes after
        // FIRST_GLYPH_CODE starts at 2 * GLYPH_WIDTH. The cast keeps codes above 127 from turning
        // negative where char is signed.
        const int left = (static_cast<unsigned char>(text[i]) - FIRST_GLYPH_CODE) * GLYPH_WIDTH;
        picture.Draw(Asset("STRINGS"), {left, GLYPH_TOP, left + GLYPH_WIDTH, GLYPH_BOTTOM},
                     FPS_LINE_X + static_cast<int>(i) * GLYPH_WIDTH, FPS_LINE_Y, true);
    }
}

void GameTest::SetUp() {
    TestReset();
    PutGameStateAtLoad();

    // The chosen blits of a frame fail: the fault is armed as each one is entered.
    TestSetHook("BltFast", [this] {
        // Counting before the lookup numbers the blits from 1 and makes the fault hit the very
        // blit being entered.
        ++blitInFrame;
        if (failBlits.count(blitInFrame) != 0) {
            TestFail("BltFast", nullptr, failure, 1);
        }
    });
}

void GameTest::TearDown() {
    // The hook holds `this`, and each test has its own fixture object, so it must be gone before
    // this one is destroyed.
    TestSetHook("BltFast", {});
    ReleaseDisplay();
    // A test may never have made a window or may have closed it already, so the platform is asked
    // instead of relying on `window`.
    if (TestWindow() != nullptr) {
        DestroyWindow(TestWindow());
    }
}

void GameTest::StartGame(DWORD start) {
    // The tick is set before the start-up because the first counting window begins at the tick
    // found there.
    TestSetTick(start);
    window = StartGameAsWinMain();
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(window, nullptr);
    TestClearCalls();
}

// blitInFrame is left standing after the frame for tests to read, while failBlits is emptied so
// that no fault carries over. A number beyond the frame's last blit has no effect.
void GameTest::Frame(const std::set<int> &failingBlits) {
    blitInFrame = 0;
    failBlits = failingBlits;
    RunFrame();
    failBlits.clear();
}

void GameTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

void GameTest::LeaveTitle() {
    Hold({VK_SPACE});
    Frame();
    Release({VK_SPACE});
    ASSERT_EQ(sceneState, SCENE_PLAY_INIT);
}

// The scene goes from SCENE_TITLE_INIT to SCENE_PLAY_INIT in LeaveTitle, and to SCENE_PLAY in the
// next frame. The keys go down between the two, so the title frame does not see them and the first
// play frame does.
void GameTest::StartPlay(const std::vector<int> &held) {
    StartGame();
    LeaveTitle();
    Hold(held);
    Frame();
    Release(held);
    ASSERT_EQ(sceneState, SCENE_PLAY);
}

void GameTest::Hold(const std::vector<int> &keys) {
    for (int key : keys) {
        TestKeyDown(key);
    }
}

void GameTest::Release(const std::vector<int> &keys) {
    for (int key : keys) {
        TestKeyUp(key);
    }
    // A release leaves the pressed-since bit of a key never read: read it away.
    for (int key : keys) {
        // The call matters for its side effect and its result is dropped. Without it the next poll
        // could take the old press for a new tap.
        GetAsyncKeyState(key);
    }
}

void GameTest::ExpectPicture(const TestPixels &actual, Picture &expected, const std::string &name,
                             RECT ignore) {
    // The size checks return early, which keeps the loops below from indexing past the end of a
    // smaller picture.
    ASSERT_EQ(actual.width, Picture::WIDTH);
    ASSERT_EQ(actual.height, Picture::HEIGHT);
    ASSERT_EQ(actual.bytesPerPixel, 1);
    int differences = 0;
    std::string first;
    for (int y = 0; y < Picture::HEIGHT; ++y) {
        for (int x = 0; x < Picture::WIDTH; ++x) {
            // The right and bottom edges are exclusive, so the default {0, 0, 0, 0} is empty and
            // ignores nothing.
            if (x >= ignore.left && x < ignore.right && y >= ignore.top && y < ignore.bottom) {
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(y) * Picture::WIDTH + x;
            if (actual.bytes[at] != expected.indices[at]) {
                if (differences == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) +
                            "): " + std::to_string(actual.bytes[at]) + " instead of " +
                            std::to_string(expected.indices[at]);
                }
                ++differences;
            }
        }
    }
    if (differences == 0) {
        return;
    }
    const std::vector<PALETTEENTRY> palette = AssetPalette();
    // The name is part of the file names, so two failing comparisons with the same name leave only
    // the later pictures.
    const std::string base = ::testing::TempDir() + "game_" + name;
    TestPixels wanted;
    wanted.width = Picture::WIDTH;
    wanted.height = Picture::HEIGHT;
    wanted.bytesPerPixel = 1;
    wanted.bytes = expected.indices;
    TestWritePng((base + "_actual.png").c_str(), actual, palette);
    TestWritePng((base + "_expected.png").c_str(), wanted, palette);
    ADD_FAILURE() << name << ": " << differences << " pixels differ, the first at " << first
                  << "; see " << base << "_actual.png and " << base << "_expected.png";
}

TestPixels GameTest::Presented() {
    return TestPresentedFrame().indices;
}

int GameTest::Presents() {
    return TestPresentedFrame().presents;
}

// Calls not listed in `operations` are passed over, and `letters` needs at least one letter for
// each operation. With {"BltFast", "Flip"} and "bf", two blits and a flip give "bbf".
std::string CallTrace(const std::vector<const char *> &operations, const std::string &letters) {
    std::string trace;
    for (const TestCall &call : TestCalls()) {
        for (std::size_t i = 0; i < operations.size(); ++i) {
            if (std::strcmp(call.operation, operations[i]) == 0) {
                trace += letters[i];
            }
        }
    }
    return trace;
}

// GDI onto surfaces: StretchBlt from a DIB section converts through the palette in
// force (equal tables keep every index, others take the nearest entry) and scales;
// SetPixel stores the nearest entry, GetPixel answers the stored colour; handles that
// do not exist are refused safely.
#include "bitmap_bytes.h"
#include "platform_fixture.h"

#include <array>

namespace {

// Adds to the platform fixture the way from bytes to a surface: Load turns resource bytes into a
// DIB section, Copy stretches it onto a surface, and the tests read the surface back.
// DisplayColors needs the fixture's `entries` to describe the palette in force, or the "equal
// table" cases no longer test equality.
class GdiTest : public PlatformTest {
  protected:
    // A DIB section from bytes added as the resource `name`.
    HBITMAP Load(const char *name, const std::vector<std::uint8_t> &bytes, int cx = 0, int cy = 0) {
        // The resource has to be added before LoadImageA looks it up by name. With cx and cy zero
        // and no LR_DEFAULTSIZE, the bitmap keeps the resource's own size.
        TestAddResource(name, bytes.data(), bytes.size());
        return static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, cx, cy, LR_CREATEDIBSECTION));
    }

    // StretchBlt of the whole bitmap onto the whole surface through its context.
    void Copy(HBITMAP bitmap, IDirectDrawSurface7 *surface, int sourceWidth, int sourceHeight) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on to its own checks.
        HDC memory = CreateCompatibleDC(nullptr);
        ASSERT_NE(memory, nullptr);
        // The bitmap stays selected until DeleteDC below. Tests that delete the bitmap after Copy
        // depend on that, since a selected bitmap cannot be deleted.
        SelectObject(memory, bitmap);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        // The destination size comes from the surface and the source size from the caller; where
        // they differ, the copy scales.
        ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
        HDC dc = nullptr;
        ASSERT_EQ(surface->GetDC(&dc), DD_OK);
        EXPECT_TRUE(StretchBlt(dc, 0, 0, static_cast<int>(desc.dwWidth),
                               static_cast<int>(desc.dwHeight), memory, 0, 0, sourceWidth,
                               sourceHeight, SRCCOPY));
        ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
        EXPECT_TRUE(DeleteDC(memory));
    }

    // The display palette's colours as a colour table (0x00RRGGBB).
    std::vector<std::uint32_t> DisplayColors() const {
        // Packs each entry with red highest, the order BitmapResource is given its tables in: (10,
        // 245, 5) becomes 0x0AF505.
        std::vector<std::uint32_t> colors;
        for (const PALETTEENTRY &e : entries) {
            colors.push_back((std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) |
                             e.peBlue);
        }
        return colors;
    }
};

// Each row holds all 256 indices, shifted by one from the row above, so a row copied to the wrong
// place would show as well as a changed index.
TEST_F(GdiTest, WithEqualTablesEveryIndexIsKept) {
    BringUpDisplay();
    HBITMAP bitmap = Load(
        "ALL", BitmapResource(256, 3, DisplayColors(), [](int x, int y) { return (x + y) % 256; }));
    ASSERT_NE(bitmap, nullptr);
    IDirectDrawSurface7 *surface = MakeSurface(256, 3);
    Copy(bitmap, surface, 256, 3);
    TestPixels pixels = TestReadSurface(surface);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(pixels.bytes[static_cast<std::size_t>(y * 256 + x)], (x + y) % 256);
        }
    }
    EXPECT_TRUE(DeleteObject(bitmap));
}

// The display table but for one to four entries (as many as are moved in wide blocks),
// each given another entry's colour, and a width that is no multiple of 8: only the
// bytes of those entries change, wherever in a row they fall.
TEST_F(GdiTest, ATableEqualButForAFewEntriesMovesOnlyThoseIndices) {
    BringUpDisplay();
    const std::vector<std::uint32_t> display = DisplayColors();
    struct Move {
        int entry;
        int becomes;
    };
    // No target is itself a moved entry, so the replacement loop below cannot chain one move into
    // another. Keep that so when adding a pair.
    constexpr Move MOVES[] = {{3, 10}, {200, 14}, {77, 90}, {150, 160}};
    // 253 is 31 blocks of 8 and 5 pixels over. The resource's rows are padded to 256 bytes, while
    // the bytes read back are indexed with no padding.
    constexpr int WIDTH = 253;
    // The step 7 shares no factor with 256, so no index repeats within a row, and each of the four
    // moved entries occurs once per row. Entry 200 falls at x = 248 in row 0, the first pixel
    // after the last full block of 8.
    auto index = [](int x, int y) { return (x * 7 + y * 3) % 256; };
    for (int count = 1; count <= 4; ++count) {
        SCOPED_TRACE(testing::Message() << count << " moved");
        std::vector<std::uint32_t> colors = display;
        for (int k = 0; k < count; ++k) {
            // The new colour is copied from `display`, so it has an exact match there: index 3 now
            // carries entry 10's colour and must arrive as 10.
            colors[MOVES[k].entry] = display[MOVES[k].becomes];
        }
        HBITMAP bitmap = Load("FEW", BitmapResource(WIDTH, 3, colors, index));
        ASSERT_NE(bitmap, nullptr);
        IDirectDrawSurface7 *surface = MakeSurface(WIDTH, 3);
        Copy(bitmap, surface, WIDTH, 3);
        TestPixels pixels = TestReadSurface(surface);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                int expected = index(x, y);
                for (int k = 0; k < count; ++k) {
                    expected = expected == MOVES[k].entry ? MOVES[k].becomes : expected;
                }
                ASSERT_EQ(pixels.bytes[static_cast<std::size_t>(y * WIDTH + x)], expected)
                    << "at " << x << ", " << y;
            }
        }
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(GdiTest, OtherColoursTakeTheNearestEntryOfThePaletteInForce) {
    BringUpDisplay();
    // Entry i of the display palette is (i, 255 - i, i / 2).
    struct Case {
        // The nearest entry by squared distance, with i / 2 rounded down: for (12, 240, 7) entry
        // 14 scores 4 + 1 + 0 = 5 and entry 13 scores 1 + 4 + 1 = 6. For black, entry 113 scores
        // 36069, against 36129 for 112 and 36126 for 114.
        std::uint32_t color;
        std::uint8_t index;
    } cases[] = {{0x0AF505, 10},  // exact
                 {0xFF007F, 255}, // exact, the last entry
                 {0x0CF007, 14},  // (12, 240, 7): entry 14 is nearest
                 {0x000000, 113}};
    std::vector<std::uint32_t> colors;
    for (const Case &c : cases) {
        colors.push_back(c.color);
    }
    // Pixel x holds index x, so pixel i of the surface answers for cases[i].
    HBITMAP bitmap = Load("NEAR", BitmapResource(4, 1, colors, [](int x, int) { return x; }));
    IDirectDrawSurface7 *surface = MakeSurface(4, 1);
    Copy(bitmap, surface, 4, 1);
    TestPixels pixels = TestReadSurface(surface);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixels.bytes[static_cast<std::size_t>(i)], cases[i].index);
    }
}

TEST_F(GdiTest, DirectColourSourcesMatchEachPixelAndPalettedOnesFill32BitSurfaces) {
    BringUpDisplay();
    // Entry i of the display palette is (i, 255 - i, i / 2).
    HBITMAP direct = Load("DIRECT", BitmapResource24(3, 1, [](int x, int) {
                              return std::array<std::uint32_t, 3>{0x28D714, 0x29D614, 0xFF0000}[x];
                          }));
    // The first two pixels, (40, 215, 20) and (41, 214, 20), are exactly the neighbouring entries
    // 40 and 41, so a search that is only roughly right would confuse them.
    ASSERT_NE(direct, nullptr);
    IDirectDrawSurface7 *indexed = MakeSurface(3, 1);
    Copy(direct, indexed, 3, 1);
    std::vector<std::uint8_t> expected = {40, 41, 227}; // (255, 0, 0): (227, 28, 113) is nearest
    EXPECT_EQ(TestReadSurface(indexed).bytes, expected);

    HBITMAP paletted =
        Load("PALETTED", BitmapResource(2, 1, {0x102030, 0xA0B0C0}, [](int x, int) { return x; }));
    IDirectDrawSurface7 *rgb = MakeSurface(2, 1, 32);
    Copy(paletted, rgb, 2, 1);
    // A 32-bit surface receives the table's colours, not indices, with blue first: 0x102030 is
    // stored as 30 20 10 and a zero byte.
    std::vector<std::uint8_t> pixels = {0x30, 0x20, 0x10, 0, 0xC0, 0xB0, 0xA0, 0};
    EXPECT_EQ(TestReadSurface(rgb).bytes, pixels);
}

TEST_F(GdiTest, StretchBltScalesSourceToDestinationSize) {
    BringUpDisplay();
    HBITMAP bitmap = Load(
        "QUAD", BitmapResource(2, 2, DisplayColors(), [](int x, int y) { return 1 + x + 2 * y; }));
    IDirectDrawSurface7 *large = MakeSurface(6, 4);
    Copy(bitmap, large, 2, 2);
    TestPixels pixels = TestReadSurface(large);
    // From 2 x 2 to 6 x 4 each source pixel becomes a block 3 wide and 2 high. Indices are
    // repeated, not blended, and the top row of the source stays on top.
    std::vector<std::uint8_t> expected = {1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2,
                                          3, 3, 3, 4, 4, 4, 3, 3, 3, 4, 4, 4};
    EXPECT_EQ(pixels.bytes, expected);
}

TEST_F(GdiTest, SetPixelStoresTheNearestEntryAndGetPixelAnswersItsColour) {
    BringUpDisplay();
    IDirectDrawSurface7 *surface = MakeSurface(4, 4);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    struct Case {
        COLORREF asked;
        BYTE index;
    } cases[] = {{RGB(100, 155, 50), 100}, {RGB(101, 153, 51), 102}, {RGB(0, 255, 0), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        // SetPixel answers the colour stored, not the one asked for: (101, 153, 51) is one step
        // from entry 102 and two from entry 101 in squared distance, so (102, 153, 51) comes back.
        COLORREF set = SetPixel(dc, 1, 2, c.asked);
        EXPECT_EQ(set, RGB(c.index, 255 - c.index, c.index / 2));
        EXPECT_EQ(GetPixel(dc, 1, 2), set);
    }
    // Coordinates run from 0 to 3 here, so 4 is the first one outside. Reading there gives
    // CLR_INVALID and writing gives -1.
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 0, 4, RGB(1, 2, 3)), static_cast<COLORREF>(-1));
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    // Row 2, column 1 of a surface 4 wide is byte 9. The last case asked for (0, 255, 0), which is
    // entry 0.
    EXPECT_EQ(TestReadSurface(surface).bytes[2 * 4 + 1], 0); // the last colour's entry
}

TEST_F(GdiTest, On32BitSurfacesColoursAreStoredAsTheyAre) {
    BringUpDisplay();
    IDirectDrawSurface7 *surface = MakeSurface(2, 2, 32);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    // No palette search takes place at 32 bits, so the answer equals the colour asked for.
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(21, 141, 91)), RGB(21, 141, 91));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(21, 141, 91));
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    TestPixels pixels = TestReadSurface(surface);
    ASSERT_EQ(pixels.bytesPerPixel, 4);
    EXPECT_EQ(pixels.bytes[0], 91); // blue, green, red, unused
    EXPECT_EQ(pixels.bytes[1], 141);
    EXPECT_EQ(pixels.bytes[2], 21);
}

TEST_F(GdiTest, GetObjectMeasuresADibSection) {
    HBITMAP bitmap = Load("ODD", BitmapResource(5, 3, {0, 0xFFFFFF}, [](int, int) { return 1; }));
    ASSERT_NE(bitmap, nullptr);
    BITMAP measures{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof measures, &measures), static_cast<int>(sizeof measures));
    EXPECT_EQ(measures.bmWidth, 5);
    EXPECT_EQ(measures.bmHeight, 3);
    // Five 8-bit pixels take 5 bytes, padded to the next multiple of 4.
    EXPECT_EQ(measures.bmWidthBytes, 8);
    EXPECT_EQ(measures.bmPlanes, 1);
    EXPECT_EQ(measures.bmBitsPixel, 8);
    EXPECT_NE(measures.bmBits, nullptr);
    // A buffer one byte too small for a BITMAP is refused with 0.
    EXPECT_EQ(GetObjectA(bitmap, sizeof measures - 1, &measures), 0);
}

TEST_F(GdiTest, SelectObjectAnswersThePreviousSelection) {
    HBITMAP first = Load("A1", BitmapResource(1, 1, {0}, [](int, int) { return 0; }));
    HBITMAP second = Load("A2", BitmapResource(1, 1, {0}, [](int, int) { return 0; }));
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory context already has a bitmap selected, and the first SelectObject hands it
    // back. Selecting it again at the end releases `second`.
    HGDIOBJ original = SelectObject(dc, first);
    EXPECT_NE(original, nullptr);
    EXPECT_EQ(SelectObject(dc, second), first);
    EXPECT_EQ(SelectObject(dc, original), second);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
}

TEST_F(GdiTest, UnknownAndDeletedHandlesAreRefusedSafely) {
    HBITMAP bitmap = Load("GONE", BitmapResource(1, 1, {0}, [](int, int) { return 0; }));
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(dc));
    ASSERT_TRUE(DeleteObject(bitmap));
    auto invented = reinterpret_cast<HDC>(0x1234);
    // Three kinds of bad handle: null, one that was valid until its deletion, and one that was
    // never given out. Each call must report failure by its own value.
    for (HDC bad : {HDC{}, dc, invented}) {
        EXPECT_FALSE(DeleteDC(bad));
        EXPECT_EQ(SelectObject(bad, bitmap), nullptr);
        EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(bad, 0, 0, 0), static_cast<COLORREF>(-1));
        EXPECT_FALSE(StretchBlt(bad, 0, 0, 1, 1, bad, 0, 0, 1, 1, SRCCOPY));
    }
    // A second deletion of the same bitmap fails, and its measures can no longer be asked for.
    EXPECT_FALSE(DeleteObject(bitmap));
    BITMAP measures{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof measures, &measures), 0);
    EXPECT_EQ(CreateCompatibleDC(invented), nullptr);
}

TEST_F(GdiTest, ABitmapSelectedIntoAContextIsNotDeleted) {
    HBITMAP bitmap = Load("HELD", BitmapResource(1, 1, {0}, [](int, int) { return 0; }));
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr); // one context at a time
    // The refusal must leave the bitmap whole: once DeleteDC has ended the selection, deleting the
    // same handle succeeds.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(other));
}

TEST_F(GdiTest, TheStockWhiteBrushIsAlwaysThere) {
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    EXPECT_NE(brush, nullptr);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), brush);
    // Deleting a stock object reports success but has no effect, so the same handle is answered
    // afterwards.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), brush);
}

} // namespace

namespace {

TEST_F(GdiTest, WithoutAllow256EntriesZeroAnd255ShowBlackAndWhite) {
    BringUpDisplay();
    IDirectDrawPalette *reserved = nullptr;
    // The flags leave out DDPCAPS_ALLOW256, which reserves entries 0 and 255. `entries` gives them
    // (0, 255, 0) and (255, 0, 127), so black and white cannot come from the table itself.
    ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT, entries, &reserved, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(reserved), DD_OK);
    IDirectDrawSurface7 *surface = MakeSurface(4, 1);
    // Column 0 holds index 0 and the others 255, so the two GetPixel calls below read one reserved
    // entry each.
    Paint(surface, [](DWORD x, DWORD) { return x == 0 ? 0 : 255; });
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    // The colour given for entry 0 now matches entry 1, its nearest shown neighbour.
    EXPECT_EQ(SetPixel(dc, 2, 0, RGB(0, 255, 0)), RGB(1, 254, 0));
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    // The entries themselves are kept as given.
    PALETTEENTRY first{};
    // GetEntries answers the colours as they were given, while GetPixel and the presented frame
    // answer the colours shown.
    ASSERT_EQ(reserved->GetEntries(0, 0, 1, &first), DD_OK);
    EXPECT_EQ(first.peGreen, 255);
    // The frame read below is the one this flip presents. Its palette has the two reserved entries
    // replaced, and entry 1 is unchanged.
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    TestFrame frame = TestPresentedFrame();
    EXPECT_EQ(frame.palette[0].peGreen, 0);
    EXPECT_EQ(frame.palette[255].peBlue, 255);
    EXPECT_EQ(frame.palette[1].peGreen, 254);
}

} // namespace

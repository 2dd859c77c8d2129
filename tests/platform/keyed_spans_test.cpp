// Keyed copies over a surface's opaque spans: exact for every rectangle whose edges
// meet the spans anywhere (solid runs, runs joined across short gaps, runs far apart,
// rows all keyed or all opaque, at 8 and 32 bits), and still exact after each way a
// keyed surface's pixels or key can change.
#include "platform_fixture.h"

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

// Opaque test colours stay within 1 to 140 and the destination's background within 200 to 249, so
// no pixel meant to be opaque equals the key, and at 8 bits each value shows whether it came from
// the source, the key or the background.
constexpr DWORD KEY = 145;

// Every pixel takes a whole DWORD whatever bytesPerPixel is, so pictures of both depths share the
// same code. The vector must hold width * height entries, because at() checks nothing.
struct Picture {
    int width;
    int height;
    int bytesPerPixel;
    std::vector<DWORD> pixels; // row by row
    // Row-major lookup without a range check: in a picture 200 wide, (3, 2) reads entry 403. An x
    // past the width silently reads from the next row.
    DWORD at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
};

// The surface (of the picture's size) holding `picture`, written through Lock.
void Write(IDirectDrawSurface7 *surface, const Picture &picture) {
    // The lambda looks up each position Paint passes, so a surface larger than the picture would
    // index past the end of its pixels.
    Paint(surface, [&picture](DWORD x, DWORD y) {
        return picture.at(static_cast<int>(x), static_cast<int>(y));
    });
}

// Turns the raw bytes back into one DWORD per pixel, so that a surface can be compared with a
// computed Picture. The loop steps by whole pixels and expects rows without padding between them.
Picture Read(IDirectDrawSurface7 *surface) {
    TestPixels read = TestReadSurface(surface);
    Picture picture{read.width, read.height, read.bytesPerPixel, {}};
    for (std::size_t i = 0; i < read.bytes.size();
         i += static_cast<std::size_t>(read.bytesPerPixel)) {
        // Only bytesPerPixel bytes are copied in, so the rest must already be zero. At 8 bits on a
        // little-endian machine the byte 0x91 becomes 0x00000091; without the reset its upper
        // bytes would be undefined.
        DWORD value = 0;
        std::memcpy(&value, &read.bytes[i], static_cast<std::size_t>(read.bytesPerPixel));
        picture.pixels.push_back(value);
    }
    return picture;
}

// The destination after a keyed copy of `rect` of `source` to (x, y) over `under`.
Picture KeyedOver(const Picture &under, const Picture &source, const RECT &rect, int x, int y,
                  DWORD key) {
    // At 32 bits only the low three bytes take part in the key comparison, so a pixel of
    // 0x7F000091 matches the key 0x91. The pixel itself is stored unmasked.
    const DWORD mask = source.bytesPerPixel == 1 ? 0xFF : 0xFFFFFF;
    // Starting from a copy of the background means that keyed pixels, and everything outside the
    // copied area, need no further work.
    Picture result = under;
    for (int sy = rect.top; sy < rect.bottom; ++sy) {
        for (int sx = rect.left; sx < rect.right; ++sx) {
            const DWORD pixel = source.at(sx, sy);
            if ((pixel & mask) != (key & mask)) {
                // Moves the pixel from its place in the rectangle to the same place from (x, y).
                // With left 40, top 4, a copy to (5, 1) and a width of 208, source (42, 4) goes to
                // column 7 of row 1, entry 215. Nothing is clipped, so the rectangle must fit at
                // (x, y).
                result.pixels[static_cast<std::size_t>((y + sy - rect.top) * under.width + x + sx -
                                                       rect.left)] = pixel;
            }
        }
    }
    return result;
}

// Stops at the first differing pixel, because ASSERT_EQ returns from this function only; the
// calling test goes on with its next rectangle. The size is taken from `expected` and not
// compared, so `seen` must have the same dimensions.
void ExpectSame(const Picture &seen, const Picture &expected) {
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            ASSERT_EQ(seen.at(x, y), expected.at(x, y)) << "at " << x << ", " << y;
        }
    }
}

// Row 0: runs 1 to 37 pixels long, some a pixel or a few apart, some more than a
// wide stretch apart, the last one ending at the right edge; row 1 all keyed; row 2
// all opaque; row 3 opaque and keyed by turns; row 4: runs of 5, 7 and 33 pixels far
// apart.
constexpr int WIDTH = 200;
// The rectangle tests copy row 4 by itself as rows 4 to 5, so this count and the rows filled in
// Runs have to change together.
constexpr int ROWS = 5;
Picture Runs(int bytesPerPixel) {
    // At 32 bits the keyed pixels are 0x7F000091 while the tests set the key to 0x91. A copy that
    // compared all 32 bits would wrongly draw them.
    const DWORD key = bytesPerPixel == 1 ? KEY : 0x7F000000 | KEY; // the top byte is ignored
    Picture picture{WIDTH, ROWS, bytesPerPixel, {}};
    // Each entry is a row, its first opaque column and the column after the last: {0, 3, 5} covers
    // columns 3 and 4. The gaps in row 0 are 1, 2, 67, 2 and 25 pixels wide, which puts short and
    // long ones next to each other.
    const int runs[][3] = {{0, 3, 5},     {0, 6, 40}, {0, 42, 43}, {0, 110, 111}, {0, 113, 150},
                           {0, 175, 200}, {4, 0, 5},  {4, 70, 77}, {4, 150, 183}};
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // Rows 2 and 3 come from this formula, rows 0 and 4 from the table. Row 1 matches
            // neither and so stays keyed throughout.
            bool opaque = y == 2 || (y == 3 && x % 2 == 1);
            for (const auto &run : runs) {
                opaque = opaque || (y == run[0] && x >= run[1] && x < run[2]);
            }
            // Gives 1 to 140, never KEY: at x 10 in row 4 it is 1 + 34 % 140 = 35. Neighbouring
            // columns get different colours, so a copy that lands one pixel off is noticed.
            const DWORD colour = static_cast<DWORD>(1 + (x * 3 + y) % 140);
            // At 32 bits the colour is repeated in the three low bytes, 35 becoming 0x232323,
            // which leaves the top byte zero and cannot equal the key 0x000091.
            picture.pixels.push_back(opaque ? (bytesPerPixel == 1 ? colour : colour * 0x10101)
                                            : key);
        }
    }
    return picture;
}

// Values run from 200 to 249 and start over, still fitting in one byte. They lie above the opaque
// colours and the key, so a pixel written by mistake, or one left out, differs from what is
// expected.
Picture Under(int width, int height, int bytesPerPixel) {
    Picture picture{width, height, bytesPerPixel, {}};
    for (int i = 0; i < width * height; ++i) {
        picture.pixels.push_back(static_cast<DWORD>(200 + i % 50));
    }
    return picture;
}

using KeyedSpansTest = PlatformTest;

TEST_F(KeyedSpansTest, EveryRectangleEdgeAtOrBesideASpanEdgeCopiesExactly) {
    BringUpDisplay();
    // Holds the run ends of row 0 and some columns right beside them, together with 32, 64 and 96.
    // Thirty values give 435 pairs with left below right; with two row ranges that makes 870
    // copies at each depth.
    const int edges[] = {0,  1,  2,  3,  4,   5,   6,   7,   31,  32,  33,  39,  40,  41,  42,
                         43, 44, 64, 96, 109, 110, 111, 112, 113, 150, 174, 175, 176, 199, 200};
    for (int bitCount : {8, 32}) {
        const int bytes = bitCount / 8;
        IDirectDrawSurface7 *source = MakeSurface(WIDTH, ROWS, bitCount);
        // The widest rectangle, 200 by 5, copied to (5, 1) ends at column 205 and row 6. The
        // surface is 208 by 7, so a border stays on every side and shows any write outside the
        // rectangle.
        IDirectDrawSurface7 *destination = MakeSurface(WIDTH + 8, ROWS + 2, bitCount);
        const Picture runs = Runs(bytes);
        Write(source, runs);
        DDCOLORKEY key{KEY, KEY};
        // The key is set once and the source is not written again, so all rectangles of this depth
        // are copied from the same unchanged keyed surface.
        ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        const Picture under = Under(WIDTH + 8, ROWS + 2, bytes);
        for (int left : edges) {
            for (int right : edges) {
                // Leaves out empty and reversed rectangles; KeyedOver would expect no change for
                // them, but BltFast is required here to answer DD_OK.
                if (left >= right) {
                    continue;
                }
                // The second rectangle takes row 4 alone, so the source's top is no longer 0 and
                // row 4 must arrive in destination row 1.
                for (const RECT rect : {RECT{left, 0, right, ROWS}, RECT{left, 4, right, 5}}) {
                    SCOPED_TRACE(::testing::Message()
                                 << bitCount << " bits, columns " << left << " to " << right
                                 << ", rows " << rect.top << " to " << rect.bottom);
                    // Repainted before every copy: pixels left by the previous rectangle would
                    // otherwise show through the keyed gaps.
                    Write(destination, under);
                    // The cast is there because BltFast takes a pointer to a non-const RECT, while
                    // the loop variable is const.
                    ASSERT_EQ(destination->BltFast(5, 1, source, const_cast<RECT *>(&rect),
                                                   DDBLTFAST_SRCCOLORKEY),
                              DD_OK);
                    ExpectSame(Read(destination), KeyedOver(under, runs, rect, 5, 1, KEY));
                }
            }
        }
    }
}

// Rows of random runs and gaps (gaps of 1 to 140 pixels, so some just under and some
// just over the distance at which runs are joined, anywhere against the 64-pixel
// blocks), widths that end inside a block, then random rectangles: every copy exact.
TEST_F(KeyedSpansTest, RandomRunsCopyExactlyForRandomRectangles) {
    BringUpDisplay();
    // A fixed seed, and a generator whose sequence the C++ standard defines, give the same numbers
    // on every run, so a failure can be repeated. Adding or removing a draw changes all the
    // pictures and rectangles after it.
    std::mt19937 random(7);
    // Against 64-pixel blocks, 64 and 640 end exactly on a boundary, 129 is one pixel past the
    // second and 333 is 13 pixels into the sixth block.
    for (int width : {64, 129, 333, 640}) {
        constexpr int HEIGHT = 24;
        Picture runs{width, HEIGHT, 1, {}};
        for (int y = 0; y < HEIGHT; ++y) {
            bool opaque = random() % 2 == 0;
            int left = 0;
            for (int x = 0; x < width; ++x) {
                // A finished stretch flips between run and gap, then draws the new length: 1 to 70
                // for a run, 1 to 140 for a gap. `left` starts at 0 in each row, so the first
                // pixel already flips the starting value.
                if (left == 0) {
                    opaque = !opaque;
                    left = 1 + static_cast<int>(random() % (opaque ? 70 : 140));
                }
                --left;
                runs.pixels.push_back(opaque ? 1 + random() % 140 : KEY);
            }
        }
        IDirectDrawSurface7 *source = MakeSurface(width, HEIGHT);
        IDirectDrawSurface7 *destination = MakeSurface(width, HEIGHT);
        Write(source, runs);
        DDCOLORKEY key{KEY, KEY};
        ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        const Picture under = Under(width, HEIGHT, 1);
        for (int i = 0; i < 200; ++i) {
            const int left = static_cast<int>(random() % static_cast<unsigned>(width));
            // The remainder is below width - left, so right lies between left + 1 and width. The
            // rectangle is never empty and the divisor never zero: at width 64 and left 63, right
            // can only be 64. Rows work the same way.
            const int right = left + 1 + static_cast<int>(random() % (width - left));
            const int top = static_cast<int>(random() % HEIGHT);
            const int bottom = top + 1 + static_cast<int>(random() % (HEIGHT - top));
            RECT rect{left, top, right, bottom};
            SCOPED_TRACE(::testing::Message() << "width " << width << ", columns " << left << " to "
                                              << right << ", rows " << top << " to " << bottom);
            Write(destination, under);
            ASSERT_EQ(destination->BltFast(0, 0, source, &rect, DDBLTFAST_SRCCOLORKEY), DD_OK);
            ExpectSame(Read(destination), KeyedOver(under, runs, rect, 0, 0, KEY));
        }
    }
}

// Each way the pixels or the key of a keyed source change, then a keyed copy of it.
struct Change {
    // Becomes the last part of the test's name, so it must be unique among the changes and made of
    // characters GoogleTest accepts in names.
    const char *name;
    std::function<void(IDirectDrawSurface7 *source, IDirectDrawSurface7 *primary,
                       IDirectDrawSurface7 *other)>
        apply;
};

// Low and high value are the same, so exactly one colour is keyed. A failed ASSERT_EQ leaves only
// this helper, and the caller continues.
void SetKey(IDirectDrawSurface7 *surface, DWORD value) {
    DDCOLORKEY key{value, value};
    ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
}

class KeyedSourceChangeTest : public PlatformTest, public ::testing::WithParamInterface<Change> {};

// The expected picture is built from the source's pixels and key as read back after the change, so
// a new entry only has to make its change and needs no expected result of its own.
TEST_P(KeyedSourceChangeTest, TheNextKeyedCopyShowsThePixelsAsTheyAreNow) {
    BringUpDisplay();
    IDirectDrawSurface7 *source = MakeSurface(WIDTH, ROWS);
    IDirectDrawSurface7 *other = MakeSurface(WIDTH, ROWS);
    IDirectDrawSurface7 *destination = MakeSurface(WIDTH, ROWS);
    Write(source, Runs(1));
    SetKey(source, KEY);
    // Stripes seven pixels wide, shifted from row to row, hold KEY; the rest holds 60 to 89.
    // Copies from this surface therefore bring both new opaque pixels and new keyed ones into the
    // source.
    Paint(other, [](DWORD x, DWORD y) { return (x / 7 + y) % 3 == 0 ? KEY : 60 + x % 30; });
    GetParam().apply(source, primary, other);

    const Picture now = Read(source);
    DDCOLORKEY key{};
    // After KeyRemoved there is no key to apply. The copy still asks for keying, and is then
    // expected to bring over every pixel, so `now` itself is the expected picture.
    const bool keyed = TestSurfaceColorKey(source, &key);
    const Picture under = Under(WIDTH, ROWS, 1);
    Write(destination, under);
    RECT whole{0, 0, WIDTH, ROWS};
    ASSERT_EQ(destination->BltFast(0, 0, source, &whole, DDBLTFAST_SRCCOLORKEY), DD_OK);
    ExpectSame(Read(destination),
               keyed ? KeyedOver(under, now, whole, 0, 0, key.dwColorSpaceLowValue) : now);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeyedSourceChangeTest,
    ::testing::Values(
        Change{"AnotherKey", [](auto source, auto, auto) { SetKey(source, 2); }},
        Change{"KeyRemoved",
               [](auto source, auto, auto) {
                   ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
               }},
        Change{"PixelsWrittenThroughALock",
               [](auto source, auto, auto) {
                   Paint(source, [](DWORD x, DWORD) { return x % 5 == 0 ? 9 : KEY; });
               }},
        Change{"PlainCopyIntoIt",
               [](auto source, auto, auto other) {
                   // 170 columns copied to column 20 end at 190, inside the 200. Being a plain
                   // copy, it also carries over the KEY pixels of `other`, which become new gaps
                   // in the source.
                   RECT rect{10, 0, 180, 4};
                   ASSERT_EQ(source->BltFast(20, 0, other, &rect, DDBLTFAST_NOCOLORKEY), DD_OK);
               }},
        Change{"KeyedCopyIntoIt",
               [](auto source, auto, auto other) {
                   // With 61 as its key, `other` leaves out the columns where x % 30 is 1 and
                   // writes its KEY pixels as ordinary ones, so the source gains gaps as well as
                   // runs.
                   SetKey(other, 61);
                   RECT rect{0, 0, 150, 4};
                   ASSERT_EQ(source->BltFast(30, 0, other, &rect, DDBLTFAST_SRCCOLORKEY), DD_OK);
               }},
        Change{"KeyedCopyWithinItself",
               [](auto source, auto, auto) {
                   // Columns 0 to 119 of rows 0 to 2 go to columns 50 to 169 of rows 1 to 3, so
                   // the areas overlap. What the overlap leaves is not judged here, only that the
                   // next keyed copy agrees with it.
                   RECT rect{0, 0, 120, 3};
                   ASSERT_EQ(source->BltFast(50, 1, source, &rect, DDBLTFAST_SRCCOLORKEY), DD_OK);
               }},
        Change{"ColourFill",
               [](auto source, auto, auto) {
                   DDBLTFX fx{};
                   fx.dwSize = sizeof fx;
                   // Filling with the key colour turns the opaque runs in the first 100 columns of
                   // row 0 into a gap.
                   fx.dwFillColor = KEY;
                   RECT rect{0, 0, 100, 2};
                   ASSERT_EQ(source->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
               }},
        Change{"GdiDrawing",
               [](auto source, auto, auto) {
                   HDC dc = nullptr;
                   ASSERT_EQ(source->GetDC(&dc), DD_OK);
                   // Draws every third pixel in row 1, which was all keyed, and row 2, which was
                   // all opaque. As the colour stands for the key's entry, row 2 gets one-pixel
                   // gaps.
                   for (int x = 0; x < WIDTH; x += 3) {
                       SetPixel(dc, x, 1, RGB(145, 110, 72)); // entry 145 of the palette
                       SetPixel(dc, x, 2, RGB(145, 110, 72));
                   }
                   ASSERT_EQ(source->ReleaseDC(dc), DD_OK);
               }},
        Change{"RestoredAfterALoss",
               [](auto source, auto, auto) {
                   SetKey(source, 0x1C); // one of the two colours of restored memory
                   TestLoseSurface(source);
                   ASSERT_EQ(source->Restore(), DD_OK);
               }}),
    [](const ::testing::TestParamInfo<Change> &info) { return info.param.name; });

// A keyed back buffer changes its pixels at every flip.
TEST_F(KeyedSpansTest, AKeyedBackBufferCopiesWhatItHoldsAfterAFlip) {
    BringUpDisplay();
    IDirectDrawSurface7 *destination = MakeSurface(64, 1);
    Paint(back, [](DWORD x, DWORD) { return x % 4 == 0 ? KEY : 7; });
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    Paint(back, [](DWORD x, DWORD) { return x < 40 ? KEY : 8; });
    // The key is set between the flips, and the expected picture uses it after the second one: it
    // has to stay with `back` while the pixels behind it change.
    SetKey(back, KEY);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK); // the back buffer holds the first picture
    const Picture now = Read(back);
    const Picture under = Under(64, 1, 1);
    Write(destination, under);
    RECT rect{0, 0, 64, 1};
    ASSERT_EQ(destination->BltFast(0, 0, back, &rect, DDBLTFAST_SRCCOLORKEY), DD_OK);
    Picture seen = Read(destination);
    ExpectSame(seen, KeyedOver(under, now, rect, 0, 0, KEY));
    // `now` is read from the back buffer itself, so the comparison above would also hold if the
    // flips had moved nothing. These two values belong to the first picture: column 0 is keyed and
    // column 1 is 7, where the second picture has KEY in both.
    EXPECT_EQ(seen.at(0, 0), under.at(0, 0));
    EXPECT_EQ(seen.at(1, 0), 7u);
}

} // namespace

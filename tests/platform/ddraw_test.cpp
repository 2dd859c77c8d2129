// DirectDraw: creation and its results, the flip chain and Flip, reference counts,
// checked rectangles, keyed and plain copies, the colour fill, locks and busy
// surfaces, surface loss and Restore.
#include "case_name.h"
#include "platform_fixture.h"

#include <set>

namespace {

using DirectDrawTest = PlatformTest;

// Gives the distinct pixel values, so comparing with a set of one value checks that the whole
// surface is uniform.
std::set<BYTE> ValuesOf(IDirectDrawSurface7 *surface) {
    TestPixels pixels = TestReadSurface(surface);
    return {pixels.bytes.begin(), pixels.bytes.end()};
}

// Reads from a packed copy, where a row is width bytes and not the pitch. at() throws past the end
// of the copy, but an x beyond the row would quietly read from the next row. Each call copies the
// surface again.
BYTE PixelOf(IDirectDrawSurface7 *surface, int x, int y) {
    TestPixels pixels = TestReadSurface(surface);
    return pixels.bytes.at(static_cast<std::size_t>(y * pixels.width + x));
}

// dwSize has to be filled in: Blt refuses a fill whose size field is wrong, as the colour fill
// test below checks.
DDBLTFX Fill(DWORD color) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = color;
    return fx;
}

TEST_F(DirectDrawTest, FailedCreationsLeaveTheOutPointerNull) {
    // The pointer starts as some non-null address, never dereferenced, so finding null afterwards
    // proves that the failed call wrote it.
    IDirectDraw7 *device = reinterpret_cast<IDirectDraw7 *>(this);
    GUID other = IID_IDirectDraw7;
    // One changed bit makes this an interface id that DirectDrawCreateEx does not answer to.
    other.Data1 ^= 1;
    EXPECT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<VOID **>(&device), other, nullptr),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(device, nullptr);

    // The device is made by hand instead of through BringUpDisplay, because the next checks need
    // one without a cooperative level.
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<VOID **>(&directDraw), IID_IDirectDraw7,
                                 nullptr),
              DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface7 *surface = nullptr;
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(directDraw->SetDisplayMode(640, 480, 8, 0, 0), DDERR_NOEXCLUSIVEMODE);

    MakeWindow();
    // The normal level replaces one error with another: the same description is now refused for
    // want of exclusive mode, which a flip chain needs.
    ASSERT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(surface, nullptr);
    desc.dwSize = 124; // the 32-bit layout's size is not this build's
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface, nullptr);
    // Full screen is refused without the exclusive flag, and the two flags together are refused
    // without a window.
    EXPECT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
    EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
              DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, ThePrimaryIsAFlipChainOfTwo8BitScreens) {
    BringUpDisplay();
    for (IDirectDrawSurface7 *surface : {primary, back}) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
        EXPECT_EQ(desc.dwWidth, 640u);
        EXPECT_EQ(desc.dwHeight, 480u);
        // The pitch may be larger than the width, so code that walks a locked surface must step by
        // lPitch and not by 640.
        EXPECT_GE(desc.lPitch, 640);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 8u);
        EXPECT_NE(desc.lpSurface, nullptr);
        EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    }
    EXPECT_NE(primary, back);
    IDirectDrawSurface7 *second = nullptr;
    IDirectDrawSurface7 *again = nullptr;
    EXPECT_EQ(directDraw->CreateSurface(nullptr, &second, nullptr), DDERR_INVALIDPARAMS);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The chain has two surfaces only, so asking the back buffer for a further one finds nothing
    // and leaves the pointer null.
    EXPECT_EQ(back->GetAttachedSurface(&caps, &again), DDERR_NOTFOUND);
    EXPECT_EQ(again, nullptr);
}

TEST_F(DirectDrawTest, FlipExchangesFrontAndBackAndPresentsTheNewFront) {
    BringUpDisplay();
    // Two different fills tell an exchange from a copy: after a copy both surfaces would hold 7,
    // after the exchange the back holds 3.
    DDBLTFX seven = Fill(7);
    DDBLTFX three = Fill(3);
    ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &seven), DD_OK);
    ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &three), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    // The pointers keep their roles and the contents change places: primary is still the front,
    // now with what was drawn to back.
    EXPECT_EQ(ValuesOf(primary), std::set<BYTE>{7});
    EXPECT_EQ(ValuesOf(back), std::set<BYTE>{3});
    TestFrame frame = TestPresentedFrame();
    EXPECT_EQ(frame.presents, 1);
    EXPECT_EQ(frame.indices.width, 640);
    EXPECT_EQ(frame.indices.height, 480);
    EXPECT_EQ(std::set<BYTE>(frame.indices.bytes.begin(), frame.indices.bytes.end()),
              std::set<BYTE>{7});
    ASSERT_EQ(frame.palette.size(), 256u);
    EXPECT_EQ(frame.palette[7].peGreen, 248);
    // Only the front of the chain can be flipped.
    EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
}

TEST_F(DirectDrawTest, ReferenceCountsAreRealAndThePrimaryFreesItsChain) {
    BringUpDisplay();
    // The back buffer: one reference of the chain, one from GetAttachedSurface.
    EXPECT_EQ(back->AddRef(), 3u);
    EXPECT_EQ(back->Release(), 2u);
    EXPECT_EQ(palette->AddRef(), 3u); // created, set on the primary, this one
    EXPECT_EQ(palette->Release(), 2u);
    EXPECT_EQ(TestPaletteInForce()[200].peRed, 200);

    // The test's single reference was the last one, so the count reaches 0 and the chain is taken
    // down with it.
    EXPECT_EQ(primary->Release(), 0u);
    // TestReadSurface may be given a pointer that is no longer a surface and answers with an empty
    // picture, which is how the test sees that back is gone.
    EXPECT_EQ(TestReadSurface(back).width, 0); // gone with the primary
    EXPECT_EQ(palette->Release(), 0u);         // the primary's reference went with it
    // With the palette freed, the palette in force no longer has its entries: red of entry 200
    // falls from 200 to 0.
    EXPECT_EQ(TestPaletteInForce()[200].peRed, 0);
    EXPECT_EQ(directDraw->Release(), 0u);
}

TEST_F(DirectDrawTest, SurfacesAndPalettesKeepTheirDeviceAlive) {
    BringUpDisplay();
    IDirectDrawSurface7 *offscreen = MakeSurface(8, 8);
    // The count stays above 0 because the surfaces and the palette hold the device too. The test
    // has given up its own reference and does not use directDraw again.
    EXPECT_GT(directDraw->Release(), 0u);
    EXPECT_EQ(offscreen->Release(), 0u);
    EXPECT_EQ(primary->Release(), 0u);
    EXPECT_EQ(palette->Release(), 0u); // the last holder frees the device too
}

// x and y are the place in the destination, source the rectangle to copy. They are DWORDs, as
// BltFast takes them, so a place left of the screen turns into a huge number.
struct RectCase {
    const char *name;
    DWORD x;
    DWORD y;
    RECT source;
};

class BltFastRectTest : public PlatformTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(BltFastRectTest, RefusesRectanglesOutsideEitherSurfaceAndTouchesNothing) {
    BringUpDisplay();
    IDirectDrawSurface7 *source = MakeSurface(32, 16);
    // The source is filled with 9 and the back buffer starts at 0, so even a partly clipped copy
    // would leave a trace.
    Paint(source, [](DWORD, DWORD) { return 9; });
    RECT rect = GetParam().source;
    EXPECT_EQ(back->BltFast(GetParam().x, GetParam().y, source, &rect, DDBLTFAST_NOCOLORKEY),
              DDERR_INVALIDRECT);
    EXPECT_EQ(ValuesOf(back), std::set<BYTE>{0});
}

// The edges are missed by one: 609 + 32 = 641 on a 640 wide screen, 465 + 16 = 481 on 480 rows. In
// the last case 0xFFFFFFF0 + 32 wraps to 16 in 32 bits, so a plain sum compared with 640 would let
// it through.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, BltFastRectTest,
    ::testing::Values(RectCase{"Empty", 0, 0, {4, 4, 4, 8}},
                      RectCase{"Inverted", 0, 0, {8, 0, 4, 8}},
                      RectCase{"NegativeLeft", 0, 0, {-1, 0, 4, 8}},
                      RectCase{"PastTheSourceRight", 0, 0, {0, 0, 33, 8}},
                      RectCase{"PastTheSourceBottom", 0, 0, {0, 8, 4, 17}},
                      RectCase{"PastTheDestinationRight", 609, 0, {0, 0, 32, 16}},
                      RectCase{"PastTheDestinationBottom", 0, 465, {0, 0, 32, 16}},
                      RectCase{"FarOutsideTheDestination", 0xFFFFFFF0u, 0, {0, 0, 32, 16}}),
    CaseName());

TEST_F(DirectDrawTest, BltFastCopiesTheRectangleToItsPlace) {
    BringUpDisplay();
    IDirectDrawSurface7 *source = MakeSurface(32, 16);
    Paint(source, [](DWORD x, DWORD y) { return 1 + x + 32 * y; });
    // Right and bottom are exclusive: columns 4 to 11 and rows 2 to 5, an 8 by 4 block that lands
    // on columns 608 to 615 and rows 464 to 467.
    RECT rect{4, 2, 12, 6};
    ASSERT_EQ(back->BltFast(608, 464, source, &rect, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(PixelOf(back, 608, 464), 1 + 4 + 64);
    EXPECT_EQ(PixelOf(back, 615, 467), 1 + 11 + 32 * 5);
    // One pixel beyond the block to the right, below and to the left must still be 0.
    EXPECT_EQ(PixelOf(back, 616, 464), 0);
    EXPECT_EQ(PixelOf(back, 608, 468), 0);
    EXPECT_EQ(PixelOf(back, 607, 464), 0);
}

// Keyed copies: keys scattered over every offset of the 16-byte blocks, odd widths.
struct KeyedCase {
    int width;
    int keyEvery; // a source pixel is the key where (x * 7 + y) % keyEvery == 0
};

// Each case copies four rows of the given width and compares every pixel in and around the target
// with a value worked out separately from the same formulas.
class KeyedBltFastTest : public PlatformTest, public ::testing::WithParamInterface<KeyedCase> {};

TEST_P(KeyedBltFastTest, SkipsExactlyTheKeyedPixels) {
    BringUpDisplay();
    const int width = GetParam().width;
    const int keyEvery = GetParam().keyEvery;
    constexpr BYTE KEY = 145;
    // Three extra columns let the copy start at source column 3 while it lands at column 5, so the
    // two sides are aligned differently.
    IDirectDrawSurface7 *source = MakeSurface(width + 3, 4);
    auto isKey = [&](DWORD x, DWORD y) { return (x * 7 + y) % keyEvery == 0; };
    // The three kinds of pixel cannot be confused: the key is 145, other source pixels are 1 to
    // 100, and the background painted below is 200 to 249.
    Paint(source, [&](DWORD x, DWORD y) { return isKey(x, y) ? KEY : 1 + (x + y) % 100; });
    DDCOLORKEY key{KEY, KEY};
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    Paint(back, [](DWORD x, DWORD y) { return 200 + (x ^ y) % 50; });

    RECT rect{3, 0, width + 3, 4};
    ASSERT_EQ(back->BltFast(5, 1, source, &rect, DDBLTFAST_SRCCOLORKEY), DD_OK);
    TestPixels pixels = TestReadSurface(back);
    // The scan goes one row above and below the copy and five columns to either side, so writes
    // outside the rectangle are caught too.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < width + 10; ++x) {
            // Turns a screen position back into its source position: x = 5 is source column 3, y =
            // 1 is row 0. Outside the copy the result can be negative, so covered must be tested
            // before isKey.
            int sx = x - 5 + 3;
            int sy = y - 1;
            bool covered = x >= 5 && x < 5 + width && y >= 1 && y < 5;
            BYTE expected = static_cast<BYTE>(200 + (x ^ y) % 50);
            if (covered && !isKey(sx, sy)) {
                expected = static_cast<BYTE>(1 + (sx + sy) % 100);
            }
            ASSERT_EQ(pixels.bytes[static_cast<std::size_t>(y * 640 + x)], expected)
                << "at " << x << ", " << y;
        }
    }
}

// Widths sit just below, on and above 8, 16 and 32. With keyEvery 1 every pixel is the key and
// nothing is copied. With 1000 only source pixel (0, 0) is, which lies left of the rectangle, so
// everything is copied.
INSTANTIATE_TEST_SUITE_P(Widths, KeyedBltFastTest,
                         ::testing::Values(KeyedCase{1, 2}, KeyedCase{7, 3}, KeyedCase{8, 2},
                                           KeyedCase{9, 4}, KeyedCase{15, 3}, KeyedCase{16, 5},
                                           KeyedCase{17, 2}, KeyedCase{31, 4}, KeyedCase{33, 1},
                                           KeyedCase{47, 6}, KeyedCase{64, 17},
                                           KeyedCase{99, 1000}));

TEST_F(DirectDrawTest, WithoutTheKeyFlagOrWithoutAKeyEveryPixelIsCopied) {
    BringUpDisplay();
    IDirectDrawSurface7 *keyed = MakeSurface(16, 1);
    IDirectDrawSurface7 *unkeyed = MakeSurface(16, 1);
    Paint(keyed, [](DWORD, DWORD) { return 145; });
    Paint(unkeyed, [](DWORD, DWORD) { return 145; });
    DDCOLORKEY key{145, 145};
    ASSERT_EQ(keyed->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // Each row of the back buffer takes one combination: key set but flag absent, flag without a
    // key, both, and both with the wait flag. Only the last two skip the 145s and leave the 0
    // beneath.
    ASSERT_EQ(back->BltFast(0, 0, keyed, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    ASSERT_EQ(back->BltFast(0, 1, unkeyed, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    ASSERT_EQ(back->BltFast(0, 2, keyed, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    ASSERT_EQ(back->BltFast(0, 3, keyed, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(PixelOf(back, 15, 0), 145);
    EXPECT_EQ(PixelOf(back, 15, 1), 145);
    EXPECT_EQ(PixelOf(back, 15, 2), 0);
    EXPECT_EQ(PixelOf(back, 15, 3), 0);
    // A flag bit the call does not know is refused and not ignored.
    EXPECT_EQ(back->BltFast(0, 4, keyed, nullptr, 0x8000), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, OverlappingCopiesWithinOneSurfaceReadTheOriginalPixels) {
    BringUpDisplay();
    IDirectDrawSurface7 *surface = MakeSurface(40, 4);
    for (DWORD flags : {DWORD{DDBLTFAST_NOCOLORKEY}, DWORD{DDBLTFAST_SRCCOLORKEY}}) {
        SCOPED_TRACE(flags);
        // Painted anew for each flag, since the previous copy changed the surface. The values run
        // from 1 to 160, each used once and none equal to the key 250, so a wrong pixel shows
        // where it came from.
        Paint(surface, [](DWORD x, DWORD y) { return 1 + x + 40 * y; });
        DDCOLORKEY key{250, 250};
        ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        // The block moves right by 3 and down by 1 over itself. A plain copy from the top would
        // overwrite source rows before reading them; instead (32, 3) must hold the old (29, 2),
        // which is 1 + 29 + 80 = 110.
        RECT rect{0, 0, 30, 3};
        ASSERT_EQ(surface->BltFast(3, 1, surface, &rect, flags), DD_OK);
        for (int y = 1; y < 4; ++y) {
            for (int x = 3; x < 33; ++x) {
                ASSERT_EQ(PixelOf(surface, x, y), 1 + (x - 3) + 40 * (y - 1));
            }
        }
    }
}

TEST_F(DirectDrawTest, TheColourFillCoversTheWholeSurfaceOrItsRectangle) {
    BringUpDisplay();
    DDBLTFX fx = Fill(128);
    ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(ValuesOf(back), std::set<BYTE>{128});
    DDBLTFX small = Fill(5);
    RECT rect{10, 10, 20, 12};
    ASSERT_EQ(back->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL, &small), DD_OK);
    // Column 19 is the last one filled and column 20 keeps the earlier 128, as the right edge is
    // exclusive.
    EXPECT_EQ(PixelOf(back, 19, 11), 5);
    EXPECT_EQ(PixelOf(back, 20, 11), 128);
    fx.dwSize = 100;
    EXPECT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDPARAMS);
    // Right edge 641 is one past the screen. The fill is refused, not clipped.
    RECT outside{600, 0, 641, 1};
    EXPECT_EQ(back->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL, &small), DDERR_INVALIDRECT);
}

TEST_F(DirectDrawTest, ALockedSurfaceOrOneWithItsContextOutIsBusy) {
    BringUpDisplay();
    IDirectDrawSurface7 *source = MakeSurface(8, 8);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // While locked, the surface can be neither a copy's source, nor give a context, nor be locked
    // a second time.
    ASSERT_EQ(source->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    HDC dc = nullptr;
    EXPECT_EQ(back->BltFast(0, 0, source, nullptr, 0), DDERR_SURFACEBUSY);
    EXPECT_EQ(source->GetDC(&dc), DDERR_SURFACEBUSY);
    EXPECT_EQ(source->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(source->Unlock(nullptr), DD_OK);
    EXPECT_EQ(source->Unlock(nullptr), DDERR_NOTLOCKED);

    ASSERT_EQ(back->GetDC(&dc), DD_OK);
    HDC second = nullptr;
    EXPECT_EQ(back->GetDC(&second), DDERR_DCALREADYCREATED);
    // A context out on the back buffer also blocks the flip, although the flip is called on the
    // primary.
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACEBUSY);
    EXPECT_EQ(back->BltFast(0, 0, source, nullptr, 0), DDERR_SURFACEBUSY);
    // A handle that is not the surface's own is refused and leaves the context out, so the proper
    // ReleaseDC after it still succeeds.
    EXPECT_EQ(back->ReleaseDC(reinterpret_cast<HDC>(1)), DDERR_INVALIDPARAMS);
    ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(back->BltFast(0, 0, source, nullptr, 0), DD_OK);
}

TEST_F(DirectDrawTest, ALostSurfaceRefusesWhatTouchesItsMemory) {
    BringUpDisplay();
    IDirectDrawSurface7 *asset = MakeSurface(8, 8);
    TestLoseAllSurfaces();
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    DDBLTFX fx = Fill(1);
    HDC dc = nullptr;
    EXPECT_EQ(back->BltFast(0, 0, asset, nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(asset->BltFast(0, 0, asset, nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(asset->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(asset->GetDC(&dc), DDERR_SURFACELOST);
    DDCOLORKEY key{3, 3};
    // The key and the description are not pixel memory, so both calls still work on a lost
    // surface.
    EXPECT_EQ(asset->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(asset->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 8u);
    // The refused flip has not counted as a present.
    EXPECT_EQ(TestPresentedFrame().presents, 0);
}

TEST_F(DirectDrawTest, RestoreGivesMemoryBackWithJunkAndKeepsKeyAndPalette) {
    BringUpDisplay();
    IDirectDrawSurface7 *asset = MakeSurface(40, 8);
    Paint(asset, [](DWORD, DWORD) { return 77; });
    DDCOLORKEY key{145, 145};
    ASSERT_EQ(asset->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(asset->Restore(), DD_OK); // nothing lost: nothing changes
    EXPECT_EQ(ValuesOf(asset), std::set<BYTE>{77});

    TestLoseAllSurfaces();
    ASSERT_EQ(asset->Restore(), DD_OK);
    EXPECT_FALSE(TestSurfaceLost(asset));
    std::set<BYTE> junk = ValuesOf(asset);
    // Restored memory holds mixed values and none of the old 77s, so code that restores a surface
    // without drawing its picture again shows up in a test.
    EXPECT_GT(junk.size(), 1u);
    EXPECT_EQ(junk.count(77), 0u);
    DDCOLORKEY kept{};
    ASSERT_TRUE(TestSurfaceColorKey(asset, &kept));
    EXPECT_EQ(kept.dwColorSpaceLowValue, 145u);

    // The primary brings its back buffer along; the palette stays set.
    ASSERT_TRUE(TestSurfaceLost(back));
    ASSERT_EQ(primary->Restore(), DD_OK);
    EXPECT_FALSE(TestSurfaceLost(back));
    // A keyed copy needs both surfaces usable, so it confirms the two restores together.
    EXPECT_EQ(back->BltFast(0, 0, asset, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    EXPECT_EQ(TestPaletteInForce()[9].peGreen, 246);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
}

// Another program took the screen and set its own mode: nothing made in the game's
// mode comes back until the game sets that mode again; a refused mode change leaves
// it so.
TEST_F(DirectDrawTest, AfterTheScreenWasTakenRestoreWaitsForTheGameMode) {
    BringUpDisplay();
    IDirectDrawSurface7 *asset = MakeSurface(8, 8);
    TestTakeScreen();
    EXPECT_EQ(back->BltFast(0, 0, asset, nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    EXPECT_EQ(asset->Restore(), DDERR_WRONGMODE);
    EXPECT_TRUE(TestSurfaceLost(back));
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);

    EXPECT_EQ(directDraw->SetDisplayMode(800, 600, 8, 0, 0), DDERR_INVALIDMODE);
    // The second attempt asks for the right mode and fails through the fault. Like the refused 800
    // by 600, it must not count as setting the mode, so Restore still answers DDERR_WRONGMODE.
    TestFail("SetDisplayMode", directDraw, DDERR_GENERIC);
    EXPECT_EQ(directDraw->SetDisplayMode(640, 480, 8, 0, 0), DDERR_GENERIC);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);

    ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 8, 0, 0), DD_OK);
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(asset->Restore(), DD_OK);
    EXPECT_EQ(back->BltFast(0, 0, asset, nullptr, 0), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);

    // A loss of the surfaces alone leaves the mode the game's.
    TestLoseAllSurfaces();
    EXPECT_EQ(primary->Restore(), DD_OK);
}

// The loss follows the flip chain: surfaces outside it, such as asset, keep their memory.
TEST_F(DirectDrawTest, LosingThePrimaryTakesItsBackBufferAlongAndNothingElse) {
    BringUpDisplay();
    IDirectDrawSurface7 *asset = MakeSurface(8, 8);
    TestLoseSurface(primary);
    EXPECT_TRUE(TestSurfaceLost(primary));
    EXPECT_TRUE(TestSurfaceLost(back));
    EXPECT_FALSE(TestSurfaceLost(asset));
}

TEST_F(DirectDrawTest, OffscreenSurfacesTakeTheDisplayFormatOrTheOneAskedFor) {
    BringUpDisplay();
    for (int bits : {8, 32}) {
        SCOPED_TRACE(bits);
        IDirectDrawSurface7 *surface = MakeSurface(3, 2, bits);
        ASSERT_NE(surface, nullptr);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, static_cast<DWORD>(bits));
        // A row needs at least width times bytes per pixel: 3 bytes at 8 bits, 12 at 32 bits.
        EXPECT_GE(desc.lPitch, 3 * bits / 8);
        ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = 4;
    desc.dwHeight = 4;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    // 16 bits a pixel is refused, unlike the 8 and 32 tried above.
    desc.ddpfPixelFormat.dwRGBBitCount = 16;
    IDirectDrawSurface7 *surface = nullptr;
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(surface, nullptr);
    // Without DDSD_PIXELFORMAT the 16-bit format still in the structure is not looked at, so the
    // error that follows comes from the zero width.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 0;
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, PaletteEntriesReadBackWithinTheTable) {
    BringUpDisplay();
    PALETTEENTRY out[4] = {};
    // Entries 252 to 255 just fit, which makes out[3] entry 255. Starting at 253, four entries
    // would run to 256, one past the table, and the call is refused.
    ASSERT_EQ(palette->GetEntries(0, 252, 4, out), DD_OK);
    EXPECT_EQ(out[3].peRed, 255);
    EXPECT_EQ(palette->GetEntries(0, 253, 4, out), DDERR_INVALIDPARAMS);
}

} // namespace

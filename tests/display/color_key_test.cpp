// Colour matching through the surface and source colour keys: the value read back
// from the pixel at (0, 0) alone, the pixel put back, and the key set from it.
#include "case_name.h"
#include "bitmaps/color_key.h"
#include "display_fixture.h"
#include "scenes/palette_indices.h"

namespace {

class ColorKeyTest : public DisplayTest {
  protected:
    // The order matters: the base set-up gives the fresh platform and window, the device brings
    // the primary surface, and the palette is set on that surface. The expected indices hold only
    // under the palette of BACKIMG.
    void SetUp() override {
        DisplayTest::SetUp();
        BringUpDevice();
        UsePaletteOf("BACKIMG");
    }
};

struct MatchCase {
    const char *name;
    int width;
    // May be shorter than the surface is wide; only these leading bytes are compared afterwards.
    std::vector<std::uint8_t> firstRow;
    COLORREF color;
    DWORD value;
    std::size_t setPixels; // GDI writes: the colour and the saved pixel, or none
};

class ColorMatchTest : public ColorKeyTest, public ::testing::WithParamInterface<MatchCase> {};

// The bytes after the first pixel are set so that reading past it would show.
TEST_P(ColorMatchTest, ReadsTheFirstPixelAndPutsItBack) {
    const MatchCase &match = GetParam();
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(match.width, 2);
    PokeFirstRow(surface, match.firstRow);
    // The poke goes through a lock of its own, so the record is cleared here to keep its calls out
    // of the counts below.
    TestClearCalls();

    EXPECT_EQ(DDFindColorValue(surface, match.color), match.value);

    TestPixels after = TestReadSurface(surface);
    EXPECT_TRUE(std::equal(match.firstRow.begin(), match.firstRow.end(), after.bytes.begin()));
    EXPECT_EQ(TestCallsOf("SetPixel").size(), match.setPixels);
    EXPECT_EQ(TestCallsOf("Unlock").size(), 1u);
}

// With a colour, the saved 7 is replaced, the index GDI stored is read, and 7 is written back: two
// SetPixel calls. CLR_INVALID skips both writes and gives the 7 itself; a read of four bytes would
// give 0xFFFFFF07 instead.
INSTANTIATE_TEST_SUITE_P(
    ColorKeys, ColorMatchTest,
    ::testing::Values(
        MatchCase{
            "TransparentColour", 8, {7, 0xFF, 0xFF, 0xFF}, TRANSPARENT_COLOR, TRANSPARENT_INDEX, 2},
        MatchCase{"InvalidColourReadsTheTopLeftPixel", 8, {7, 0xFF, 0xFF, 0xFF}, CLR_INVALID, 7, 0},
        MatchCase{"OnePixelWideSurface", 1, {9}, CLR_INVALID, 9, 0},
        MatchCase{"OnePixelWideSurfaceWithColour", 1, {9}, RGB(7, 4, 48), 128, 2}),
    CaseName());

TEST_F(ColorKeyTest, ThirtyTwoBitSurfaceGivesTheWholeFirstPixel) {
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(4, 2, true);
    ASSERT_NE(surface, nullptr);
    PokeFirstRow(surface, {0x78, 0x56, 0x34, 0x12});

    // The bytes 78 56 34 12 form one little-endian pixel, so all four count here, not just the
    // first.
    EXPECT_EQ(DDFindColorValue(surface, CLR_INVALID), 0x12345678u);
    // RGB(21, 141, 91) is 15, 8D, 5B in hex; the pixel holds red in the higher byte, whereas the
    // COLORREF is 0x005B8D15.
    EXPECT_EQ(DDFindColorValue(surface, RGB(21, 141, 91)), 0x00158D5Bu);
    // The colour is put back through GDI, which keeps no unused top byte.
    EXPECT_EQ(DDFindColorValue(surface, CLR_INVALID), 0x00345678u);
}

struct FaultCase {
    const char *name;
    const char *operation;
    HRESULT code;
    // How many calls of the operation fail before it works again.
    int times;
    DWORD value;
    std::vector<std::string> calls; // GetDC, Lock and Unlock in order
};

class ColorMatchFaultTest : public ColorKeyTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ColorMatchFaultTest, KeepsTryingWhileBusyAndPutsThePixelBack) {
    const FaultCase &fault = GetParam();
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(8, 2);
    PokeFirstRow(surface, {7});
    // Set after the poke, whose own lock would otherwise meet the failure.
    TestFail(fault.operation, surface, fault.code, fault.times);
    TestClearCalls();

    EXPECT_EQ(DDFindColorValue(surface, TRANSPARENT_COLOR), fault.value);

    EXPECT_EQ(TestReadSurface(surface).bytes[0], 7);
    EXPECT_EQ(Sequence({"GetDC", "Lock", "Unlock"}), fault.calls);
}

// The first GetDC writes the colour and the last puts the pixel back, even when the lock is lost;
// that case has no Unlock because nothing was locked. Two busy answers make three Lock calls. When
// the first GetDC fails there is nothing to put back, so no second one follows.
INSTANTIATE_TEST_SUITE_P(
    ColorKeys, ColorMatchFaultTest,
    ::testing::Values(
        FaultCase{
            "LockLost", "Lock", DDERR_SURFACELOST, 1, CLR_INVALID, {"GetDC", "Lock", "GetDC"}},
        FaultCase{"LockBusyTwice",
                  "Lock",
                  DDERR_WASSTILLDRAWING,
                  2,
                  TRANSPARENT_INDEX,
                  {"GetDC", "Lock", "Lock", "Lock", "Unlock", "GetDC"}},
        // Nothing was written, so the value is the pixel already there.
        FaultCase{"GetDCFails", "GetDC", DDERR_SURFACELOST, 1, 7, {"GetDC", "Lock", "Unlock"}}),
    CaseName());

TEST_F(ColorKeyTest, ApplyColorKeySetsOneValueForBothBounds) {
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(8, 2);
    LPDIRECTDRAWSURFACE7 unlockable = MakeSurface(8, 2);
    // The value cannot be read from this surface, yet the key is still set, with CLR_INVALID in
    // both bounds, and the call answers DD_OK.
    TestFail("Lock", unlockable, DDERR_SURFACELOST);

    EXPECT_EQ(DDApplyColorKey(surface, TRANSPARENT_COLOR), DD_OK);
    EXPECT_EQ(DDApplyColorKey(unlockable, TRANSPARENT_COLOR), DD_OK);

    const struct {
        LPDIRECTDRAWSURFACE7 surface;
        DWORD value;
    } expected[] = {{surface, TRANSPARENT_INDEX}, {unlockable, CLR_INVALID}};
    for (const auto &keyed : expected) {
        DDCOLORKEY key{};
        ASSERT_TRUE(TestSurfaceColorKey(keyed.surface, &key));
        EXPECT_EQ(key.dwColorSpaceLowValue, keyed.value);
        EXPECT_EQ(key.dwColorSpaceHighValue, keyed.value);
    }
}

TEST_F(ColorKeyTest, ApplyColorKeyReturnsTheSetColorKeyFailure) {
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(8, 2);
    const HRESULT failure = static_cast<HRESULT>(0x88760258);
    TestFail("SetColorKey", surface, failure);

    // The code comes back unchanged, and the surface is left without a key.
    EXPECT_EQ(DDApplyColorKey(surface, TRANSPARENT_COLOR), failure);
    DDCOLORKEY key{};
    EXPECT_FALSE(TestSurfaceColorKey(surface, &key));
}

} // namespace

// Bitmap surfaces: loading a named bitmap into a new surface, refilling an existing
// one stretched to its size, and the copy's behaviour on every failure.
#include "case_name.h"
#include "bitmaps/bitmap_surface.h"
#include "display_fixture.h"
#include "bitmap_bytes.h"

namespace {

// Every bitmap here uses the TestColors table, which is also the palette in force,
// so each copied pixel keeps its index.
DibSpec Picture(int width, int height, int firstIndex) {
    DibSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colors = TestColors(256);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows start 16 indices apart, so a pixel's index gives its place while the width is
            // at most 16. Picture(4, 2, 20) holds 20 to 23 in row 0 and 36 to 39 in row 1. The
            // cast wraps anything above 255, so firstIndex has to leave room for the last pixel if
            // the expected values are to stay plain sums.
            spec.pixels.push_back(static_cast<std::uint8_t>(firstIndex + x + 16 * y));
        }
    }
    return spec;
}

void AddResource(const char *name, const DibSpec &spec) {
    // A bitmap resource has no BMP file header; it begins with the info header. Pictures for disk
    // therefore go through BmpFileBytes instead.
    std::vector<std::uint8_t> bytes = DibBytes(spec);
    TestAddResource(name, bytes.data(), bytes.size());
}

HBITMAP LoadResourceBitmap(const char *name) {
    // LR_CREATEDIBSECTION keeps the bitmap's own colour depth and table instead of converting it
    // for the display, and the zero sizes keep its own dimensions. The caller owns the handle and
    // has to pass it to DeleteObject.
    return static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

class BitmapSurfaceTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        BringUpDevice();
        // The resource has to exist before UsePaletteOf looks it up by name. Its 4 x 4 pixels do
        // not matter, only its colour table, which the pictures share.
        AddResource("TESTPALETTE", Picture(4, 4, 0));
        UsePaletteOf("TESTPALETTE");
    }

    // Every pixel of `surface` is the index `expected(x, y)`.
    template <typename Expected>
    void ExpectPixels(LPDIRECTDRAWSURFACE7 surface, int width, int height, Expected expected) {
        // The size and depth are asserted before the loop, since the index y * width + x is valid
        // only for one byte per pixel and rows of exactly this width. A failed ASSERT leaves this
        // helper alone: the calling test goes on with its next statement.
        TestPixels pixels = TestReadSurface(surface);
        ASSERT_EQ(pixels.width, width);
        ASSERT_EQ(pixels.height, height);
        ASSERT_EQ(pixels.bytesPerPixel, 1);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(pixels.bytes[static_cast<std::size_t>(y * width + x)], expected(x, y))
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
};

struct LoadCase {
    const char *name;
    bool resource; // a resource of 8 x 4 starting at index 10
    bool file;     // a file of 12 x 2 starting at index 100
    // What the loaded surface should hold, its pixels counted up from firstIndex as Picture does.
    // A width of 0 means that no surface is expected.
    int width, height, firstIndex;
};

class LoadBitmapTest : public BitmapSurfaceTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadBitmapTest, LoadsTheResourceElseTheFileAtItsOwnSize) {
    const LoadCase &load = GetParam();
    ScopedWorkingDirectory workingDirectory;
    if (load.resource) {
        // Resource and file share one name but not their size or indices: the resource holds 10 to
        // 65 and the file 100 to 127. The surface's contents therefore tell which of the two was
        // loaded, even when both are present.
        AddResource("PICTURE", Picture(8, 4, 10));
    }
    if (load.file) {
        WriteFile("PICTURE", BmpFileBytes(Picture(12, 2, 100)));
    }

    LPDIRECTDRAWSURFACE7 surface = DDLoadBitmap(directDraw, "PICTURE", 0, 0);

    if (load.width == 0) {
        EXPECT_EQ(surface, nullptr);
    } else {
        ASSERT_NE(surface, nullptr);
        madeSurfaces.push_back(surface);
        ExpectPixels(surface, load.width, load.height,
                     [&](int x, int y) { return load.firstIndex + x + 16 * y; });
    }
    // Even with no bitmap at all DDLoadBitmap answers null without a trace, whereas
    // DDRefreshBitmap traces a missing one.
    EXPECT_TRUE(TestTraceLines().empty());
    // The file is tried only when no resource was found.
    EXPECT_EQ(TestCallsOf("LoadImageA").size(), load.resource ? 1u : 2u);
}

// The Neither case also expects two LoadImageA calls: a file that is not there is not refused
// beforehand, so the platform is still asked for it.
INSTANTIATE_TEST_SUITE_P(Bitmaps, LoadBitmapTest,
                         ::testing::Values(LoadCase{"Resource", true, false, 8, 4, 10},
                                           LoadCase{"File", false, true, 12, 2, 100},
                                           LoadCase{"ResourceBeforeFile", true, true, 8, 4, 10},
                                           LoadCase{"Neither", false, false, 0, 0, 0}),
                         CaseName());

TEST_F(BitmapSurfaceTest, BackImageLoadsAtItsFullSize) {
    // Zero width and height ask for the bitmap's own size, so the surface has to come out as large
    // as the picture.
    LPDIRECTDRAWSURFACE7 surface = DDLoadBitmap(directDraw, "BACKIMG", 0, 0);
    ASSERT_NE(surface, nullptr);
    madeSurfaces.push_back(surface);
    TestPixels pixels = TestReadSurface(surface);
    EXPECT_EQ(pixels.width, 640);
    EXPECT_EQ(pixels.height, 640);
}

TEST_F(BitmapSurfaceTest, FailedCreateSurfaceDeletesTheBitmap) {
    AddResource("PICTURE", Picture(8, 4, 10));
    // The bitmap is loaded before the surface is created, so at this point the loader already
    // holds a GDI handle.
    TestFail("CreateSurface", directDraw, E_FAIL);

    EXPECT_EQ(DDLoadBitmap(directDraw, "PICTURE", 0, 0), nullptr);

    // The handle has to be deleted on this early exit too, or it would leak. With no surface to
    // fill, the copy must not start, which the absence of CreateCompatibleDC shows.
    EXPECT_EQ(TestCallsOf("DeleteObject").size(), 1u);
    EXPECT_TRUE(TestCallsOf("CreateCompatibleDC").empty());
}

TEST_F(BitmapSurfaceTest, RefreshStretchesTheBitmapToTheSurfaceAndKeepsItsKey) {
    AddResource("SMALL", Picture(4, 2, 20));
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(16, 8);
    // A key set before the refill shows whether copying new pixels disturbs it.
    DDCOLORKEY key{33, 33};
    ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

    EXPECT_EQ(DDRefreshBitmap(surface, "SMALL"), DD_OK);

    // The 4 x 2 picture grows fourfold each way, so each source pixel covers a 4 x 4 block. Pixel
    // (5, 4) comes from source pixel (1, 1): 20 + 1 + 16 = 37.
    ExpectPixels(surface, 16, 8, [](int x, int y) { return 20 + x / 4 + 16 * (y / 4); });
    DDCOLORKEY kept{};
    ASSERT_TRUE(TestSurfaceColorKey(surface, &kept));
    EXPECT_EQ(kept.dwColorSpaceLowValue, 33u);
    EXPECT_TRUE(TestTraceLines().empty());
    EXPECT_EQ(TestCallsOf("DeleteObject").size(), 1u);
}

struct RefreshFailure {
    const char *name;
    bool bitmapPresent;
    HRESULT getDCFailure; // 0: GetDC succeeds
    HRESULT result;
    const char *trace;
};

class RefreshFailureTest : public BitmapSurfaceTest,
                           public ::testing::WithParamInterface<RefreshFailure> {};

TEST_P(RefreshFailureTest, TracesTheFailureAndReturnsItsCode) {
    const RefreshFailure &failure = GetParam();
    // Without a resource the loader falls back to a file of the same name in the working
    // directory, so the missing case also needs a directory that holds no REFRESHED.
    ScopedWorkingDirectory workingDirectory;
    if (failure.bitmapPresent) {
        AddResource("REFRESHED", Picture(4, 2, 20));
    }
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(8, 4);
    if (failure.getDCFailure != 0) {
        // GetDC is called inside the copy, after the bitmap was loaded, so this fault reaches the
        // refresh as a failed DDCopyBitmap.
        TestFail("GetDC", surface, failure.getDCFailure);
    }

    EXPECT_EQ(DDRefreshBitmap(surface, "REFRESHED"), failure.result);

    EXPECT_EQ(TestTraceLines(), std::vector<std::string>{failure.trace});
    // A loaded bitmap is deleted although the copy failed; with none loaded there is no handle to
    // delete.
    EXPECT_EQ(TestCallsOf("DeleteObject").size(), failure.bitmapPresent ? 1u : 0u);
}

// A missing bitmap brings no result code of its own, so the refresh answers E_FAIL; a failed
// copy's code is passed on unchanged. The copy itself traces nothing when GetDC fails, so the
// single line expected there comes from the refresh.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, RefreshFailureTest,
    ::testing::Values(RefreshFailure{"MissingBitmap", false, 0, E_FAIL, "handle is null\n"},
                      RefreshFailure{"CopyFails", true, DDERR_SURFACELOST, DDERR_SURFACELOST,
                                     "ddcopybitmap failed\n"}),
    CaseName());

TEST_F(BitmapSurfaceTest, CopyEnlargesASourceRectangleOntoTheWholeSurface) {
    AddResource("SOURCE", Picture(4, 2, 40));
    HBITMAP bitmap = LoadResourceBitmap("SOURCE");
    ASSERT_NE(bitmap, nullptr);
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(8, 4);

    // The source rectangle starts at (1, 1) and is 2 wide and 1 high, so it is enlarged fourfold
    // onto the 8 x 4 surface.
    EXPECT_EQ(DDCopyBitmap(surface, bitmap, 1, 1, 2, 1), DD_OK);

    // The one source row fills all four surface rows, so y plays no part. Columns 0 to 3 hold 40 +
    // 1 + 16 = 57 and columns 4 to 7 hold 58.
    ExpectPixels(surface, 8, 4, [](int x, int) { return 40 + 1 + x / 4 + 16; });
    // DDCopyBitmap leaves the bitmap to its caller, so the test deletes it.
    DeleteObject(bitmap);
}

struct CopyFailure {
    const char *name;
    bool nullSurface, nullBitmap;
    const char *failing; // operation made to fail, or null
    // Result the failing operation gives. It stays 0 for CreateCompatibleDC, which returns a
    // handle rather than an HRESULT.
    HRESULT code;
    HRESULT result;
    std::vector<std::string> traces;
    std::vector<std::string> calls; // the GDI and surface calls made, in order
};

class CopyFailureTest : public BitmapSurfaceTest,
                        public ::testing::WithParamInterface<CopyFailure> {};

TEST_P(CopyFailureTest, ReportsTheFailureAndLeavesTheSurfaceUntouched) {
    const CopyFailure &failure = GetParam();
    AddResource("SOURCE", Picture(4, 2, 40));
    HBITMAP bitmap = LoadResourceBitmap("SOURCE");
    ASSERT_NE(bitmap, nullptr);
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(8, 4);
    // These indices do not occur in the source picture, whose pixels start at 40, so a copy into
    // this row would show in the comparison below.
    PokeFirstRow(surface, {1, 2, 3, 4, 5, 6, 7, 8});
    TestPixels before = TestReadSurface(surface);
    if (failure.failing != nullptr) {
        // A fault is tied to the object it is called on. CreateCompatibleDC is a GDI call without
        // a surface, so its fault is registered for null.
        bool onSurface = std::string(failure.failing) != "CreateCompatibleDC";
        TestFail(failure.failing, onSurface ? surface : nullptr, failure.code);
    }
    // Drops the calls made while preparing the surface, so the sequence below holds those of
    // DDCopyBitmap alone. The fault set above stays in force.
    TestClearCalls();

    HRESULT result = DDCopyBitmap(failure.nullSurface ? nullptr : surface,
                                  failure.nullBitmap ? nullptr : bitmap, 0, 0, 0, 0);

    EXPECT_EQ(result, failure.result);
    EXPECT_EQ(TestTraceLines(), failure.traces);
    // StretchBlt and ReleaseDC are listed although no case expects them: each failure comes before
    // a surface DC exists, so there is nothing to draw with or to release.
    EXPECT_EQ(Sequence({"Restore", "CreateCompatibleDC", "GetSurfaceDesc", "GetDC", "StretchBlt",
                        "ReleaseDC", "DeleteDC"}),
              failure.calls);
    EXPECT_EQ(TestReadSurface(surface).bytes, before.bytes);
    DeleteObject(bitmap);
}

// Null arguments are turned away before Restore, hence their empty call lists. Once
// CreateCompatibleDC has succeeded, DeleteDC has to follow even when GetSurfaceDesc or GetDC
// fails; when it fails itself, there is no DC to delete. Only that failure is traced by the copy.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, CopyFailureTest,
    ::testing::Values(CopyFailure{"NullSurface", true, false, nullptr, 0, E_FAIL, {}, {}},
                      CopyFailure{"NullBitmap", false, true, nullptr, 0, E_FAIL, {}, {}},
                      CopyFailure{"CreateCompatibleDCFails",
                                  false,
                                  false,
                                  "CreateCompatibleDC",
                                  0,
                                  E_FAIL,
                                  {"createcompatible dc failed\n"},
                                  {"Restore", "CreateCompatibleDC"}},
                      CopyFailure{
                          "GetDCFails",
                          false,
                          false,
                          "GetDC",
                          DDERR_SURFACELOST,
                          DDERR_SURFACELOST,
                          {},
                          {"Restore", "CreateCompatibleDC", "GetSurfaceDesc", "GetDC", "DeleteDC"}},
                      CopyFailure{"GetSurfaceDescFails",
                                  false,
                                  false,
                                  "GetSurfaceDesc",
                                  E_FAIL,
                                  E_FAIL,
                                  {},
                                  {"Restore", "CreateCompatibleDC", "GetSurfaceDesc", "DeleteDC"}}),
    CaseName());

} // namespace

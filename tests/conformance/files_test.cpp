// A name that is no resource is read as a bitmap file in the current directory:
// the bitmap loader and the palette loader give from a BMP file what they give
// from the resource of the same bytes.
#include "bitmaps/bitmap_surface.h"
#include "bitmaps/palette.h"
#include "tests/conformance/display_session.h"
#include "tests/conformance/pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// The asset written as a file under a name that no resource has; removed afterwards.
class AssetFile {
  public:
    AssetFile(const char *asset, const char *path) : path(path) {
        EXPECT_TRUE(WriteAssetFile(asset, path)) << path;
    }
    ~AssetFile() {
        std::remove(path);
    }

    const char *const path;
};

std::vector<PALETTEENTRY> EntriesOf(LPDIRECTDRAWPALETTE palette) {
    std::vector<PALETTEENTRY> entries(256);
    EXPECT_EQ(palette->GetEntries(0, 0, 256, entries.data()), DD_OK);
    return entries;
}

TEST(FileFallback, BitmapFileLoadsAsTheResourceDoes) {
    for (const char *asset : {"TITLE", "CHARA"}) {
        SCOPED_TRACE(asset);
        const AssetFile file(asset, "CONFORMANCE_BITMAP");
        LPDIRECTDRAWSURFACE7 fromFile = DDLoadBitmap(Display().directDraw, file.path, 0, 0);
        LPDIRECTDRAWSURFACE7 fromResource = DDLoadBitmap(Display().directDraw, asset, 0, 0);
        ASSERT_NE(fromFile, nullptr);
        ASSERT_NE(fromResource, nullptr);
        const Indices fileIndices = ReadSurface(fromFile);
        const Indices resourceIndices = ReadSurface(fromResource);
        EXPECT_EQ(fileIndices.width, resourceIndices.width);
        EXPECT_EQ(fileIndices.height, resourceIndices.height);
        EXPECT_EQ(fileIndices.pixels, resourceIndices.pixels);
        fromFile->Release();
        fromResource->Release();
    }
}

TEST(FileFallback, PaletteFileGivesTheResourcePalette) {
    const AssetFile file("BACKIMG", "CONFORMANCE_PALETTE");
    LPDIRECTDRAWPALETTE fromFile = DDLoadPalette(Display().directDraw, file.path);
    ASSERT_NE(fromFile, nullptr);
    const std::vector<PALETTEENTRY> fileEntries = EntriesOf(fromFile);
    const std::vector<PALETTEENTRY> resourceEntries = EntriesOf(Display().palette);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fileEntries[i].peRed, resourceEntries[i].peRed);
        EXPECT_EQ(fileEntries[i].peGreen, resourceEntries[i].peGreen);
        EXPECT_EQ(fileEntries[i].peBlue, resourceEntries[i].peBlue);
    }
    fromFile->Release();
}

TEST(FileFallback, NeitherResourceNorFileIsNoBitmap) {
    EXPECT_EQ(DDLoadBitmap(Display().directDraw, "CONFORMANCE_NOTHING", 0, 0), nullptr);
}

} // namespace

// Reading embedded 8-bit bitmaps and locked surfaces into index arrays.
#include "tests/conformance/pictures.h"

#include "asset_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

// Pictures from two sources, bitmap resources and DirectDraw surfaces, are turned into the same
// tightly packed arrays of palette indices, so that tests can compare them directly. LoadAsset
// checks the resource before reading it, then collects 256 colours and the pixels; on a failed
// check it records a test failure and returns an empty asset. WriteAssetFile puts the same
// resource on disk for the file loaders. TableColor and ShownColors work on the colours LoadAsset
// gathered, so they need an asset that loaded.
EmbeddedAsset LoadAsset(const char *name) {
    EmbeddedAsset asset;
    HRSRC found = FindResourceA(nullptr, name, RT_BITMAP);
    EXPECT_NE(found, nullptr) << name;
    if (found == nullptr) {
        return asset;
    }
    const auto *bytes =
        static_cast<const std::uint8_t *>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);
    EXPECT_NE(bytes, nullptr) << name;
    EXPECT_GE(size, sizeof(BITMAPINFOHEADER) + 1024) << name;
    if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER) + 1024) {
        return asset;
    }
    const AssetFile file = AssetFromResource(name, bytes, size);
    const std::uint32_t infoSize = file.U32(FILE_HEADER_BYTES);
    EXPECT_EQ(file.BitCount(), 8) << name;
    EXPECT_GT(file.Height(), 0) << name;
    const int width = file.Width();
    const int height = file.Height();
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * height;
    EXPECT_EQ(width % 4, 0) << name;
    EXPECT_GE(size, infoSize + 1024 + pixelBytes) << name;
    if (file.BitCount() != 8 || height <= 0 || width % 4 != 0 ||
        size < infoSize + 1024 + pixelBytes) {
        return asset;
    }
    for (int i = 0; i < 256; ++i) {
        const AssetRgb color = file.Color(i);
        asset.colors.push_back({static_cast<BYTE>(color.b), static_cast<BYTE>(color.g),
                                static_cast<BYTE>(color.r), static_cast<BYTE>(file.Reserved(i))});
    }
    asset.indices.width = width;
    asset.indices.height = height;
    asset.indices.pixels.reserve(pixelBytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            asset.indices.pixels.push_back(file.Pixel(x, y));
        }
    }
    return asset;
}

bool WriteAssetFile(const char *name, const char *path) {
    HRSRC found = FindResourceA(nullptr, name, RT_BITMAP);
    const void *bytes = found ? LockResource(LoadResource(nullptr, found)) : nullptr;
    const DWORD size = found ? SizeofResource(nullptr, found) : 0;
    if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER) + 1024) {
        return false;
    }
    // A bitmap resource begins at its info header, without the file header that a BMP file needs,
    // so the bytes written are those AssetFromResource built and not the raw resource.
    const std::vector<std::uint8_t> contents =
        AssetFromResource(name, static_cast<const std::uint8_t *>(bytes), size).bytes;
    std::FILE *file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, since buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// Returns an empty picture, with a recorded failure, if the surface cannot be locked.
Indices ReadSurface(LPDIRECTDRAWSURFACE7 surface) {
    Indices read;
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    HRESULT result;
    do {
        // Without a wait flag, Lock returns DDERR_WASSTILLDRAWING while a blit is pending, so it
        // is tried again until it gives another answer.
        result = surface->Lock(nullptr, &description, 0, nullptr);
    } while (result == DDERR_WASSTILLDRAWING);
    EXPECT_EQ(result, DD_OK);
    if (result != DD_OK) {
        return read;
    }
    EXPECT_EQ(description.ddpfPixelFormat.dwRGBBitCount, 8u);
    read.width = static_cast<int>(description.dwWidth);
    read.height = static_cast<int>(description.dwHeight);
    read.pixels.resize(static_cast<std::size_t>(read.width) * read.height);
    const auto *rows = static_cast<const std::uint8_t *>(description.lpSurface);
    for (int y = 0; y < read.height; ++y) {
        // Surface rows are lPitch bytes apart, which may be more than the width. With a width of 8
        // and a pitch of 16, row 2 is read from byte 32 but stored at 16. Copying the surface in
        // one block would mix padding into the pixels.
        std::memcpy(&read.pixels[static_cast<std::size_t>(y) * read.width],
                    rows + static_cast<std::size_t>(y) * description.lPitch, read.width);
    }
    surface->Unlock(nullptr);
    return read;
}

// The index must be from 0 to 255; it is not checked here.
COLORREF TableColor(const EmbeddedAsset &asset, int index) {
    const RGBQUAD &entry = asset.colors[index];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

std::vector<COLORREF> ShownColors(const EmbeddedAsset &asset) {
    std::vector<COLORREF> shown;
    for (int i = 0; i < 256; ++i) {
        shown.push_back(TableColor(asset, i));
    }
    // These two entries are shown as black and white whatever the table says, so a nearest-colour
    // search must see them that way.
    shown[0] = RGB(0, 0, 0);
    shown[255] = RGB(255, 255, 255);
    return shown;
}

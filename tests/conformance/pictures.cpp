// Reading embedded 8-bit bitmaps and locked surfaces into index arrays.
#include "tests/conformance/pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

Asset LoadAsset(const char *name) {
    Asset asset;
    HRSRC found = FindResourceA(nullptr, name, RT_BITMAP);
    EXPECT_NE(found, nullptr) << name;
    if (found == nullptr) {
        return asset;
    }
    const auto *bytes =
        static_cast<const std::uint8_t *>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);
    BITMAPINFOHEADER header{};
    EXPECT_NE(bytes, nullptr) << name;
    EXPECT_GE(size, sizeof(header) + 1024) << name;
    if (bytes == nullptr || size < sizeof(header) + 1024) {
        return asset;
    }
    std::memcpy(&header, bytes, sizeof(header));
    EXPECT_EQ(header.biBitCount, 8) << name;
    EXPECT_GT(header.biHeight, 0) << name;
    const int width = header.biWidth;
    const int height = header.biHeight;
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * height;
    EXPECT_EQ(width % 4, 0) << name;
    EXPECT_GE(size, header.biSize + 1024 + pixelBytes) << name;
    if (header.biBitCount != 8 || height <= 0 || width % 4 != 0 ||
        size < header.biSize + 1024 + pixelBytes) {
        return asset;
    }
    asset.colors.resize(256);
    std::memcpy(asset.colors.data(), bytes + header.biSize, 1024);
    asset.indices.width = width;
    asset.indices.height = height;
    asset.indices.pixels.resize(pixelBytes);
    const std::uint8_t *rows = bytes + header.biSize + 1024;
    for (int y = 0; y < height; ++y) {
        // Stored bottom-up: the first stored row is the picture's last.
        std::memcpy(&asset.indices.pixels[static_cast<std::size_t>(y) * width],
                    rows + static_cast<std::size_t>(height - 1 - y) * width, width);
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
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfSize = static_cast<DWORD>(sizeof(header) + size);
    header.bfOffBits = static_cast<DWORD>(sizeof(header) + sizeof(BITMAPINFOHEADER) + 1024);
    std::FILE *file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(&header, sizeof(header), 1, file) == 1 &&
                         std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

Indices ReadSurface(LPDIRECTDRAWSURFACE7 surface) {
    Indices read;
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    HRESULT result;
    do {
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
        std::memcpy(&read.pixels[static_cast<std::size_t>(y) * read.width],
                    rows + static_cast<std::size_t>(y) * description.lPitch, read.width);
    }
    surface->Unlock(nullptr);
    return read;
}

COLORREF TableColor(const Asset &asset, int index) {
    const RGBQUAD &entry = asset.colors[index];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

std::vector<COLORREF> ShownColors(const Asset &asset) {
    std::vector<COLORREF> shown;
    for (int i = 0; i < 256; ++i) {
        shown.push_back(TableColor(asset, i));
    }
    shown[0] = RGB(0, 0, 0);
    shown[255] = RGB(255, 255, 255);
    return shown;
}

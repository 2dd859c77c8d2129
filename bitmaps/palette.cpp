// Palette loading. Bitmap bytes come from outside the program, so every read is
// bounded by what was actually read or by the resource's size, and only the red,
// green and blue bytes of a colour-table entry ever reach the palette.
#include "bitmaps/palette.h"

#include "bitmaps/bitmap_bytes.h"

#include <cstdint>

namespace {

constexpr int PALETTE_SIZE = 256;
constexpr DWORD INFO_HEADER_SIZE = 40;
constexpr UINT FILE_HEADER_SIZE = 14;

// Index i as a colour cube: red from bits 7-5, green from bits 4-2, blue from bits 1-0.
void FillDefaultTable(PALETTEENTRY *entries) {
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        entries[i].peRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
        entries[i].peGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
        entries[i].peBlue = static_cast<BYTE>((i & 3) * 255 / 3);
        entries[i].peFlags = 0;
    }
}

// Entries the info header announces: biClrUsed, or 2^biBitCount when that is 0;
// never more than the palette holds.
DWORD ColorCount(const std::uint8_t *infoHeader) {
    std::uint32_t bitCount = ReadU16(infoHeader + 14);
    std::uint32_t used = ReadU32(infoHeader + 32);
    std::uint32_t count = used != 0 ? used : (1u << bitCount);
    return count < PALETTE_SIZE ? count : PALETTE_SIZE;
}

// Copies `count` RGBQUAD entries (blue, green, red, reserved) into the palette.
void ConvertColors(const std::uint8_t *table, DWORD count, PALETTEENTRY *entries) {
    for (DWORD i = 0; i < count; ++i) {
        entries[i].peRed = table[4 * i + 2];
        entries[i].peGreen = table[4 * i + 1];
        entries[i].peBlue = table[4 * i];
        entries[i].peFlags = 0;
    }
}

// A bitmap resource: the info header, then the colour table after biSize bytes.
void ReadResourceColors(HRSRC resource, PALETTEENTRY *entries) {
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const auto *bytes = static_cast<const std::uint8_t *>(LockResource(loaded));
    if (bytes == nullptr) {
        OutputDebugStringA("lock resource failed\n");
        return;
    }
    DWORD size = SizeofResource(nullptr, resource);
    if (size < INFO_HEADER_SIZE) {
        return;
    }
    DWORD headerSize = ReadU32(bytes);
    if (headerSize < INFO_HEADER_SIZE || headerSize > size || ReadU16(bytes + 14) > 8) {
        return;
    }
    DWORD count = ColorCount(bytes);
    DWORD inResource = (size - headerSize) / 4;
    ConvertColors(bytes + headerSize, count < inResource ? count : inResource, entries);
}

// A BMP file: 14 bytes of file header, a 40-byte info header, then the table.
void ReadFileColors(LPCSTR name, PALETTEENTRY *entries) {
    HFILE file = _lopen(name, OF_READ);
    if (file == HFILE_ERROR) {
        return;
    }
    std::uint8_t fileHeader[FILE_HEADER_SIZE];
    std::uint8_t infoHeader[INFO_HEADER_SIZE];
    std::uint8_t table[4 * PALETTE_SIZE];
    _lread(file, fileHeader, sizeof fileHeader);
    UINT infoRead = _lread(file, infoHeader, sizeof infoHeader);
    UINT tableRead = _lread(file, table, sizeof table);
    _lclose(file);

    if (infoRead != INFO_HEADER_SIZE || ReadU32(infoHeader) != INFO_HEADER_SIZE ||
        ReadU16(infoHeader + 14) > 8) {
        return;
    }
    DWORD count = ColorCount(infoHeader);
    // _lread answers HFILE_ERROR (all bits set) when it fails: then nothing was read.
    DWORD inFile = tableRead > sizeof table ? 0 : tableRead / 4;
    ConvertColors(table, count < inFile ? count : inFile, entries);
}

} // namespace

LPDIRECTDRAWPALETTE DDLoadPalette(LPDIRECTDRAW7 directDraw, LPCSTR name) {
    PALETTEENTRY entries[PALETTE_SIZE];
    FillDefaultTable(entries);
    if (name != nullptr) {
        HRSRC resource = FindResourceA(nullptr, name, RT_BITMAP);
        if (resource != nullptr) {
            ReadResourceColors(resource, entries);
        } else {
            ReadFileColors(name, entries);
        }
    }
    LPDIRECTDRAWPALETTE palette = nullptr;
    if (directDraw->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr) != DD_OK) {
        return nullptr;
    }
    return palette;
}

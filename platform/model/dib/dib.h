// Reading device-independent bitmaps from untrusted bytes: a bitmap resource (the
// info header first) or a BMP file (a 14-byte file header first), as the platform's
// LoadImageA reads them. The bytes are read as if zeros followed them, so no field
// can lead a read outside them; what the platform refuses is refused.
#pragma once

#include "memory/pixel_memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The memory of bitmaps' bits: the platform's pixel memory, where a bitmap let go as
// soon as it is copied leaves its block to the next one; a block taken has its pages
// taken at once, since the reader writes it whole.
void *TakeBitsMemory(std::size_t size);

// The allocator of a bitmap's bits, from that memory. resize(n) leaves the new bytes
// unset, since the reader writes every byte of most bitmaps; every other way of
// giving a size (assign(n, 0), a list) sets them as usual.
template <typename T> struct BitsAllocator : std::allocator<T> {
    BitsAllocator() = default;
    template <typename U> BitsAllocator(const BitsAllocator<U> &) noexcept {}
    T *allocate(std::size_t count) {
        return static_cast<T *>(TakeBitsMemory(count * sizeof(T)));
    }
    void deallocate(T *block, std::size_t count) noexcept {
        host::GiveBackPixelMemory(block, count * sizeof(T));
    }
    template <typename U> void construct(U *at) noexcept {
        ::new (static_cast<void *>(at)) U;
    }
    template <typename U, typename... Args> void construct(U *at, Args &&...args) {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};

// A decoded bitmap, rows top-down.
struct Dib {
    int width = 0;
    int height = 0;
    int bitCount = 0;                  // depth of `bits`: 1, 4, 8, 24 or 32
    int declaredBitCount = 0;          // the depth GetObjectA reports when it is not bitCount:
                                       // 16-bit and bit-field bitmaps are held as 32-bit
                                       // 0x00RRGGBB pixels (0: bitCount)
    std::vector<std::uint32_t> colors; // colour table as 0x00RRGGBB, 2^bitCount entries
                                       // for depths up to 8 (missing entries black), else empty
    int stride = 0;                    // bytes per row: width * bitCount / 8 rounded up to 4
    std::vector<std::uint8_t, BitsAllocator<std::uint8_t>> bits; // height * stride bytes,
                                                                 // row 0 the top row
};

// Info headers of 12 (core, 3-byte colour entries), 40, 108 and 124 bytes; 1, 4, 8,
// 16, 24 and 32 bits per pixel; BI_RGB, BI_RLE8, BI_RLE4 and BI_BITFIELDS. Pixels the
// data does not reach are 0, and so are all pixels of a compression the depth does
// not take. False for a header the platform refuses or a bitmap over the memory cap.
bool DibFromResource(const std::uint8_t *bytes, std::size_t size, Dib *dib);
bool DibFromFile(const std::uint8_t *bytes, std::size_t size, Dib *dib);

// The depth GetObjectA reports.
inline int DeclaredBitCount(const Dib &dib) {
    return dib.declaredBitCount != 0 ? dib.declaredBitCount : dib.bitCount;
}

// Nearest-neighbour scaling to width x height (both at least 1), same depth and colours.
// A size over the memory cap, or a source unlike the reader's output, gives an empty
// Dib (width 0).
Dib DibScale(const Dib &source, int width, int height);

// The colour of pixel (x, y) as 0x00RRGGBB; the caller keeps x and y inside the bitmap
// (outside it, or for a bitmap unlike the reader's output, the answer is 0).
std::uint32_t DibPixel(const Dib &dib, int x, int y);

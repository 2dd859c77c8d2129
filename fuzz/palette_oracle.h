// The palette a bitmap's bytes must give, worked out independently of the loader: the
// default colour cube, with the bitmap's colour table over its first entries when the
// header passes its form's test and only as far as the bytes reach.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

enum class PaletteForm { Resource, File };

// The 256 entries `bytes` must give in the form `form`.
void ExpectedPalette(PaletteForm form, const std::uint8_t *bytes, std::size_t size,
                     PALETTEENTRY *entries);

// Loads the palette of `name` on a fresh device and traps unless its entries are `expected`.
void CheckLoadedPalette(const char *name, const PALETTEENTRY *expected);

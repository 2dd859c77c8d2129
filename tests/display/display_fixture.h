// The fixture of the display tests: a fresh platform and a window before each test,
// the eight display variables cleared, and helpers that bring up the device or the
// whole display and read palettes and surfaces back.
#pragma once

#include "colors.h"
#include "display/display_objects.h"
#include "host/testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The device in 640 x 480 x 8 with the primary surface and its back buffer, as
    // the first five start-up steps leave them, stored in the display variables.
    void BringUpDevice();
    // InitDisplay with the embedded assets, expected to succeed.
    void BringUpDisplay();

    // The entries of `palette`, read back by setting it on the primary surface.
    std::vector<PALETTEENTRY> EntriesOf(LPDIRECTDRAWPALETTE palette);
    // Sets the palette built from bitmap `name` on the primary surface.
    void UsePaletteOf(const char *name);
    // A new off-screen surface in the display's format, or in 32-bit RGB; released
    // in TearDown.
    LPDIRECTDRAWSURFACE7 MakeSurface(int width, int height, bool rgb32 = false);
    // Writes bytes at the start of the surface's first row (through a lock).
    void PokeFirstRow(LPDIRECTDRAWSURFACE7 surface, const std::vector<std::uint8_t> &bytes);

    // The objects of the calls of `operation` since the last TestClearCalls.
    static std::vector<const void *> ObjectsOf(const char *operation);
    // The operations of the recorded calls that are among `operations`, in order.
    static std::vector<std::string> Sequence(const std::vector<std::string> &operations);

    HWND window = nullptr;
    std::vector<LPDIRECTDRAWSURFACE7> madeSurfaces;
};

// A palette entry as red, green, blue, flags, for readable comparisons.
std::string Describe(const PALETTEENTRY &entry);

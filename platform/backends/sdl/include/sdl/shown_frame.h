// The frame last presented, kept once: its palette indices and its palette. Each
// present compares the new frame with it and keeps the new one, so that both present
// paths convert and send only the rows that changed (a still background with a few
// moving things changes a few rows a frame), and F10's picture reads it.
#pragma once

#include <windows.h>

#include "pixels/changed_rows.h"

#include <vector>

// What a frame changed against the one shown before it.
struct FrameChange {
    // Every row: the size or the palette differs, or nothing was shown.
    bool whole = true;
    std::vector<pixels::RowRange> runs; // otherwise, the runs of rows that differ
};

// Takes the frame being presented (width x height indices, rows `pitch` bytes apart)
// as shown, and tells what it changed.
const FrameChange &TakeShownFrame(const std::uint8_t *indices, int pitch, int width, int height,
                                  const PALETTEENTRY *palette);
// Forgets it: the window is gone, nothing is shown.
void ForgetShownFrame();

const pixels::ShownFrame &LastShownFrame();

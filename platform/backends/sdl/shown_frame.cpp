// The kept frame: compared and kept row by row, its memory kept from frame to frame.
#include "sdl/shown_frame.h"

#include <cstring>

namespace {

ShownFrame shown;
FrameChange change;

} // namespace

const FrameChange &TakeShownFrame(const std::uint8_t *indices, int pitch, int width, int height,
                                  const PALETTEENTRY *palette) {
    change.runs.clear();
    change.whole = shown.rows.indices.empty() || width != shown.rows.width ||
                   height != shown.height ||
                   std::memcmp(palette, shown.palette, sizeof shown.palette) != 0;
    if (change.whole) {
        shown.rows.width = width;
        shown.height = height;
        shown.rows.indices.resize(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(height));
        std::memcpy(shown.palette, palette, sizeof shown.palette);
        pixels::KeepRows(shown.rows, indices, pitch, 0, height);
        return change;
    }
    change.runs.reserve(static_cast<std::size_t>(height));
    pixels::ConvertChangedRuns(shown.rows, indices, pitch, height, [](int first, int end) {
        change.runs.push_back({first, end});
    });
    return change;
}

void ForgetShownFrame() {
    shown.rows.indices.clear();
    shown.rows.width = 0;
    shown.height = 0;
}

const ShownFrame &LastShownFrame() {
    return shown;
}

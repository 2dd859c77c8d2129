// The kept frame: compared and kept row by row, its memory kept from frame to frame.
#include "sdl/shown_frame.h"

namespace {

pixels::ShownFrame shown;
FrameChange change;

} // namespace

const FrameChange &TakeShownFrame(const std::uint8_t *indices, int pitch, int width, int height,
                                  const PALETTEENTRY *palette) {
    change.runs.clear();
    change.runs.reserve(static_cast<std::size_t>(height));
    change.whole =
        pixels::TakeFrame(shown, indices, pitch, width, height, palette, [](int first, int end) {
            change.runs.push_back({first, end});
        });
    return change;
}

void ForgetShownFrame() {
    shown.rows.indices.clear();
    shown.rows.width = 0;
    shown.height = 0;
}

const pixels::ShownFrame &LastShownFrame() {
    return shown;
}

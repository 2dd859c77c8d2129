// The picture of the screen: the indices and palette the canvas's frame was made from
// (web_present.h), written as an indexed PNG (the platform's writer, png_writer.h) and
// handed to the browser as a download of a file of that name.
#include "web/web_picture.h"

#include "png/png_writer.h"
#include "web/web_present.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace {

// clang-format off
// The link's address is let go a while later, once the browser has taken the file.
EM_JS(void, WebPageDownload, (const std::uint8_t *bytes, int size, const char *name), {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: "image/png"});
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});
// clang-format on

} // namespace

void WebSavePicture() {
    const IndexedFrame frame = RgbaFrameIndices();
    if (frame.width <= 0 || frame.height <= 0) {
        return;
    }
    std::uint8_t colours[256 * 3];
    for (int i = 0; i < 256; ++i) {
        colours[3 * i] = frame.palette[i].peRed;
        colours[3 * i + 1] = frame.palette[i].peGreen;
        colours[3 * i + 2] = frame.palette[i].peBlue;
    }
    const std::vector<std::uint8_t> png =
        EncodePng(PngImage{frame.width, frame.height, PngPixels::Indexed, frame.indices,
                           static_cast<std::size_t>(frame.width), colours, 256});
    if (png.empty()) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char name[64];
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(name, sizeof name, "brinto-%Y%m%d-%H%M%S.png", &local) == 0) {
        return;
    }
    WebPageDownload(png.data(), static_cast<int>(png.size()), name);
}

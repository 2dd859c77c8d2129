// The picture of the screen: the indices and palette the canvas's frame was made from
// (web_present.h), made a PNG file as picture/picture_file.h says and handed to the
// browser as a download of a file of that name.
#include "web/web_picture.h"

#include "picture/picture_file.h"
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
    const std::vector<std::uint8_t> png =
        PicturePng(frame.indices, frame.width, frame.height, frame.palette);
    if (png.empty()) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return;
    }
    WebPageDownload(png.data(), static_cast<int>(png.size()), PictureFileName(local, 1).c_str());
}

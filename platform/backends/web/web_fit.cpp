// The page's half of the placing rule: a function of the module's that the page calls
// while it lays itself out, reached from the page's script through Module.fitPicture.
#include "web/web_fit.h"

#include <emscripten/emscripten.h>

namespace {

pixels::Scaling chosen = pixels::Scaling::sharp;
int largest = 0;
// The latest place asked for: x, y, width, height, read by the page at once.
int place[4];

// clang-format off
EM_JS(void, WebPageOfferFit, (bool sharp), {
    Module.fitPicture = (roomWidth, roomHeight, pictureWidth, pictureHeight) => {
        const at = _WebFitPicture(roomWidth, roomHeight, pictureWidth, pictureHeight) >> 2;
        return {x: HEAP32[at], y: HEAP32[at + 1], width: HEAP32[at + 2], height: HEAP32[at + 3],
                sharp};
    };
    if (Module.pictureFitOffered) {
        Module.pictureFitOffered();
    }
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const int *WebFitPicture(int roomWidth, int roomHeight,
                                                         int pictureWidth, int pictureHeight) {
    const pixels::PictureRect rect =
        pixels::PlacePicture(chosen, roomWidth, roomHeight, pictureWidth, pictureHeight, largest);
    place[0] = rect.x;
    place[1] = rect.y;
    place[2] = rect.width;
    place[3] = rect.height;
    return place;
}

void WebOfferPictureFit(pixels::Scaling scaling, int largestScale) {
    chosen = scaling;
    largest = largestScale;
    WebPageOfferFit(scaling == pixels::Scaling::sharp);
}

// The page's half of the placing rule: a function of the module's that the page calls
// while it lays itself out, reached from the page's script through Module.fitPicture.
#include "web/web_fit.h"

#include <emscripten/emscripten.h>

#include <cstring>

namespace {

pixels::Scaling chosen = pixels::Scaling::sharp;
// The latest place asked for: x, y, width, height, read by the page at once.
int place[4];

const struct {
    const char *name;
    pixels::Scaling scaling;
} SCALINGS[] = {{"sharp", pixels::Scaling::sharp}, {"whole", pixels::Scaling::whole}};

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
        pixels::PlacePicture(chosen, roomWidth, roomHeight, pictureWidth, pictureHeight, 0);
    place[0] = rect.x;
    place[1] = rect.y;
    place[2] = rect.width;
    place[3] = rect.height;
    return place;
}

bool WebScalingNamed(const char *name, pixels::Scaling *scaling, std::string *error) {
    *error = std::string("scaling '") + name + "' is not a way of scaling the picture: ";
    const char *between = "";
    for (const auto &row : SCALINGS) {
        if (std::strcmp(name, row.name) == 0) {
            *scaling = row.scaling;
            error->clear();
            return true;
        }
        *error += between;
        *error += row.name;
        between = " or ";
    }
    return false;
}

void WebOfferPictureFit(pixels::Scaling scaling) {
    chosen = scaling;
    WebPageOfferFit(scaling == pixels::Scaling::sharp);
}

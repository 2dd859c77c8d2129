// The placing arithmetic of the screen, the window and the page.
#include "pixels/picture_fit.h"

#include <algorithm>

namespace pixels {

namespace {

// a / b rounded to the nearest, halves up (a >= 0, b > 0).
long long RoundedQuotient(long long a, long long b) {
    return (2 * a + b) / (2 * b);
}

// A picture of width x height centred in the area.
PictureRect Centred(int areaWidth, int areaHeight, int width, int height) {
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

// The picture as large as the area allows with its shape kept: the side that is
// shorter in proportion sets the size, and the other side is rounded to the nearest
// pixel (or truncated, by `rounded` false). 64-bit products keep any area size exact.
PictureRect Shaped(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                   bool rounded) {
    const long long across = static_cast<long long>(areaWidth) * pictureHeight;
    const long long down = static_cast<long long>(areaHeight) * pictureWidth;
    int width = areaWidth;
    int height = areaHeight;
    if (across <= down) {
        height = static_cast<int>(rounded ? RoundedQuotient(across, pictureWidth)
                                          : across / pictureWidth);
    } else {
        width =
            static_cast<int>(rounded ? RoundedQuotient(down, pictureHeight) : down / pictureHeight);
    }
    width = std::clamp(width, 1, areaWidth);
    height = std::clamp(height, 1, areaHeight);
    return Centred(areaWidth, areaHeight, width, height);
}

bool Empty(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    return areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0;
}

} // namespace

int WholeScale(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return 1;
    }
    return std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
}

PictureRect SharpFit(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (Empty(areaWidth, areaHeight, pictureWidth, pictureHeight)) {
        return {0, 0, 0, 0};
    }
    return Shaped(areaWidth, areaHeight, pictureWidth, pictureHeight, true);
}

PictureRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                       int largestScale) {
    if (Empty(areaWidth, areaHeight, pictureWidth, pictureHeight)) {
        return {0, 0, 0, 0};
    }
    if (areaWidth < pictureWidth || areaHeight < pictureHeight) {
        return Shaped(areaWidth, areaHeight, pictureWidth, pictureHeight, false);
    }
    int scale = WholeScale(areaWidth, areaHeight, pictureWidth, pictureHeight);
    if (largestScale > 0) {
        scale = std::min(scale, largestScale);
    }
    return Centred(areaWidth, areaHeight, pictureWidth * scale, pictureHeight * scale);
}

PictureRect PlacePicture(Scaling scaling, int areaWidth, int areaHeight, int pictureWidth,
                         int pictureHeight, int largestScale) {
    return scaling == Scaling::sharp
               ? SharpFit(areaWidth, areaHeight, pictureWidth, pictureHeight)
               : FitPicture(areaWidth, areaHeight, pictureWidth, pictureHeight, largestScale);
}

int NextWholeScale(const PictureRect &place, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return 1;
    }
    const int across = (place.width + pictureWidth - 1) / pictureWidth;
    const int down = (place.height + pictureHeight - 1) / pictureHeight;
    return std::max({1, across, down});
}

} // namespace pixels

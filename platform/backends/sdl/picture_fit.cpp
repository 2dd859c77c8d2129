// The scaling arithmetic of the screen and the window.
#include "sdl/picture_fit.h"

#include <algorithm>

// Works from its integer arguments alone and keeps no state. FitPicture takes its scale from
// WholeScale when the screen holds the picture, and otherwise shrinks it by the tighter side. A
// 640 x 480 picture in 1920 x 1080 gives min(3, 2) = 2.
int WholeScale(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return 1;
    }
    return std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
}

PictureRect FitPicture(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight,
                       int largestScale) {
    if (screenWidth <= 0 || screenHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return {0, 0, 0, 0};
    }
    int width = pictureWidth;
    int height = pictureHeight;
    if (screenWidth >= pictureWidth && screenHeight >= pictureHeight) {
        int scale = WholeScale(screenWidth, screenHeight, pictureWidth, pictureHeight);
        if (largestScale > 0) {
            scale = std::min(scale, largestScale);
        }
        width *= scale;
        height *= scale;
    } else {
        // The side that is shorter in proportion sets the size; 64-bit products keep
        // any screen size exact.
        const long long across = static_cast<long long>(screenWidth) * pictureHeight;
        const long long down = static_cast<long long>(screenHeight) * pictureWidth;
        // For 640 x 480 on 320 x 400, across is 153600 and down is 256000, so the width fills 320
        // and the height becomes 153600 / 640 = 240.
        if (across <= down) {
            width = screenWidth;
            height = static_cast<int>(across / pictureWidth);
        } else {
            height = screenHeight;
            width = static_cast<int>(down / pictureHeight);
        }
        // The division above can round down to 0, and SurfacePresent draws nothing for a zero
        // side.
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

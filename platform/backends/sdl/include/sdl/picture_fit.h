// Where the game's picture goes on a screen or in a window: scaled by the largest
// whole number that fits (or a smaller one asked for), so that every game pixel covers
// the same square of screen pixels, and centred between black bars. Only a screen
// smaller than the picture shrinks it to fit, its aspect kept.
#pragma once

struct PictureRect {
    int x, y, width, height;
};

// The picture of pictureWidth x pictureHeight on a screen of screenWidth x screenHeight,
// scaled by largestScale at most (0 for as large as fits).
PictureRect FitPicture(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight,
                       int largestScale);

// The largest whole number by which the picture fits into an area (at least 1).
int WholeScale(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

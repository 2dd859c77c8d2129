// Where the game's picture goes on a screen, in a window or in a page's room, centred
// between black bars (the left or top bar the smaller by one where they cannot be
// equal). Two ways to size it:
// - sharp: as large as the area allows with the picture's shape kept, width and height
//   rounded to the nearest pixel; the scaling then mixes each screen pixel from the
//   game pixels under it by the share of its area each covers (sharp_scale.h).
// - whole: scaled by the largest whole number that fits (or a smaller one asked for),
//   so that every game pixel covers the same square of screen pixels. Only an area
//   smaller than the picture shrinks it to fit, its shape kept.
// The SDL backend and the page place the picture by these alone.
#pragma once

namespace pixels {

struct PictureRect {
    int x, y, width, height;
};

enum class Scaling { sharp, whole };

// The picture of pictureWidth x pictureHeight in an area of areaWidth x areaHeight, by
// the sharp rule. An empty area or picture places nothing ({0, 0, 0, 0}).
PictureRect SharpFit(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The picture in an area by whole numbers, scaled by largestScale at most (0 for as
// large as fits).
PictureRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight,
                       int largestScale);

// The picture placed by `scaling`; largestScale is taken by the whole-number way only.
PictureRect PlacePicture(Scaling scaling, int areaWidth, int areaHeight, int pictureWidth,
                         int pictureHeight, int largestScale);

// The largest whole number by which the picture fits into an area (at least 1).
int WholeScale(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The smallest whole number by which the picture covers `place` both ways (at least 1):
// the picture enlarged by it, with no mixing, and then reduced smoothly to the place
// gives the sharp picture (the two-pass way of a renderer or a browser).
int NextWholeScale(const PictureRect &place, int pictureWidth, int pictureHeight);

} // namespace pixels

// The picture's place in the page's room, by the placing rule of the pixel kernels
// (pixels/picture_fit.h): the page measures the room its controls leave and asks the
// program, so that the page and the SDL backend place the picture by one rule.
#pragma once

#include "pixels/picture_fit.h"

// Offers the page Module.fitPicture(roomWidth, roomHeight, pictureWidth, pictureHeight),
// all in device pixels, which returns {x, y, width, height, sharp}: the picture's place
// in the room by `scaling` (by whole numbers, at most `largestScale` of them where it is
// not 0), and whether the page must mix the game pixels at their edges (sharp) or show
// them as they are (whole). The page lays itself out again.
void WebOfferPictureFit(pixels::Scaling scaling, int largestScale);

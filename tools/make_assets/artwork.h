// The four pictures of the game and the program's icon, each drawn from code with the
// shared colour table.
#pragma once

#include "canvas.h"

Canvas DrawBackImg();      // 640 x 640: slate side bands around a space scene
Canvas DrawStrings();      // 600 x 96: the glyph sheet
Canvas DrawTitle();        // 640 x 480: logo band, prompt band and the unused lower part
Canvas DrawChara();        // 192 x 112: the sprite sheet
Canvas DrawIcon(int size); // size x size: the program's icon

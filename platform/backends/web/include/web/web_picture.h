// F10's picture: the frame the canvas shows, downloaded as an indexed PNG.
#pragma once

// Downloads the frame last put on the canvas, with the palette it was shown through,
// as picture/picture_file.h names it (the first name: the browser keeps names apart);
// nothing before the first frame.
void WebSavePicture();

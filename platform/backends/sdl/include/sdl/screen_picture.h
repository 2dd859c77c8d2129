// F10's picture of the screen: the frame last presented, exactly as the game drew it
// (its palette indices, and the palette as the screen showed them), written as an
// indexed PNG file into the pictures folder as brinto-YYYYMMDD-HHMMSS.png (local
// time), with -2, -3, ... after the time where that name is taken: no file is ever
// written over. Where it went, or why it could not go, is said on standard error.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Writes the frame kept last into the pictures folder (F10).
void WriteScreenPicture();

// The name of a picture taken at `when`, the `attempt`th tried (from 1):
// brinto-20240131-235959.png, brinto-20240131-235959-2.png, ...
std::string PictureFileName(const std::tm &when, int attempt);

// Writes `bytes` into a new file in `folder` named for `when`, the first name not
// taken: the file's path, or "" with the reason in `problem` (nothing is left behind).
std::string WriteNewPicture(const std::string &folder, const std::tm &when,
                            const std::vector<std::uint8_t> &bytes, std::string &problem);

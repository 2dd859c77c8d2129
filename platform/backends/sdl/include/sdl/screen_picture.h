// F10's picture of the screen: the frame last presented, as picture/picture_file.h makes
// it, written into the pictures folder under the first of its names not taken: no file
// is ever written over. Where it went, or why it could not go, is said on standard
// error.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Writes the frame kept last into the pictures folder (F10).
void WriteScreenPicture();

// Writes `bytes` into a new file in `folder` named for `when`, the first name not
// taken: the file's path, or "" with the reason in `problem` (nothing is left behind).
std::string WriteNewPicture(const std::string &folder, const std::tm &when,
                            const std::vector<std::uint8_t> &bytes, std::string &problem);

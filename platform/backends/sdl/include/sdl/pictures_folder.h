// Where pictures of the screen go: the user's pictures folder as the desktop names it
// (XDG_PICTURES_DIR in the environment, else in user-dirs.dirs of the configuration
// folder, $XDG_CONFIG_HOME or ~/.config), else the home folder. A folder named but not
// there is passed over.
#pragma once

#include <string>

// The folder, or "" where there is not even a home folder.
std::string PicturesFolder();

// The pictures folder that the text of a user-dirs.dirs file names (its last
// XDG_PICTURES_DIR line, "$HOME/..." read with `home`, or an absolute path), or "".
std::string PicturesFolderIn(const std::string &userDirs, const std::string &home);

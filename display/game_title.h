// The game's name as a player sees it: the main window's title and the caption of the
// message box that reports a fatal error. Written once, here, as a literal on a line
// of its own, which the end-to-end package reads as it reads scenes/layout.h.
#pragma once

constexpr const char *GAME_TITLE = "2D Game Brinto";

// SDL's simple message box, or standard error where no box can be shown.
#include "sdl/sdl_message_box.h"

#include "sdl/sdl_screen.h"

#include <SDL_messagebox.h>

#include <cstdio>

void SdlMessageBox(const char *text, const char *caption) {
    text = text ? text : "";
    caption = caption ? caption : "Error";
    if (SDL_ShowSimpleMessageBox(0, caption, text, SdlWindow()) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

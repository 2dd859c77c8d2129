// Message boxes of the SDL backend: a real box with the caption and one OK button,
// held until the user closes it; without a display the text goes to standard error.
#pragma once

void SdlMessageBox(const char *text, const char *caption);

// The application's variables with their load-time values.
#include "app/app_state.h"

int appActive = 0;

DWORD frameTick = 0;
DWORD fpsWindowStart = 0;

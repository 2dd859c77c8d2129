// Puts the game's eight display objects back to their load-time null, for suites
// that start every test on a fresh platform.
#pragma once

void ClearDisplayObjects();

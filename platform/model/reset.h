// Back to a fresh platform: no window or class, no DirectDraw or GDI object, empty
// queue, keys up, every file closed, the resource table as embedded, cursor shown.
#pragma once

namespace host {

void ResetPlatform();

} // namespace host

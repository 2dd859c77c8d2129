// The page's sound device: a Web Audio context whose AudioWorklet plays the mix the
// program hands it by messages (a static page has no shared memory). The context runs
// from the first key, click or touch (the browser asks for a gesture; at once where the
// browser allows sound without one); only while it runs is the mix pulled, so until
// then the buffers' positions stay where they are. A context that stops running after it
// ran (the browser or the system suspends or interrupts it, or it fails) loses the
// device: every buffer is lost until the next gesture runs it again.
#pragma once

#include <cstdint>

// Opens the device at the context's rate (*rate): false when the page has no Web Audio
// or no worklets. WebCloseSound closes it.
bool WebOpenSound(std::uint32_t *rate);
void WebCloseSound();

// From the pump: the device lost when the context stopped running after it ran, and
// back when a gesture runs it again (the buffers can then be restored).
void WebWatchSound();

// Tops the queue ahead of the worklet up with the model's mix (web/web_sound_queue.h),
// at every pump and present; the page does the same at each of the worklet's reports
// while the program waits. Nothing while the device is closed or the context does not
// run.
extern "C" void WebPullSound();

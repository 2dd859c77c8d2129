// The page's mix on its way to the AudioWorklet that plays it: how much the program
// keeps queued ahead of the worklet, and the samples in the form Web Audio takes.
// Plain code, built for the host by the backend's tests.
#pragma once

#include <cstddef>
#include <cstdint>

// The mix the program keeps queued ahead of the worklet, in milliseconds. The program
// tops the queue up at every pump and present (at least once a frame, 16.7 ms at
// 60 Hz) and, while it waits, at each of the worklet's reports; the worklet's count of
// what it has played is up to a report old. Two frames cover a frame's work without a
// pull plus that lag, and are the most a new sound waits behind the queue.
constexpr int SOUND_AHEAD_MS = 32;
// The worklet reports how many frames it has played every this many frames it renders
// (two of Web Audio's 128-frame quanta: 5.3 ms at 48,000 frames a second).
constexpr int SOUND_REPORT_FRAMES = 256;

// The frames a queue of SOUND_AHEAD_MS holds at `rate` frames a second (rounded up).
std::size_t SoundQueueFrames(std::uint32_t rate);

// The frames to mix now so that the queue (`sent` frames handed to the worklet, of
// which it has `played`) holds SoundQueueFrames(rate): 0 when it already does. A count
// played beyond those sent is taken as an empty queue.
std::size_t FramesToQueue(std::uint64_t sent, std::uint64_t played, std::uint32_t rate);

// Interleaved 16-bit stereo as Web Audio's planar floats: each sample over 32,768, so
// that -32,768 is -1 and silence 0.
void SplitToFloat(const std::int16_t *interleaved, std::size_t frames, float *left, float *right);

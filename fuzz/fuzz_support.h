// What the platform-level fuzz harnesses share: a fresh headless platform per input,
// a private directory for inputs given as files, a DirectDraw device at the normal
// level, and a check that stops the fuzzer on a broken promise.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <cstddef>
#include <cstdint>

// Traps (a finding) when `condition` is false.
void Check(bool condition);

// A fresh platform with call recording off.
void FreshPlatform();

// The absolute path of the file `name` in a private temporary directory, made on first
// use and removed with its files when the process exits.
const char *PrivatePath(const char *name);

// Writes the bytes as the file at `path`.
void WriteInput(const char *path, const std::uint8_t *data, std::size_t size);

// A DirectDraw device at the normal cooperative level (off-screen surfaces in the
// desktop's format), owned by the caller.
LPDIRECTDRAW7 NormalDevice();

// An off-screen 8-bit surface of the given size on `directDraw`, owned by the caller.
LPDIRECTDRAWSURFACE7 IndexedSurface(LPDIRECTDRAW7 directDraw, int width, int height);

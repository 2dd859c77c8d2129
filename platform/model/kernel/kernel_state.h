// KERNEL services shared inside the platform: the module handle, the resource table
// (with the resources tests add or hide), the files that _lopen opened, and the one
// loop that reads a POSIX file.
#pragma once

#include <windows.h>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace host {

HMODULE ModuleHandle();

// A bitmap resource of the module by name, or false (hidden ones are not found).
bool FindBitmapResource(LPCSTR name, const std::uint8_t **bytes, std::size_t *size);
// A data resource (RCDATA) of the module by name, or false.
bool FindDataResource(const char *name, const std::uint8_t **bytes, std::size_t *size);
void HideResource(const char *name);
void AddResource(const char *name, const void *bytes, std::size_t size);
void ResetResources();

void ResetFiles(); // closes every file still open

// Reads up to `bytes` bytes of an open file descriptor into `buffer`, going on after
// short reads and interruptions until they are all read or the file ends: the count
// read, or -1 on a read error.
ssize_t ReadFully(int file, void *buffer, std::size_t bytes);

} // namespace host

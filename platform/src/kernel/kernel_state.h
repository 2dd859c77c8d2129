// KERNEL services shared inside the platform: the module handle, the resource table
// (with the resources tests add or hide) and the files that _lopen opened.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace host {

HMODULE ModuleHandle();

// A bitmap resource of the module by name, or false (hidden ones are not found).
bool FindBitmapResource(LPCSTR name, const std::uint8_t **bytes, std::size_t *size);
void HideResource(const char *name);
void AddResource(const char *name, const void *bytes, std::size_t size);
void ResetResources();

void ResetFiles(); // closes every file still open

} // namespace host

// The interceptor and recorder start empty: no faults, no hooks, no recording.
#include "control.h"

namespace host {

bool (*callInterceptor)(const char *, const void *, HRESULT *) = nullptr;
void (*callRecorder)(const char *, const void *, HRESULT) = nullptr;

} // namespace host

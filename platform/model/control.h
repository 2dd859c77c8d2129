// Call control of the platform: every platform operation asks the interceptor on
// entry (a test may run a hook there or answer the call with a fault) and hands its
// result to the recorder. Both are null unless a test installs them, so the cost on
// the frame path is one predictable branch each.
#pragma once

#include "operations.h"

#include <windows.h>

namespace host {

// Runs the hook of `operation`; true when an armed fault answers this call on
// `object` instead, its code in *fault.
extern bool (*callInterceptor)(Op operation, const void *object, HRESULT *fault);
// Receives every finished call: its result, or 0/1 for handle and BOOL functions.
extern void (*callRecorder)(Op operation, const void *object, HRESULT result);

inline bool Intercept(Op operation, const void *object, HRESULT *fault) {
    return callInterceptor != nullptr && callInterceptor(operation, object, fault);
}

inline HRESULT Record(Op operation, const void *object, HRESULT result) {
    if (callRecorder != nullptr) {
        callRecorder(operation, object, result);
    }
    return result;
}

// For functions that answer with a handle or a BOOL: records success as 1.
template <typename Value> Value RecordValue(Op operation, Value value) {
    Record(operation, nullptr, value ? 1 : 0);
    return value;
}

// For functions that answer with a handle or BOOL: true when a fault answers the
// call, which is then recorded as failed.
inline bool Refused(Op operation) {
    HRESULT ignored;
    if (Intercept(operation, nullptr, &ignored)) {
        Record(operation, nullptr, 0);
        return true;
    }
    return false;
}

} // namespace host

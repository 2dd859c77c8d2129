// The interceptor and recorder start empty: no faults, no hooks, no recording. The
// operations' names come from their one list.
#include "control.h"

#include <cstring>
#include <iterator>

namespace host {

bool (*callInterceptor)(Op, const void *, HRESULT *) = nullptr;
void (*callRecorder)(Op, const void *, HRESULT) = nullptr;

namespace {

constexpr const char *OPERATION_NAMES[] = {
#define BRINTO_OPERATION_NAME(name) #name,
    BRINTO_PLATFORM_OPERATIONS(BRINTO_OPERATION_NAME)
#undef BRINTO_OPERATION_NAME
};

} // namespace

const char *OperationName(Op operation) {
    return OPERATION_NAMES[static_cast<std::size_t>(operation)];
}

bool FindOperation(const char *name, Op *operation) {
    for (std::size_t i = 0; i < std::size(OPERATION_NAMES); ++i) {
        if (std::strcmp(OPERATION_NAMES[i], name) == 0) {
            *operation = static_cast<Op>(i);
            return true;
        }
    }
    return false;
}

} // namespace host

// The one module there is: the program itself.
#include "kernel/kernel_state.h"

#include "control.h"

namespace host {

HMODULE ModuleHandle() {
    // A fixed, never-dereferenced value, as a module's base address would be.
    return reinterpret_cast<HMODULE>(0x400000);
}

} // namespace host

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (host::Refused(host::Op::GetModuleHandleA)) {
        return nullptr;
    }
    return host::RecordValue(host::Op::GetModuleHandleA,
                             moduleName == nullptr ? host::ModuleHandle() : nullptr);
}

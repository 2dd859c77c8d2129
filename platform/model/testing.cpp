// The platform model's part of the test control: reset, faults and hooks (installed as
// the platform's call interceptor only while any is armed), the call log (the recorder,
// only while recording), resources, and the read-back of the model's own objects. Time,
// input and what was shown are the headless backend's part.
#include "host/testing.h"

#include "control.h"
#include "ddraw/objects.h"
#include "kernel/kernel_state.h"
#include "reset.h"
#include "user/windows_state.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// One armed failure. It matches its operation on one object, or on every object when `object` is
// null, and `remaining` counts the failures still to give.
struct Fault {
    host::Op operation;
    const void *object;
    HRESULT code;
    int remaining;
};

struct Hook {
    host::Op operation;
    std::function<void()> run;
};

std::vector<Fault> faults;
std::vector<Hook> hooks;
std::vector<TestCall> calls;

// Runs the operation's hook first, then looks for a fault. True means the call must fail with
// `*code`; false leaves `*code` unwritten. The first matching fault in arming order answers alone,
// so faults of 2 and 1 times on one operation give three failures, the first two with the first
// code.
bool Intercept(host::Op operation, const void *object, HRESULT *code) {
    for (const Hook &hook : hooks) {
        if (hook.operation == operation) {
            // A copy: the hook may change the hooks.
            std::function<void()> run = hook.run;
            run();
            // The loop must end here: the hook may have added or erased hooks, which invalidates
            // the iterators.
            break;
        }
    }
    // Searched after the hook has run, so a fault armed by the hook already applies to this call.
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->operation == operation && (it->object == nullptr || it->object == object)) {
            *code = it->code;
            // Armed for 2 times, the count goes to 1 and the fault stays, then to 0 and it is
            // erased. The erase invalidates `it`, which is not used again before the return.
            if (--it->remaining <= 0) {
                faults.erase(it);
            }
            host::callInterceptor = faults.empty() && hooks.empty() ? nullptr : Intercept;
            return true;
        }
    }
    return false;
}

void Arm() {
    host::callInterceptor = faults.empty() && hooks.empty() ? nullptr : Intercept;
}

void RecordCall(host::Op operation, const void *object, HRESULT result) {
    calls.push_back({host::OperationName(operation), object, result});
}

// A name that no platform operation has would arm a fault or hook that never fires,
// or read back a log that is always empty: it is refused loudly.
host::Op Operation(const char *caller, const char *name) {
    host::Op operation;
    if (name == nullptr || !host::FindOperation(name, &operation)) {
        throw std::invalid_argument(std::string(caller) + ": the platform has no operation \"" +
                                    (name != nullptr ? name : "(null)") + "\"");
    }
    return operation;
}

TestPixels Pixels(const std::uint8_t *bits, int pitch, int width, int height, int bytesPerPixel) {
    TestPixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.bytesPerPixel = bytesPerPixel;
    auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    pixels.bytes.resize(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Copied row by row because the pitch may differ from the row's size: with 10 bytes a row
        // and a pitch of 12, row 2 is read at byte 24 and written at byte 20.
        std::memcpy(pixels.bytes.data() + rowBytes * static_cast<std::size_t>(y),
                    bits + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes);
    }
    return pixels;
}

} // namespace

// Interceptor and recorder come off first, so the resets themselves meet no hook or fault and
// leave nothing in the log. Recording is on again afterwards.
void TestReset() {
    host::callInterceptor = nullptr;
    host::callRecorder = nullptr;
    host::ResetPlatform();
    TestResetBackend();
    faults.clear();
    hooks.clear();
    calls.clear();
    host::callRecorder = RecordCall;
}

bool TestCursorHidden() {
    return host::CursorHidden();
}

// A null operation or a count below 1 arms nothing.
void TestFail(const char *operation, const void *object, HRESULT code, int times) {
    if (operation != nullptr && times > 0) {
        faults.push_back({Operation("TestFail", operation), object, code, times});
        Arm();
    }
}

void TestLoseSurface(IDirectDrawSurface7 *surface) {
    if (host::Surface *found = host::FindSurface(surface); found != nullptr) {
        host::LoseSurface(found);
    }
}

bool TestSurfaceLost(IDirectDrawSurface7 *surface) {
    const host::Surface *found = host::FindSurface(surface);
    return found != nullptr && found->lost;
}

void TestSetHook(const char *operation, std::function<void()> hook) {
    if (operation == nullptr) {
        return;
    }
    // Resolved before the list is touched: an unknown name throws and leaves the hooks as they
    // were.
    host::Op op = Operation("TestSetHook", operation);
    // An operation has at most one hook: a new one replaces the old, and an empty function only
    // removes it.
    std::erase_if(hooks, [op](const Hook &h) { return h.operation == op; });
    if (hook) {
        hooks.push_back({op, std::move(hook)});
    }
    // Needed after a removal too, to uninstall the interceptor when nothing is left armed.
    Arm();
}

void TestHideResource(const char *name) {
    if (name != nullptr) {
        host::HideResource(name);
    }
}

void TestAddResource(const char *name, const void *bytes, std::size_t size) {
    if (name != nullptr && (bytes != nullptr || size == 0)) {
        host::AddResource(name, bytes, size);
    }
}

// A reference to the live log, which later calls extend and a clear empties; copy it to keep a
// snapshot.
const std::vector<TestCall> &TestCalls() {
    return calls;
}

std::vector<TestCall> TestCallsOf(const char *operation) {
    const char *name = host::OperationName(Operation("TestCallsOf", operation));
    std::vector<TestCall> matching;
    for (const TestCall &call : calls) {
        if (call.operation == name) {
            matching.push_back(call);
        }
    }
    return matching;
}

void TestClearCalls() {
    calls.clear();
}

// Turning recording off keeps the calls already logged.
void TestRecordCalls(bool on) {
    host::callRecorder = on ? RecordCall : nullptr;
}

TestPixels TestReadSurface(IDirectDrawSurface7 *surface) {
    const host::Surface *found = host::FindSurface(surface);
    if (found == nullptr) {
        return {};
    }
    return Pixels(found->memory.data(), found->pitch, found->width, found->height,
                  found->bitCount / 8);
}

// `key` may be null to ask only whether there is one; it is left unwritten when the answer is
// false.
bool TestSurfaceColorKey(IDirectDrawSurface7 *surface, DDCOLORKEY *key) {
    const host::Surface *found = host::FindSurface(surface);
    if (found == nullptr || !found->hasKey) {
        return false;
    }
    if (key != nullptr) {
        *key = found->key;
    }
    return true;
}

// Gives 256 entries in every case, all zero without a primary surface or a palette on it.
std::vector<PALETTEENTRY> TestPaletteInForce() {
    std::vector<PALETTEENTRY> entries(256, PALETTEENTRY{});
    if (host::primarySurface != nullptr && host::primarySurface->palette != nullptr) {
        std::copy_n(host::primarySurface->palette->entries, 256, entries.begin());
    }
    return entries;
}

// Resources of the module: the embedded table of the program plus what tests add,
// looked up by type and name (names without case, as the system does). Handles are
// table positions, checked on every use, so a stale or invented one finds nothing.
#include "kernel/kernel_state.h"

#include "control.h"
#include "host/embedded_resources.h"

#include <strings.h>

#include <string>
#include <vector>

namespace {

// The Win32 calls here form a chain: FindResourceA turns a name into a handle, LoadResource moves
// that handle into a second number range, and LockResource turns the result into the bytes, while
// SizeofResource takes the first handle. The two finders in host skip handles and give bytes and
// size directly. Both routes read one shared table, filled with the embedded entries on first use
// and emptied by ResetResources.
constexpr unsigned BITMAP_TYPE = 2;
constexpr unsigned DATA_TYPE = 10;
// The bases lie 0x10000 apart, so a handle of one kind is refused as the other while the table has
// fewer entries than that: 0x60001 is below DATA_BASE, and 0x70001 is 0x10001 past RESOURCE_BASE.
constexpr std::uintptr_t RESOURCE_BASE = 0x60000;
constexpr std::uintptr_t DATA_BASE = 0x70000;

struct Resource {
    std::string name;
    unsigned type;
    // Points at the embedded bytes or into `owned`. Moving an entry keeps it valid, as a moved
    // vector keeps its buffer; a copy would still point into the original.
    const std::uint8_t *data;
    std::size_t size;
    bool hidden;
    std::vector<std::uint8_t> owned; // the bytes of an added resource
};

std::vector<Resource> table;
bool tableBuilt = false;

// Embedded entries go in before any added one, which the backward search in Find relies on. Adding
// may reallocate the table, so an entry's address must not be kept across AddResource.
std::vector<Resource> &Table() {
    if (!tableBuilt) {
        for (std::size_t i = 0; i < embeddedResourceCount; ++i) {
            const EmbeddedResource &entry = embeddedResources[i];
            table.push_back({entry.name, entry.type, entry.data, entry.size, false, {}});
        }
        tableBuilt = true;
    }
    return table;
}

// Later entries shadow earlier ones, so an added resource replaces an embedded one.
const Resource *Find(LPCSTR name, unsigned type, std::size_t *index) {
    std::vector<Resource> &resources = Table();
    for (std::size_t i = resources.size(); i-- > 0;) {
        const Resource &resource = resources[i];
        if (!resource.hidden && resource.type == type &&
            strcasecmp(resource.name.c_str(), name) == 0) {
            *index = i;
            return &resource;
        }
    }
    return nullptr;
}

// Tokens count from base + 1: with three entries, base + 1 to base + 3 pass and base + 3 gives
// position 2. Testing against base first keeps the subtraction from wrapping. The hidden flag is
// not looked at, so a handle found before hiding still works.
const Resource *FromToken(const void *token, std::uintptr_t base) {
    auto value = reinterpret_cast<std::uintptr_t>(token);
    std::vector<Resource> &resources = Table();
    if (value <= base || value - base > resources.size()) {
        return nullptr;
    }
    return &resources[value - base - 1];
}

bool IsModule(HMODULE module) {
    return module == nullptr || module == host::ModuleHandle();
}

} // namespace

namespace host {

bool FindBitmapResource(LPCSTR name, const std::uint8_t **bytes, std::size_t *size) {
    std::size_t index;
    // A numeric id is no string address, so it must not reach the name comparison.
    const Resource *resource =
        name == nullptr || IS_INTRESOURCE(name) ? nullptr : Find(name, BITMAP_TYPE, &index);
    if (resource == nullptr) {
        return false;
    }
    *bytes = resource->data;
    *size = resource->size;
    return true;
}

bool FindDataResource(const char *name, const std::uint8_t **bytes, std::size_t *size) {
    std::size_t index;
    const Resource *resource = Find(name, DATA_TYPE, &index);
    if (resource == nullptr) {
        return false;
    }
    *bytes = resource->data;
    *size = resource->size;
    return true;
}

// Hides entries of every type under the name but leaves them in place, so handles to other entries
// keep their positions. A resource added afterwards is visible.
void HideResource(const char *name) {
    for (Resource &resource : Table()) {
        if (strcasecmp(resource.name.c_str(), name) == 0) {
            resource.hidden = true;
        }
    }
}

void AddResource(const char *name, const void *bytes, std::size_t size) {
    const auto *begin = static_cast<const std::uint8_t *>(bytes);
    Resource resource{name, BITMAP_TYPE, nullptr, size, false, {begin, begin + size}};
    // Set only now because it must point into the entry's own copy, not the caller's buffer.
    resource.data = resource.owned.data();
    Table().push_back(std::move(resource));
}

// Frees the added bytes, ending pointers handed out to them; the next use rebuilds the table with
// nothing hidden.
void ResetResources() {
    table.clear();
    tableBuilt = false;
}

} // namespace host

extern "C" {

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (host::Refused(host::Op::FindResourceA)) {
        return nullptr;
    }
    // Named resources of numbered types are all there is in the table.
    std::size_t index = 0;
    const Resource *resource = nullptr;
    if (IsModule(module) && name != nullptr && !IS_INTRESOURCE(name) && IS_INTRESOURCE(type)) {
        resource = Find(name, static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(type)), &index);
    }
    auto handle =
        resource == nullptr ? nullptr : reinterpret_cast<HRSRC>(RESOURCE_BASE + index + 1);
    return host::RecordValue(host::Op::FindResourceA, handle);
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    if (host::Refused(host::Op::LoadResource)) {
        return nullptr;
    }
    HGLOBAL data = nullptr;
    if (IsModule(module) && FromToken(resource, RESOURCE_BASE) != nullptr) {
        // The offset already includes the 1: 0x60003 becomes 0x70003, again position 2.
        auto offset = reinterpret_cast<std::uintptr_t>(resource) - RESOURCE_BASE;
        data = reinterpret_cast<HGLOBAL>(DATA_BASE + offset);
    }
    return host::RecordValue(host::Op::LoadResource, data);
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    if (host::Refused(host::Op::LockResource)) {
        return nullptr;
    }
    const Resource *resource = FromToken(data, DATA_BASE);
    // The bytes are the module's own and are only read.
    auto *bytes = resource == nullptr ? nullptr : const_cast<std::uint8_t *>(resource->data);
    return host::RecordValue<LPVOID>(host::Op::LockResource, bytes);
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    if (host::Refused(host::Op::SizeofResource)) {
        return 0;
    }
    const Resource *found = IsModule(module) ? FromToken(resource, RESOURCE_BASE) : nullptr;
    auto size = found == nullptr ? DWORD{0} : static_cast<DWORD>(found->size);
    // Success is recorded by the entry found, not by its size, since an empty resource also gives
    // 0.
    host::Record(host::Op::SizeofResource, nullptr, found != nullptr ? 1 : 0);
    return size;
}

} // extern "C"

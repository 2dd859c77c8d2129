// Palettes: 256 entries, copied at creation, with a reference count; each holds a
// reference on its device. Entries 0 and 255 show black and white unless all 256
// were allowed.
#include "ddraw/objects.h"

#include "control.h"

#include <algorithm>
#include <cstring>

namespace host {

std::vector<Palette *> livePalettes;

Palette::Palette(Device *device, const PALETTEENTRY *source, bool allow256) : device(device) {
    std::memcpy(entries, source, sizeof entries);
    std::memcpy(shown, source, sizeof shown);
    if (!allow256) {
        shown[0] = PALETTEENTRY{0, 0, 0, 0};
        shown[255] = PALETTEENTRY{255, 255, 255, 0};
    }
    device->Hold();
    livePalettes.push_back(this);
}

Palette::~Palette() {
    std::erase(livePalettes, this);
}

Palette *FindPalette(const void *palette) {
    auto it = std::find(livePalettes.begin(), livePalettes.end(), palette);
    return it == livePalettes.end() ? nullptr : *it;
}

void Palette::Free() {
    Device *owner = device;
    delete this;
    owner->Drop();
}

HRESULT Palette::GetEntries(DWORD, DWORD base, DWORD count, LPPALETTEENTRY out) {
    HRESULT fault;
    if (Intercept(Op::GetEntries, this, &fault)) {
        return Record(Op::GetEntries, this, fault);
    }
    if (out == nullptr || base > 256 || count > 256 - base) {
        return Record(Op::GetEntries, this, DDERR_INVALIDPARAMS);
    }
    std::copy_n(entries + base, count, out);
    return Record(Op::GetEntries, this, DD_OK);
}

} // namespace host

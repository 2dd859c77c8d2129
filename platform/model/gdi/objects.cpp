// GDI objects by handle: DIB sections, memory device contexts with their selected
// bitmap, device contexts onto surfaces, and the stock objects. Handles are looked up
// in a table and never reused, so an unknown or deleted handle is refused safely.
#include "gdi/gdi_state.h"

#include "control.h"

#include <map>
#include <utility>

namespace {

enum class Kind { Bitmap, MemoryDC, ForeignDC, Brush };

// One record serves every kind, and `kind` tells which fields mean anything. Objects refer to each
// other by handle, not by pointer, so each use looks the other one up again and finds null if it
// is gone.
struct Object {
    Kind kind;
    Dib dib;                    // Bitmap
    HDC selectedInto = nullptr; // Bitmap: the memory context holding it
    HGDIOBJ bitmap = nullptr;   // MemoryDC: the selected bitmap
    HGDIOBJ brush = nullptr;    // MemoryDC: the selected brush
    void *owner = nullptr;      // ForeignDC
    host::DescribeCanvas describe = nullptr;
    bool stock = false;
};

// A map keeps its elements in place while others are added or erased, so a pointer from Find stays
// good until that very object is erased or the table is cleared.
std::map<std::uintptr_t, Object> objects;
std::uintptr_t nextHandle = 0;
HGDIOBJ whiteBrush = nullptr;
HGDIOBJ defaultBitmap = nullptr; // the 1 x 1 monochrome bitmap of a new memory context

// Null for a handle not in the table, the null handle included, since Add never gives 0.
Object *Find(const void *handle) {
    auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects.end() ? nullptr : &it->second;
}

void *Add(Object object) {
    // The count goes up before it is used: the first handle is 0x100010, the next 0x100020.
    std::uintptr_t handle = 0x100000 + 16 * ++nextHandle;
    objects.emplace(handle, std::move(object));
    return reinterpret_cast<void *>(handle);
}

// Made on first need. `whiteBrush` also serves as the sign that both stock objects exist, so the
// two must be made and forgotten together.
void MakeStockObjects() {
    if (whiteBrush != nullptr) {
        return;
    }
    Object brush{Kind::Brush, {}};
    brush.stock = true;
    whiteBrush = Add(std::move(brush));

    Object bitmap{Kind::Bitmap, {}};
    bitmap.stock = true;
    bitmap.dib.width = 1;
    bitmap.dib.height = 1;
    bitmap.dib.bitCount = 1;
    bitmap.dib.colors = {0x000000, 0xFFFFFF};
    // One pixel of one bit still takes a whole row of 4 bytes; its zero bits select entry 0,
    // black.
    bitmap.dib.stride = 4;
    bitmap.dib.bits.assign(4, 0);
    defaultBitmap = Add(std::move(bitmap));
}

// The canvas borrows the bitmap's bits, so drawing on it changes the bitmap, and it must not be
// used after the bitmap is deleted. The colour table is copied instead.
void CanvasOfDib(Dib &dib, host::Canvas *canvas) {
    canvas->bits = dib.bits.data();
    canvas->width = dib.width;
    canvas->height = dib.height;
    canvas->pitch = dib.stride;
    canvas->bitCount = dib.bitCount;
    canvas->colorCount = static_cast<int>(dib.colors.size() < 256 ? dib.colors.size() : 256);
    // Entries past colorCount keep whatever the canvas held before, so readers have to compare an
    // index with colorCount first.
    for (int i = 0; i < canvas->colorCount; ++i) {
        canvas->colors[i] = dib.colors[static_cast<std::size_t>(i)];
    }
}

bool IsDC(const Object *object) {
    return object != nullptr && (object->kind == Kind::MemoryDC || object->kind == Kind::ForeignDC);
}

} // namespace

namespace host {

// Only the pointer to the owner is kept. It is handed back to `describe` whenever the canvas is
// asked for, so the owner must outlive the context or delete it first.
HDC CreateForeignDC(void *owner, DescribeCanvas describe) {
    Object dc{Kind::ForeignDC, {}};
    dc.owner = owner;
    dc.describe = describe;
    return static_cast<HDC>(Add(std::move(dc)));
}

// The owner has to match, so one surface cannot remove the context of another, and a memory
// context is refused too.
bool DeleteForeignDC(HDC dc, const void *owner) {
    const Object *object = Find(dc);
    if (object == nullptr || object->kind != Kind::ForeignDC || object->owner != owner) {
        return false;
    }
    objects.erase(reinterpret_cast<std::uintptr_t>(dc));
    return true;
}

// The new bitmap is selected nowhere and is not stock, so DeleteObject can remove it.
HBITMAP CreateDibSection(Dib dib) {
    return static_cast<HBITMAP>(Add(Object{Kind::Bitmap, std::move(dib)}));
}

bool CanvasOf(HDC dc, Canvas *canvas) {
    Object *object = Find(dc);
    if (object == nullptr) {
        return false;
    }
    if (object->kind == Kind::ForeignDC) {
        // The description is fetched anew on each call, so a change of the surface's memory or
        // palette shows up in the next drawing.
        object->describe(object->owner, canvas);
        return true;
    }
    if (object->kind != Kind::MemoryDC) {
        return false;
    }
    Object *bitmap = Find(object->bitmap);
    if (bitmap == nullptr) {
        return false;
    }
    CanvasOfDib(bitmap->dib, canvas);
    return true;
}

// `nextHandle` is left to run on, so handles from before the reset stay unknown. Clearing the
// stock handles makes MakeStockObjects build new ones; otherwise it would return early and leave
// handles to erased objects.
void ResetGdi() {
    objects.clear();
    whiteBrush = nullptr;
    defaultBitmap = nullptr;
}

} // namespace host

extern "C" {

HGDIOBJ WINAPI GetStockObject(int object) {
    if (host::Refused(host::Op::GetStockObject)) {
        return nullptr;
    }
    MakeStockObjects();
    // The white brush is the one stock object offered; any other request gets null.
    return host::RecordValue(host::Op::GetStockObject,
                             object == WHITE_BRUSH ? whiteBrush : nullptr);
}

HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (host::Refused(host::Op::CreateCompatibleDC)) {
        return nullptr;
    }
    // A null `dc` is accepted. Another one has to be an existing context, but nothing is copied
    // from it.
    if (dc != nullptr && !IsDC(Find(dc))) {
        return host::RecordValue<HDC>(host::Op::CreateCompatibleDC, nullptr);
    }
    MakeStockObjects();
    Object memory{Kind::MemoryDC, {}};
    // Until a bitmap is selected, CanvasOf gives the 1 x 1 stock bitmap.
    memory.bitmap = defaultBitmap;
    memory.brush = whiteBrush;
    return host::RecordValue(host::Op::CreateCompatibleDC,
                             static_cast<HDC>(Add(std::move(memory))));
}

// Answers the handle that was selected before, so that the caller can put it back. Null means
// nothing changed: the context is not a memory context, the object is unknown or of another kind,
// or the bitmap is held by another context.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle) {
    if (host::Refused(host::Op::SelectObject)) {
        return nullptr;
    }
    Object *context = Find(dc);
    Object *object = Find(handle);
    HGDIOBJ previous = nullptr;
    if (context != nullptr && context->kind == Kind::MemoryDC && object != nullptr) {
        if (object->kind == Kind::Brush) {
            previous = std::exchange(context->brush, handle);
        } else if (object->kind == Kind::Bitmap &&
                   (object->selectedInto == nullptr || object->selectedInto == dc)) {
            // A bitmap is held by one context at a time; the stock bitmap by any.
            previous = std::exchange(context->bitmap, handle);
            // The old bitmap is released before the new one is marked. When a bitmap is selected
            // again into the context that already holds it, both are the same object, and the
            // opposite order would leave it unmarked while still selected.
            if (Object *old = Find(previous); old != nullptr && !old->stock) {
                old->selectedInto = nullptr;
            }
            // The stock bitmap is never marked, which is what lets several contexts hold it at
            // once.
            if (!object->stock) {
                object->selectedInto = dc;
            }
        }
    }
    return host::RecordValue(host::Op::SelectObject, previous);
}

int WINAPI GetObjectA(HANDLE handle, int size, LPVOID buffer) {
    if (host::Refused(host::Op::GetObjectA)) {
        return 0;
    }
    Object *object = Find(handle);
    if (object == nullptr || object->kind != Kind::Bitmap) {
        return host::RecordValue(host::Op::GetObjectA, 0);
    }
    constexpr int BITMAP_SIZE = sizeof(BITMAP);
    // Without a buffer the call only tells how many bytes one would need.
    if (buffer == nullptr) {
        return host::RecordValue(host::Op::GetObjectA, BITMAP_SIZE);
    }
    // A buffer too small for the whole structure is left untouched.
    if (size < BITMAP_SIZE) {
        return host::RecordValue(host::Op::GetObjectA, 0);
    }
    BITMAP measures{};
    measures.bmWidth = object->dib.width;
    measures.bmHeight = object->dib.height;
    // Row bits rounded up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 units, 12 bytes.
    measures.bmWidthBytes =
        static_cast<LONG>((object->dib.width * DeclaredBitCount(object->dib) + 31) / 32 * 4);
    measures.bmPlanes = 1;
    measures.bmBitsPixel = static_cast<WORD>(DeclaredBitCount(object->dib));
    // The caller gets the bitmap's own memory, not a copy; the pointer ends with the bitmap.
    measures.bmBits = object->dib.bits.data();
    *static_cast<BITMAP *>(buffer) = measures;
    return host::RecordValue(host::Op::GetObjectA, BITMAP_SIZE);
}

// The colour table of the DIB section selected into a memory context.
UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD *colors) {
    if (host::Refused(host::Op::GetDIBColorTable)) {
        return 0;
    }
    const Object *context = Find(dc);
    const Object *bitmap =
        context != nullptr && context->kind == Kind::MemoryDC ? Find(context->bitmap) : nullptr;
    if (bitmap == nullptr || colors == nullptr) {
        return host::RecordValue<UINT>(host::Op::GetDIBColorTable, 0);
    }
    const std::vector<std::uint32_t> &table = bitmap->dib.colors;
    UINT copied = 0;
    // Stops at the end of the table or after `count` entries, whichever comes first: from 16
    // entries, start 10 and count 20 copy 6. Depths above 8 have no table and give 0.
    for (std::size_t i = start; i < table.size() && copied < count; ++i, ++copied) {
        colors[copied].rgbRed = static_cast<BYTE>(table[i] >> 16);
        colors[copied].rgbGreen = static_cast<BYTE>(table[i] >> 8);
        colors[copied].rgbBlue = static_cast<BYTE>(table[i]);
        colors[copied].rgbReserved = 0;
    }
    return host::RecordValue(host::Op::GetDIBColorTable, copied);
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    if (host::Refused(host::Op::DeleteObject)) {
        return FALSE;
    }
    Object *object = Find(handle);
    // Stock objects are never deleted; a bitmap still selected into a context is kept.
    bool deletable = object != nullptr &&
                     (object->kind == Kind::Bitmap || object->kind == Kind::Brush) &&
                     (object->stock || object->selectedInto == nullptr);
    // Deleting a stock object answers success but leaves it in the table, since other contexts may
    // still refer to it.
    if (deletable && !object->stock) {
        objects.erase(reinterpret_cast<std::uintptr_t>(handle));
    }
    return host::RecordValue<BOOL>(host::Op::DeleteObject, deletable);
}

BOOL WINAPI DeleteDC(HDC dc) {
    if (host::Refused(host::Op::DeleteDC)) {
        return FALSE;
    }
    Object *context = Find(dc);
    // A surface's context goes back through the surface's ReleaseDC.
    if (context == nullptr || context->kind != Kind::MemoryDC) {
        return host::RecordValue<BOOL>(host::Op::DeleteDC, FALSE);
    }
    // Frees the bitmap for deletion or for another context. This comes before the erase, which
    // destroys the record holding the bitmap's handle; without it the bitmap would stay marked as
    // held by a context that is gone.
    if (Object *bitmap = Find(context->bitmap); bitmap != nullptr && !bitmap->stock) {
        bitmap->selectedInto = nullptr;
    }
    objects.erase(reinterpret_cast<std::uintptr_t>(dc));
    return host::RecordValue<BOOL>(host::Op::DeleteDC, TRUE);
}

} // extern "C"

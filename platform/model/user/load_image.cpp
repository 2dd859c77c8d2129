// LoadImageA for bitmaps: a DIB section from a bitmap resource of the module or, with
// LR_LOADFROMFILE, from a BMP file; a non-zero width or height scales it. The bytes
// are untrusted and go through the bitmap reader: what it refuses gives no handle.
#include "control.h"
#include "dib/dib.h"
#include "gdi/gdi_state.h"
#include "kernel/kernel_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Larger than any bitmap the reader accepts, with its headers and colour table.
constexpr off_t MAX_FILE_SIZE = off_t{80} << 20;

bool ReadWholeFile(const char *path, std::vector<std::uint8_t> *bytes) {
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    struct stat status {};
    bool ok =
        fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= MAX_FILE_SIZE;
    if (ok) {
        bytes->resize(static_cast<std::size_t>(status.st_size));
        ok = host::ReadFully(file, bytes->data(), bytes->size()) ==
             static_cast<ssize_t>(bytes->size());
    }
    close(file);
    return ok;
}

bool LoadDib(HINSTANCE instance, LPCSTR name, UINT flags, Dib *dib) {
    if (name == nullptr) {
        return false;
    }
    if (flags & LR_LOADFROMFILE) {
        std::vector<std::uint8_t> bytes;
        return !IS_INTRESOURCE(name) && ReadWholeFile(name, &bytes) &&
               DibFromFile(bytes.data(), bytes.size(), dib);
    }
    // Without a module only the system's own bitmaps could be meant: there are none.
    const std::uint8_t *bytes = nullptr;
    std::size_t size = 0;
    return instance == host::ModuleHandle() && host::FindBitmapResource(name, &bytes, &size) &&
           DibFromResource(bytes, size, dib);
}

} // namespace

// Without LR_CREATEDIBSECTION the platform would make a bitmap in the screen's format;
// here every bitmap is a DIB section in its stored depth.
extern "C" HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy,
                                    UINT flags) {
    if (host::Refused(host::Op::LoadImageA)) {
        return nullptr;
    }
    Dib dib;
    if (type != IMAGE_BITMAP || cx < 0 || cy < 0 || !LoadDib(instance, name, flags, &dib)) {
        return host::RecordValue<HANDLE>(host::Op::LoadImageA, nullptr);
    }
    int width = cx != 0 ? cx : dib.width;
    int height = cy != 0 ? cy : dib.height;
    if (width != dib.width || height != dib.height) {
        dib = DibScale(dib, width, height);
        if (dib.width == 0) {
            return host::RecordValue<HANDLE>(host::Op::LoadImageA, nullptr);
        }
    }
    return host::RecordValue<HANDLE>(host::Op::LoadImageA, host::CreateDibSection(std::move(dib)));
}

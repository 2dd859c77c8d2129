// Shared set-up of the platform-level fuzz harnesses.
#include "fuzz_support.h"

#include "host/testing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// Gives harnesses a reset platform, input files on disk and DirectDraw objects to load into.
// Set-up calls that must succeed go through Check, whose trap ends the run at the failing call.
// PrivatePath fills the shared directory name and path list that RemovePrivateFiles later clears,
// and a device from NormalDevice is what IndexedSurface creates its surface on.
void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

namespace {

std::string directory;
std::vector<std::string> paths;

// Registered with atexit by PrivatePath. The files go first because rmdir removes only an empty
// directory.
void RemovePrivateFiles() {
    for (const std::string &path : paths) {
        unlink(path.c_str());
    }
    rmdir(directory.c_str());
}

} // namespace

void FreshPlatform() {
    TestReset();
    TestRecordCalls(false);
}

const char *PrivatePath(const char *name) {
    if (paths.empty()) {
        // Memory-backed where the machine has it: every input is written once.
        directory = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        directory += "/brinto-fuzz-XXXXXX";
        // mkdtemp replaces the trailing X characters inside the string itself, so directory holds
        // the real name afterwards.
        Check(mkdtemp(directory.data()) != nullptr);
        std::atexit(RemovePrivateFiles);
    }
    for (const std::string &path : paths) {
        // The leading slash forces a whole-name match: asking for "file" does not find
        // ".../fuzzfile".
        if (path.ends_with(std::string("/") + name)) {
            return path.c_str();
        }
    }
    // Callers keep pointers into these strings, so the vector must not reallocate. Eight slots are
    // reserved once, and a ninth distinct name traps.
    paths.reserve(8);
    Check(paths.size() < 8);
    paths.push_back(directory + "/" + name);
    return paths.back().c_str();
}

void WriteInput(const char *path, const std::uint8_t *data, std::size_t size) {
    // O_TRUNC drops the previous input, so a shorter one leaves no old tail behind.
    int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(file >= 0);
    std::size_t written = 0;
    // write may take only part of the bytes, so the loop resumes after those accepted; empty input
    // skips it and leaves an empty file.
    while (written < size) {
        ssize_t put = write(file, data + written, size - written);
        Check(put > 0);
        written += static_cast<std::size_t>(put);
    }
    close(file);
}

LPDIRECTDRAW7 NormalDevice() {
    LPDIRECTDRAW7 directDraw = nullptr;
    Check(DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(&directDraw), IID_IDirectDraw7,
                             nullptr) == DD_OK);
    Check(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL) == DD_OK);
    return directDraw;
}

LPDIRECTDRAWSURFACE7 IndexedSurface(LPDIRECTDRAW7 directDraw, int width, int height) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    desc.ddpfPixelFormat.dwRGBBitCount = 8;
    LPDIRECTDRAWSURFACE7 surface = nullptr;
    Check(directDraw->CreateSurface(&desc, &surface, nullptr) == DD_OK);
    return surface;
}

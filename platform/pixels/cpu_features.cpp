// The processor checks and the path the kernels take.
#include "pixels/cpu_features.h"

namespace pixels {

namespace {

// Keeps the last entry of ALL_PATHS that runs, so the array's order decides: with AVX2 but no
// AVX-512, Portable, Sse2 and Avx2 pass in turn and Avx2 stays.
Path Fastest() {
    Path fastest = Path::Portable;
    for (Path path : ALL_PATHS) {
        if (PathRuns(path)) {
            fastest = path; // the paths of one processor family run from slowest to fastest
        }
    }
    return fastest;
}

} // namespace

// Zero before its initialiser runs, which means Portable only while that is the first enumerator.
Path currentPath = Fastest();

const char *PathName(Path path) {
    switch (path) {
    case Path::Portable:
        return "portable";
    case Path::Sse2:
        return "sse2";
    case Path::Avx2:
        return "avx2";
    case Path::Avx512:
        return "avx512";
    case Path::Neon:
        return "neon";
    case Path::WasmSimd:
        return "wasm-simd";
    }
    return "?";
}

#ifdef BRINTO_PIXELS_X86
bool HasAvx2() {
    // Perhaps asked while static objects are made, before the processor was read.
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
}

bool HasAvx512() {
    // HasAvx2 goes first: it runs __builtin_cpu_init before the other checks, and lets this path
    // fall back on AVX2 loops.
    static const bool avx512 = HasAvx2() && __builtin_cpu_supports("avx512f") &&
                               __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vl");
    return avx512;
}

bool HasAvx512Vbmi() {
    static const bool vbmi = HasAvx512() && __builtin_cpu_supports("avx512vbmi");
    return vbmi;
}
#endif

bool PathRuns(Path path) {
    switch (path) {
    case Path::Portable:
        return true;
#ifdef BRINTO_PIXELS_X86
    case Path::Sse2:
        // SSE2 is part of every x86-64 processor.
        return true;
    case Path::Avx2:
        return HasAvx2();
    case Path::Avx512:
        return HasAvx512();
#endif
#ifdef BRINTO_PIXELS_NEON
    case Path::Neon:
        return true;
#endif
#ifdef BRINTO_PIXELS_WASM
    case Path::WasmSimd:
        return true;
#endif
    // Paths compiled out above land here, such as Neon on x86-64.
    default:
        return false;
    }
}

bool UsePath(Path path) {
    // Checked before the store because HashBytes, for one, dispatches on currentPath without
    // asking the processor again.
    if (!PathRuns(path)) {
        return false;
    }
    currentPath = path;
    return true;
}

} // namespace pixels

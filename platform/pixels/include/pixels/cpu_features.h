// The instruction-set paths of the pixel kernels and the processor checks that choose
// between them. Every kernel has a portable path in plain C++ that every build and
// processor takes, and SIMD paths beside it: SSE2, AVX2 and AVX-512 on x86-64 (asked of
// the processor at run time), NEON on 64-bit ARM, wasm SIMD in the web build. On a
// path, a kernel runs the best of its own loops that the path's instruction sets allow
// (on AVX-512, its AVX2 loops where it has no AVX-512 one).
#pragma once

#if defined(__x86_64__)
#define BRINTO_PIXELS_X86 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#define BRINTO_PIXELS_NEON 1
#elif defined(__wasm_simd128__)
#define BRINTO_PIXELS_WASM 1
#endif

namespace pixels {

enum class Path { Portable, Sse2, Avx2, Avx512, Neon, WasmSimd };
inline constexpr Path ALL_PATHS[] = {Path::Portable, Path::Sse2, Path::Avx2,
                                     Path::Avx512,   Path::Neon, Path::WasmSimd};

const char *PathName(Path path); // "portable", "sse2", "avx2", "avx512", "neon", "wasm-simd"
// Whether this build has `path` and this processor runs it.
bool PathRuns(Path path);
// The path every kernel takes: the fastest that runs, unless UsePath chose another.
// Read on every kernel call, so a plain variable; until static objects are made it
// holds the portable path.
extern Path currentPath;
inline Path CurrentPath() {
    return currentPath;
}
// For tests and benchmarks: every kernel takes `path` from now on. False, and nothing
// changed, where it does not run.
bool UsePath(Path path);

#ifdef BRINTO_PIXELS_X86
// A function that uses AVX2; one that uses AVX-512 byte permutes across a whole
// register (VBMI).
#define BRINTO_AVX2 __attribute__((target("avx2")))
#define BRINTO_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// A step of such a function's loop, always inlined, so that what the loop holds in
// registers stays there.
#define BRINTO_AVX2_STEP BRINTO_AVX2 inline __attribute__((always_inline))
#define BRINTO_VBMI_STEP BRINTO_VBMI inline __attribute__((always_inline))

// What the processor has, each asked once.
bool HasAvx2();
bool HasAvx512();
// AVX-512 byte permutes across a whole register (vpermi2b), beside HasAvx512.
bool HasAvx512Vbmi();
#endif

} // namespace pixels

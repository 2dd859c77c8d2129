// The instruction sets the pixel loops choose between at run time (x86 only), each
// asked of the processor once.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
namespace host {

inline bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// AVX-512 with byte elements and the 128- and 256-bit forms (masked byte loads,
// compares and stores at every width); BRINTO_AVX512 marks a function that uses it.
#define BRINTO_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))
inline bool HasAvx512() {
    static const bool avx512 = __builtin_cpu_supports("avx512f") &&
                               __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vl");
    return avx512;
}

} // namespace host
#endif

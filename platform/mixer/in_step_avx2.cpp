// The loops for runs at the output's rate and for clipping built for AVX2 (this file
// alone is compiled with it, on x86-64): the portable loops' source, widened to 256-bit
// vectors.
#include "in_step.h"

namespace mixer {

const Loops *Avx2Loops() {
#ifdef __AVX2__
    static constexpr Loops AVX2_LOOPS = {AddInStepAny, ClipAny};
    return &AVX2_LOOPS;
#else
    return nullptr;
#endif
}

} // namespace mixer

// Counting the heap allocations of the whole process between Start and Stop: every
// malloc, calloc, realloc and aligned allocation from any library, operator new
// included (it allocates through malloc). One thread at a time.
#pragma once

namespace allocations {

void Start();
// The number of allocations since Start; counting stops.
long Stop();

} // namespace allocations

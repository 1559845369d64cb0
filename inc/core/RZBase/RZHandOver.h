// Buffers the base layer hands over to its caller, who releases them with
// free(). They are all allocated here, so that a test can make memory run
// out at the allocation it chooses.
#pragma once

#include <cstddef>

// malloc(size) (at least one byte) for a buffer handed over to the caller;
// null when memory ran out.
void* RZHandOverAlloc(size_t size);
// A copy of text with its terminator, allocated as RZHandOverAlloc does;
// null for a null text or when memory ran out.
char* RZHandOverCopy(const char* text);

// Test hook: of the allocations RZHandOverAlloc makes from now on, the first
// pass succeed, the fail after them give null as if memory had run out, and
// the ones after those succeed again. RZHandOverSetFailure(0, 0) disarms it.
void RZHandOverSetFailure(size_t pass, size_t fail);

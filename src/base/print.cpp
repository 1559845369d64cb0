// Debug print of the base layer.
#include "RZBase/RZPrintf.h"

#include <cstdarg>
#include <cstdio>

void RZPrintf(const char* format, ...) {
#if defined(RZCGI_DEBUG_OUTPUT)
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
#else
    (void)format;
#endif
}

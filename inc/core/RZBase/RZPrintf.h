// Debug print of the base layer: silent unless built with RZCGI_DEBUG_OUTPUT.
#pragma once

void RZPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

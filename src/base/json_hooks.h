// Test support: what the JSON handles do inside, made visible to the tests.
#pragma once

#include <cstdint>

#include "RZBase/RZJson.h"

struct RZJsonTestHook {
    // Steps the positional reads of the compact form took on this thread so
    // far (one per element or member walked past).
    static uint64_t WalkSteps();
    // Moves the generation of node's document on by count, as count
    // replacements of its value would.
    static void SkipGenerations(IRZJsonNode& node, uint64_t count);
};

// Test helper: makes memory run out for chosen buffers that the library
// hands over to its caller, for as long as the object lives.
#pragma once

#include <cstddef>

#include "RZBase/RZHandOver.h"

// Of the handed-over buffers allocated while it lives, the first pass are
// allocated and the fail after them are not.
class HandOverFailure {
public:
    HandOverFailure(size_t pass, size_t fail) { RZHandOverSetFailure(pass, fail); }
    ~HandOverFailure() { RZHandOverSetFailure(0, 0); }
    HandOverFailure(const HandOverFailure&) = delete;
    HandOverFailure& operator=(const HandOverFailure&) = delete;
};

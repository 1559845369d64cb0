// What every exported function does around its member operation: a null
// handle gives -5, and no exception leaves the library (-1).
#pragma once

#include <new>

#include "session/RZCGIConfig.h"

template <class Operation>
int RZCGICall(RZCGIHandle handle, Operation&& operation) noexcept {
    if (!handle) return RZCGI_ERR_HANDLE;
    try {
        return static_cast<int>(operation(*static_cast<IRZCGIConfig*>(handle)));
    } catch (...) {
        return RZCGI_ERR_FAILED;
    }
}

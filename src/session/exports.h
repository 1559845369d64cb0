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

// An exported function that only hands its arguments to a member operation:
// RZCGI_FORWARD(exported name, (parameters, the first one "RZCGIHandle handle"),
//               member operation, (arguments)).
#define RZCGI_FORWARD(name, params, member, args)                                             \
    RZCGI_API int name params {                                                               \
        return RZCGICall(handle, [&](IRZCGIConfig& session) { return session.member args; }); \
    }

// Stops, at compile time, a program whose C++ set-up cannot share records
// with the library. Records and some functions carry std::string, std::vector
// and CRZString across the C-named interface, so the program must use the
// standard library the library was built with, in the same layout: GNU
// libstdc++, the same _GLIBCXX_USE_CXX11_ABI, the libstdc++ debug mode
// (_GLIBCXX_DEBUG, which changes the containers) exactly when the library has
// it, and C++17 or later. A mismatch would link without a word and fail at
// run time. _GLIBCXX_ASSERTIONS changes no layout and is allowed.
#pragma once

#if !defined(__cplusplus) || __cplusplus < 201703L
#error "librzcgi needs C++17 or later: compile with -std=c++17"
#endif

// Any standard header defines the standard library's own macros.
#include <cstddef>

#include "rzcgi/version.h"

#if defined(_LIBCPP_VERSION) || !defined(__GLIBCXX__)
#error "librzcgi was built with GNU libstdc++: build with it too (not libc++, no -stdlib=libc++)"
#elif RZCGI_BUILT_CXX11_ABI && !_GLIBCXX_USE_CXX11_ABI
#error "librzcgi was built with _GLIBCXX_USE_CXX11_ABI=1: do not set _GLIBCXX_USE_CXX11_ABI=0"
#elif !RZCGI_BUILT_CXX11_ABI && _GLIBCXX_USE_CXX11_ABI
#error "librzcgi was built with _GLIBCXX_USE_CXX11_ABI=0: build with -D_GLIBCXX_USE_CXX11_ABI=0 too"
#elif !RZCGI_BUILT_GLIBCXX_DEBUG && defined(_GLIBCXX_DEBUG)
#error "librzcgi was built without _GLIBCXX_DEBUG, which changes the layout of std::vector: do not define it"
#elif RZCGI_BUILT_GLIBCXX_DEBUG && !defined(_GLIBCXX_DEBUG)
#error "librzcgi was built with _GLIBCXX_DEBUG, which changes the layout of std::vector: define it too"
#endif

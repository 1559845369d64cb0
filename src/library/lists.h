// Lists a device's reply decides the length of: counted once, with a bound,
// and read into the caller's vector in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "RZBase/RZXml.h"

namespace lists {

// Room for more elements at the end of a vector (the caller's): the
// capacity grows at least twofold, so that a list filled call after call
// costs linear time in all, and the elements move once, never copied twice.
template <class T>
void ReserveMore(std::vector<T>& items, size_t more) {
    const size_t needed = items.size() + more;
    if (needed > items.capacity()) items.reserve(std::max(needed, 2 * items.capacity()));
}

// Child elements of parent, at most limit, not counting those named skip
// (when skip is given).
inline size_t CountChildren(CRZXmlNode* parent, size_t limit, const char* skip = nullptr) {
    size_t n = 0;
    for (CRZXmlNode* child = parent->GetFirstChild(); child && n < limit; child = parent->GetNextChild())
        if (!skip || std::strcmp(child->GetKey(), skip) != 0) ++n;
    return n;
}

}  // namespace lists

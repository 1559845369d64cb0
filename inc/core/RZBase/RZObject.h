// Root class of the objects the library allocates and frees through a
// virtual destructor.
#pragma once

class CRZObject {
public:
    virtual ~CRZObject() = default;
};

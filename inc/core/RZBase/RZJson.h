// JSON document model on nlohmann/json, with members kept in the order they
// were inserted or parsed.
//
// An IRZJsonNode is a handle on one value inside a document; copies of the
// handle share the document. A default-constructed handle owns a fresh,
// null document. A handle keeps the path to its value, not its address, so
// it stays valid while members are added elsewhere in the document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RZBase/RZString.h"

// Result of IRZJsonNode::Parse for a text that is not JSON.
constexpr int RZ_JSON_PARSE_FAILED = -900;

class IRZJsonNode {
public:
    using Json = nlohmann::ordered_json;

    IRZJsonNode();

    // Parses text (length -1: up to the terminator) into this document:
    // 0, or RZ_JSON_PARSE_FAILED with the document left null (also for a
    // text nested more than 512 levels deep). Never throws.
    int Parse(const char* text, long length = -1);
    // Makes this value an empty object (array when asArray).
    void Create(bool asArray = false);
    // True when the handle names a value.
    bool IsValid() const { return Resolve() != nullptr; }
    bool IsObject() const;
    bool IsArray() const;

    // Child by key (objects) or index (array elements; for an object, its
    // members by position, never created). With create, a missing member
    // is added (a null value; the parent becomes an object or array when it
    // is null). Without it, a missing child gives an invalid handle.
    IRZJsonNode GetChild(const char* key, bool create = false);
    IRZJsonNode GetChild(size_t index, bool create = false);
    // An int index (so that GetChild(0) is no null key); negative: invalid.
    IRZJsonNode GetChild(int index, bool create = false);

    // Read (write false) or write (write true) a member. Reading a missing
    // member, or one of another type, leaves value unchanged and gives false.
    // Integers read whole numbers within their range (also 3.0); a CRZString
    // reads a string, or a number as its decimal text; vectors read arrays,
    // skipping elements of another type. Writing makes a null value an
    // object; a value that is neither gives false.
    bool Exchange(const char* key, int& value, bool write);
    bool Exchange(const char* key, long long& value, bool write);
    bool Exchange(const char* key, CRZString& value, bool write);
    bool Exchange(const char* key, std::vector<int>& value, bool write);
    bool Exchange(const char* key, std::vector<CRZString>& value, bool write);

    // Compact text of this value, appended to text (nothing for an invalid
    // handle). Throws nlohmann::json::type_error for a text member that is
    // not valid UTF-8.
    void Build(CRZString& text) const;
    // Number of elements (array) or members (object); 0 otherwise.
    int GetNumber() const;

    // The value the handle names, or null; valid until the document changes.
    Json* Value() { return Resolve(); }
    const Json* Value() const { return Resolve(); }

private:
    // One step from a value to a child: a member key, or an index (an array
    // element, or an object's member by position).
    struct Step {
        std::string key;
        size_t index = 0;
        bool byIndex = false;
    };
    Json* Resolve() const;
    IRZJsonNode Child(Step step) const;
    void Reset();  // a fresh, null document of its own
    std::shared_ptr<Json> m_doc;  // null for an invalid handle
    std::vector<Step> m_path;
};

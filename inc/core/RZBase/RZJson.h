// JSON document model on nlohmann/json, with members kept in the order they
// were inserted or parsed.
//
// A parsed document is kept in a compact, read-only form: the text itself
// and one 4-byte entry per value and per key (a container's entry knows
// where it ends, so that it is skipped in one step); strings and numbers are
// decoded from the text when they are read. The first change (Create,
// GetChild or Exchange with create or write, Parse of a value inside it)
// turns the document into the mutable form, a DOM of ordered nlohmann
// values; a document built from Create is in that form from the start.
//
// An IRZJsonNode is a handle on one value inside a document; copies of the
// handle share the document. A default-constructed handle owns a fresh,
// null document. A handle keeps the steps from the root to its value (each
// step remembers where it found its value), not the value's address, so it
// stays valid while members are added elsewhere in the document, and
// finding its value again costs one check per step (none in the compact
// form), whatever the size of the containers on the way. Several threads
// may read one document, each through handles of its own; a change needs
// the document to itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "RZBase/RZString.h"

// Result of IRZJsonNode::Parse for a text that is not JSON.
constexpr int RZ_JSON_PARSE_FAILED = -900;
// Most arrays and objects a parsed text may nest; a deeper text is refused
// as it is read, before the deep value is built.
constexpr int RZ_JSON_MAX_DEPTH = 512;

// Appends text as it stands inside a JSON string, written as the JSON
// library writes it: quotation mark, reverse solidus and control characters
// escaped (RFC 8259), every other byte as it is.
void RZJsonAppendEscaped(std::string& out, std::string_view text);

// The members of a JSON object in the order they were added: a vector of
// key and value pairs searched from the front, as nlohmann::ordered_map, but
// with keys that are not const, so that members move (and never copy their
// values) when the storage grows or a member is erased. The comparator and
// allocator arguments basic_json passes are not used.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class IgnoredAllocator = std::allocator<std::pair<const Key, T>>>
struct RZJsonMembers : std::vector<std::pair<Key, T>> {
    using Container = std::vector<std::pair<Key, T>>;
    using key_type = Key;
    using mapped_type = T;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;

    RZJsonMembers() noexcept : Container{} {}
    template <class It>
    RZJsonMembers(It first, It last) : Container(first, last) {}
    RZJsonMembers(std::initializer_list<value_type> init) : Container(init) {}

    template <class K>
    iterator find(const K& key) {
        for (auto it = this->begin(); it != this->end(); ++it)
            if (it->first == key) return it;
        return this->end();
    }
    template <class K>
    const_iterator find(const K& key) const {
        for (auto it = this->begin(); it != this->end(); ++it)
            if (it->first == key) return it;
        return this->end();
    }
    template <class K>
    size_type count(const K& key) const {
        return find(key) == this->end() ? 0 : 1;
    }

    // Adds key with a value made of args unless key is there already.
    template <class K, class... Args>
    std::pair<iterator, bool> emplace(K&& key, Args&&... args) {
        auto it = find(key);
        if (it != this->end()) return {it, false};
        Container::emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                std::forward_as_tuple(std::forward<Args>(args)...));
        return {std::prev(this->end()), true};
    }
    // By key; a position (an integer) gives the member at that position, as
    // the vector does.
    using Container::operator[];
    template <class K, typename std::enable_if<!std::is_integral<typename std::decay<K>::type>::value, int>::type = 0>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key)).first->second;
    }
    template <class K, typename std::enable_if<!std::is_integral<K>::value, int>::type = 0>
    const T& operator[](const K& key) const {
        return at(key);
    }
    template <class K>
    T& at(const K& key) {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class K>
    const T& at(const K& key) const {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }

    template <class K, typename std::enable_if<!std::is_convertible<const K&, const_iterator>::value, int>::type = 0>
    size_type erase(const K& key) {
        auto it = find(key);
        if (it == this->end()) return 0;
        Container::erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return Container::erase(pos); }
    iterator erase(iterator first, iterator last) { return Container::erase(first, last); }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(std::move(value.first), std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) { return emplace(value.first, value.second); }
    template <class InputIt, typename std::enable_if<std::is_convertible<
                                 typename std::iterator_traits<InputIt>::iterator_category,
                                 std::input_iterator_tag>::value>::type* = nullptr>
    void insert(InputIt first, InputIt last) {
        for (auto it = first; it != last; ++it) insert(*it);
    }
};

// An int that IRZJsonNode::ScanInts reads from a text: the keys from the
// root object down to its member, and what the scan found there.
struct RZJsonIntAt {
    std::vector<std::string_view> path;  // the keys, outermost first
    bool found = false;                  // the member holds an int, as Exchange reads one
    int value = 0;                       // that int, when found
};

class IRZJsonNode {
public:
    // A JSON value whose objects keep their members in order. It converts to
    // and from nlohmann::ordered_json and nlohmann::json (basic_json's
    // constructor from another basic_json).
    using Json = nlohmann::basic_json<RZJsonMembers>;

    IRZJsonNode();

    // Parses text (length -1: up to the terminator) into this value: 0, or
    // RZ_JSON_PARSE_FAILED with the value left null (also for a text nested
    // deeper than RZ_JSON_MAX_DEPTH). Time and memory are linear in the
    // text. On the document's root the result is a compact document that
    // keeps a copy of the text (of a text of 256 MiB or more, a mutable
    // one); a value inside a document is parsed into the mutable form.
    // Never throws.
    int Parse(const char* text, long length = -1);
    // The same, taking the text over instead of copying it.
    int Parse(std::string&& text);
    // The same parse into a value of its own: true, or false with value
    // unchanged. An allocation failure is thrown.
    static bool ParseText(const char* text, size_t length, Json& value);
    // The same into a plain nlohmann::json (members by key; of a key given
    // twice, the last value).
    static bool ParseText(const char* text, size_t length, nlohmann::json& value);
    // Checks text (length bytes; a NUL ends it) as Parse does, 0 or
    // RZ_JSON_PARSE_FAILED, keeping no document: time is linear in the text
    // and memory does not grow with it (no token is copied). Meanwhile it
    // reads the int that the path of each of the count wanted entries names
    // as GetChild of each key but the last and Exchange of the last would
    // read it from the parsed document: of a key given twice the last value;
    // a member that is no whole number of int's range, an empty path and an
    // entry past the 64th are not found. Never throws.
    static int ScanInts(const char* text, size_t length, RZJsonIntAt* wanted, size_t count);

    // Makes this value an empty object (array when asArray).
    void Create(bool asArray = false);
    // True when the handle names a value.
    bool IsValid() const;
    bool IsObject() const;
    bool IsArray() const;

    // Child by key (objects) or index (array elements; for an object, its
    // members by position, never created). With create, a missing member
    // is added (a null value; the parent becomes an object or array when it
    // is null). Without it, a missing child gives an invalid handle. A
    // search goes on from where this handle's last one ended: reading the
    // members in their order costs time linear in the container. Reading by
    // index in any order costs time linear in the container overall and a
    // few dozen steps a read: the handle remembers the entry of every 64th
    // position it has walked past (4 bytes each).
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
    // handle), as nlohmann::json::dump gives it. Throws
    // nlohmann::json::type_error for a text member written that is not
    // valid UTF-8 (a parsed text is).
    void Build(CRZString& text) const;
    // Number of elements (array) or members (object); 0 otherwise.
    int GetNumber() const;
    // The key of an object's member at position index into key: true, or
    // false (key unchanged) past the end or for a value that is no object.
    // Positions are walked to as GetChild(index) walks to them.
    bool GetKey(size_t index, CRZString& key);
    // The value the handle names as a plain value when it is neither an
    // array nor an object; an empty one of its kind for an array or object;
    // null for an invalid handle.
    nlohmann::json GetScalar() const;
    // Heap bytes of a parsed document in the compact form (its text, entries
    // and tables); 0 for a document in the mutable form.
    size_t GetDocumentBytes() const;

private:
    friend struct RZJsonTestHook;  // test support
    struct Link;      // one step from the parent's value to this one
    struct Document;  // the document's value in one of its two forms
    // Compact form: where the handle's next search in its value's members
    // or elements starts (the one at position, whose entry is slot), left
    // after the last one found.
    struct Cursor {
        uint64_t generation = 0;  // of the document; 0: none
        uint32_t container = 0;   // entry of the value the cursor walks
        uint32_t position = 0;
        uint32_t slot = 0;
    };
    // Compact form: the entries of every kMarkStep-th position of the
    // container the handle walks by position, as far as its walks have gone,
    // so that a walk back starts near its target.
    struct Marks {
        uint64_t generation = 0;  // of the document; 0: none
        uint32_t container = 0;
        std::vector<uint32_t> slots;  // slots[k]: the entry at position (k + 1) * kMarkStep
    };
    static constexpr uint32_t kMarkStep = 64;
    IRZJsonNode(std::shared_ptr<Document> doc, std::shared_ptr<const Link> link);
    static IRZJsonNode Invalid();
    bool Compact() const;
    Json* Resolve() const;         // mutable form: the value, or null
    uint32_t ResolveSlot() const;  // compact form: the value's entry, or UINT32_MAX
    void MakeMutable();            // turns a compact document into the mutable form
    // The value's member key, found from m_next on; null when missing.
    Json* Member(Json* value, const char* key, bool create, size_t* position);
    // Compact form: the entry of the key of member key of the object at
    // entry object, searched from the cursor on; false when missing.
    bool FindKey(uint32_t object, const char* key, uint32_t& position, uint32_t& keySlot);
    // Compact form: the entry of the element, or of the member's key, at
    // position index (below the count) of the container at entry container,
    // walked to from the nearest position known before it.
    uint32_t WalkTo(uint32_t container, uint32_t index);
    IRZJsonNode Child(std::shared_ptr<Link> link, uint32_t slot) const;
    template <class T>
    bool ExchangeMember(const char* key, T& value, bool write);
    int ParseOwned(std::string&& text);
    void Reset();  // a fresh, null document of its own

    std::shared_ptr<Document> m_doc;     // null for an invalid handle
    std::shared_ptr<const Link> m_link;  // null: the document's root
    size_t m_next = 0;                   // mutable form: where the next member search starts
    Cursor m_cursor;                     // compact form: where the next search starts
    Marks m_marks;                       // compact form: where walks by position may start
};

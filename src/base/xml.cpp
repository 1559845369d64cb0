// XML document model on pugixml, read through the parser's public interface
// only (pugi::xml_node and pugi::xml_attribute).
//
// The document owns every wrapper it hands out. The nodes and attributes it
// keeps (those found from the root or from a kept node) sit in an address
// table, so that an element always gives the same wrapper. A walk hands out
// one wrapper per walking node, pointed at each child in turn; what is found
// from that child comes from lists the child carries for its step of the
// walk, whose wrappers the next child reuses. So a reply of a million list
// elements costs, beyond the parser's own document, a few wrappers per walk.
#include "RZBase/RZXml.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "RZBase/RZHandOver.h"

namespace {

// Wrappers made in blocks that grow from 16 to 1024 entries, so that a small
// reply costs little and a large one few allocations. The blocks form a
// chain: nothing is ever copied to make room.
template <class T>
class Blocks {
public:
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks() {
        while (m_last) {
            Block* older = m_last->older;
            delete m_last;
            m_last = older;
        }
    }
    // A fresh entry; alloc(n) gives an array of n default entries.
    template <class Alloc>
    T* New(Alloc alloc) {
        if (!m_last || m_used == m_last->size) {
            const size_t size = m_last ? std::min(m_last->size * 2, kLargest) : kFirst;
            std::unique_ptr<T[]> items(alloc(size));
            m_last = new Block{std::move(items), size, m_last};
            m_used = 0;
        }
        return &m_last->items[m_used++];
    }

private:
    static constexpr size_t kFirst = 16;
    static constexpr size_t kLargest = 1024;
    struct Block {
        std::unique_ptr<T[]> items;
        size_t size;
        Block* older;
    };
    Block* m_last = nullptr;
    size_t m_used = 0;  // entries used in the last block
};

// The wrappers a document keeps, by the address of the parser's node or
// attribute (Traits::Key), chained through Traits::Next. The buckets lie in
// segments: the first holds kFirst buckets, each further one as many as all
// before it. The table doubles by adding a segment and splitting each chain
// between a bucket and its new twin in place: no bucket array is copied,
// and none is alive twice. At most one wrapper per bucket on average.
template <class T, class Traits>
class AddressTable {
public:
    T* Find(const void* key) {
        if (m_size == 0) return nullptr;
        for (T* entry = Bucket(Hash(key) & (m_size - 1)); entry; entry = Traits::Next(entry))
            if (Traits::Key(entry) == key) return entry;
        return nullptr;
    }
    // Adds entry, whose key the table does not hold yet.
    void Add(T* entry) {
        if (m_count == m_size) Grow();
        T*& head = Bucket(Hash(Traits::Key(entry)) & (m_size - 1));
        Traits::Next(entry) = head;
        head = entry;
        ++m_count;
    }

private:
    static constexpr size_t kFirst = 16;
    static constexpr int kSegments = 44;  // kFirst << 43 buckets: beyond any memory

    static size_t Hash(const void* key) {
        const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * UINT64_C(0x9E3779B97F4A7C15);
        return static_cast<size_t>(bits >> 20);
    }
    // Segment s >= 1 holds buckets kFirst << (s - 1) up to kFirst << s.
    static int SegmentOf(size_t index) {
        if (index < kFirst) return 0;
        return 64 - __builtin_clzll(static_cast<unsigned long long>(index / kFirst));
    }
    T*& Bucket(size_t index) {
        const int s = SegmentOf(index);
        return s == 0 ? m_segments[0][index] : m_segments[s][index - (kFirst << (s - 1))];
    }
    void Grow() {
        if (m_size == 0) {
            m_segments[0].reset(new T*[kFirst]());
            m_size = kFirst;
            return;
        }
        const size_t old = m_size;
        m_segments[SegmentOf(old)].reset(new T*[old]());
        m_size = old * 2;
        for (size_t i = 0; i < old; ++i) {
            T* chain = Bucket(i);
            T** stay = &Bucket(i);
            T** move = &Bucket(i + old);
            *stay = nullptr;
            while (chain) {
                T* entry = chain;
                chain = Traits::Next(entry);
                T** target = (Hash(Traits::Key(entry)) & old) ? move : stay;
                Traits::Next(entry) = *target;
                *target = entry;
            }
        }
    }

    std::unique_ptr<T*[]> m_segments[kSegments];
    size_t m_size = 0;   // buckets
    size_t m_count = 0;  // entries
};

}  // namespace

class CRZXmlDocument {
public:
    std::string m_text;            // the text parsed in place, when handed over
    pugi::xml_document m_xml;      // (after m_text, so that it goes first)
    CRZXmlNode* m_root = nullptr;  // owns this document

    // The wrapper of node as reached from from: the document's own for a
    // node the document keeps, else one of the step of the walk from was
    // reached in. Null for no node.
    CRZXmlNode* Reach(CRZXmlNode* from, pugi::xml_node node) {
        return Reach(from, node.internal_object(), m_nodes, &CRZXmlNode::m_stepNodes, &CRZXmlNode::m_spareNodes);
    }
    CRZXmlAttr* Reach(CRZXmlNode* from, pugi::xml_attribute attr) {
        return Reach(from, attr.internal_object(), m_attrs, &CRZXmlNode::m_stepAttrs, &CRZXmlNode::m_spareAttrs);
    }

    // parent's walk at child (an element, or null past the last): the one
    // wrapper of parent's walk pointed at it, after everything reached from
    // the child before went back to the spare lists.
    CRZXmlNode* Walk(CRZXmlNode* parent, pugi::xml_node child) {
        parent->m_childIter = child.internal_object();
        if (!child) return nullptr;
        CRZXmlNode* walk = parent->m_walk;
        if (!walk) {
            walk = NewNode();
            walk->m_step = walk;
            parent->m_walk = walk;
        }
        Recycle(walk->m_stepNodes, walk->m_spareNodes);
        Recycle(walk->m_stepAttrs, walk->m_spareAttrs);
        Repoint(walk, child.internal_object());
        return walk;
    }

    CRZXmlAttr* WalkAttr(CRZXmlNode* node, pugi::xml_attribute attr) {
        node->m_attrIter = attr.internal_object();
        if (!attr) return nullptr;
        if (!node->m_attrWalk) node->m_attrWalk = NewAttr();
        node->m_attrWalk->m_attr = attr.internal_object();
        return node->m_attrWalk;
    }

    // The root of the parsed document doc, or null when result or doc holds
    // no document element (the document then goes with doc).
    static CRZXmlNode* RootOf(std::unique_ptr<CRZXmlDocument> doc, const pugi::xml_parse_result& result) {
        if (!result || !doc->m_xml.document_element()) return nullptr;
        CRZXmlNode* root = new CRZXmlNode();
        root->m_doc = doc.get();
        root->m_node = doc->m_xml.internal_object();
        doc->m_root = root;
        root->m_owned = std::move(doc);
        return root;
    }

    // How the address tables reach a wrapper's key and chain.
    struct NodeTraits {
        static const void* Key(const CRZXmlNode* node) { return node->m_node; }
        static CRZXmlNode*& Next(CRZXmlNode* node) { return node->m_next; }
    };
    struct AttrTraits {
        static const void* Key(const CRZXmlAttr* attr) { return attr->m_attr; }
        static CRZXmlAttr*& Next(CRZXmlAttr* attr) { return attr->m_next; }
    };

private:
    CRZXmlNode* NewNode() {
        CRZXmlNode* node = m_nodeBlocks.New([](size_t n) { return new CRZXmlNode[n]; });
        node->m_doc = this;
        return node;
    }
    CRZXmlAttr* NewAttr() {
        return m_attrBlocks.New([](size_t n) { return new CRZXmlAttr[n]; });
    }

    // node pointed at raw, with nothing of its earlier element left: no
    // walk under way, no copy handed out.
    static void Repoint(CRZXmlNode* node, void* raw) {
        std::free(node->m_taken);
        node->m_taken = nullptr;
        node->m_takenMade = false;
        node->m_childIter = nullptr;
        node->m_attrIter = nullptr;
        node->m_node = raw;
    }
    static void Repoint(CRZXmlAttr* attr, void* raw) { attr->m_attr = raw; }
    static void* KeyOf(const CRZXmlNode* node) { return node->m_node; }
    static void* KeyOf(const CRZXmlAttr* attr) { return attr->m_attr; }

    template <class T, class Table>
    T* Reach(CRZXmlNode* from, void* raw, Table& table, T* CRZXmlNode::*used, T* CRZXmlNode::*spare) {
        if (!raw) return nullptr;
        if (CRZXmlNode* step = from->m_step) return FromStep(step->*used, step->*spare, step, raw);
        T* kept = table.Find(raw);
        if (!kept) {
            kept = New(kept);
            Repoint(kept, raw);
            table.Add(kept);
        }
        return kept;
    }

    // The wrapper of raw among those reached in a walk's step (used), else
    // a spare one or a new one pointed at it and added to them.
    template <class T>
    T* FromStep(T*& used, T*& spare, CRZXmlNode* step, void* raw) {
        // A step reaches few nodes (the elements a reader looks up in one
        // record), so the list is short.
        for (T* entry = used; entry; entry = entry->m_next)
            if (KeyOf(entry) == raw) return entry;
        T* entry = spare;
        if (entry)
            spare = entry->m_next;
        else
            entry = New(entry);
        Reached(entry, step);
        Repoint(entry, raw);
        entry->m_next = used;
        used = entry;
        return entry;
    }
    CRZXmlNode* New(CRZXmlNode*) { return NewNode(); }
    CRZXmlAttr* New(CRZXmlAttr*) { return NewAttr(); }
    static void Reached(CRZXmlNode* node, CRZXmlNode* step) { node->m_step = step; }
    static void Reached(CRZXmlAttr*, CRZXmlNode*) {}

    // Moves every wrapper of used to spare, each releasing what it held.
    template <class T>
    static void Recycle(T*& used, T*& spare) {
        while (used) {
            T* entry = used;
            used = entry->m_next;
            Repoint(entry, nullptr);
            entry->m_next = spare;
            spare = entry;
        }
    }

    AddressTable<CRZXmlNode, NodeTraits> m_nodes;
    AddressTable<CRZXmlAttr, AttrTraits> m_attrs;
    Blocks<CRZXmlNode> m_nodeBlocks;
    Blocks<CRZXmlAttr> m_attrBlocks;
};

namespace {

using Raw = pugi::xml_node_struct*;

// n entries of T: on the stack up to N, on the heap past it.
template <class T, size_t N>
class SmallArray {
public:
    explicit SmallArray(size_t n) {
        if (n > N) {
            m_heap.resize(n);
            m_data = m_heap.data();
        }
    }
    SmallArray(const SmallArray&) = delete;  // m_data may point into m_local
    SmallArray& operator=(const SmallArray&) = delete;
    T* data() { return m_data; }

private:
    T m_local[N];
    std::vector<T> m_heap;
    T* m_data = m_local;
};

pugi::xml_node NodeOf(const void* raw) { return pugi::xml_node(static_cast<Raw>(const_cast<void*>(raw))); }

pugi::xml_attribute AttrOf(const void* raw) {
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(const_cast<void*>(raw)));
}

// ---- Reading the parser's nodes ------------------------------------------------
//
// A document parsed with ParseXml's options holds elements, text and CDATA
// only: declarations, processing instructions, comments and the document
// type are not kept. Only elements have a name (never an empty one) and
// children, so the name alone tells an element from a text.

bool IsElement(pugi::xml_node n) { return *n.name() != '\0'; }

// The first element from c on among c and its next siblings, or none.
pugi::xml_node ElementFrom(pugi::xml_node c) {
    while (c && !IsElement(c)) c = c.next_sibling();
    return c;
}

// Calls visit(element, name) for every element below root (root excluded)
// in pre-order, that is document order; the walk stops when visit returns
// false. The parser's own traversal runs the loop (without recursion, so
// that no depth of the document costs the thread's stack) and hands each
// node over in one call.
template <class Visit>
class ElementWalker : public pugi::xml_tree_walker {
public:
    explicit ElementWalker(Visit& visit) : m_visit(visit) {}
    bool for_each(pugi::xml_node& node) override {
        const char* name = node.name();
        return !*name || m_visit(node, name);
    }

private:
    Visit& m_visit;
};

template <class Visit>
void WalkElements(pugi::xml_node root, Visit&& visit) {
    ElementWalker<std::remove_reference_t<Visit>> walker(visit);
    root.traverse(walker);
}

// The text of an element: its first text or CDATA child, or null.
const char* TextOf(pugi::xml_node node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (!IsElement(c)) return c.value();
    return nullptr;
}

bool NameIs(const char* key, const char* name, size_t length) {
    return key[0] == name[0] && std::strncmp(key, name, length) == 0 && key[length] == '\0';
}

struct Part {
    const char* text;
    size_t length;
};

// The first element child of node, in order, that starts the chain
// parts[index..]: each part a direct child of the one before (depth-first
// with backtracking). Depth is the number of parts, not the document's.
pugi::xml_node MatchChain(pugi::xml_node node, const Part* parts, size_t partCount, size_t index) {
    if (index == partCount) return node;
    const Part& part = parts[index];
    for (pugi::xml_node c = ElementFrom(node.first_child()); c; c = ElementFrom(c.next_sibling())) {
        if (!NameIs(c.name(), part.text, part.length)) continue;
        if (pugi::xml_node found = MatchChain(c, parts, partCount, index + 1)) return found;
    }
    return pugi::xml_node();
}

// What FindNode finds below root, or none.
pugi::xml_node Find(pugi::xml_node root, const char* name) {
    if (!root || !name || !*name) return pugi::xml_node();
    size_t partCount = 1;
    for (const char* p = name; *p; ++p) partCount += *p == '.';
    SmallArray<Part, 8> buffer(partCount);
    Part* parts = buffer.data();
    size_t index = 0;
    for (const char* p = name;;) {
        const char* dot = std::strchr(p, '.');
        size_t len = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
        if (len == 0) return pugi::xml_node();  // "a..b", ".a", "a."
        parts[index++] = {p, len};
        if (!dot) break;
        p = dot + 1;
    }
    const Part& first = parts[0];
    pugi::xml_node found;
    WalkElements(root, [&](pugi::xml_node n, const char* key) {
        if (!NameIs(key, first.text, first.length)) return true;
        found = MatchChain(n, parts, partCount, 1);
        return !found;
    });
    return found;
}

using Wanted = CRZXmlNames::Entry;

// Fills wanted[0..*wantedCount) from the plain names of names[0..count)
// (dotted ones are paths and left out; null and empty ones too), each
// linked to the other entries of the same name (a name may be asked twice).
void PrepareNames(const char* const* names, size_t count, Wanted* wanted, size_t* wantedCount) {
    size_t n = 0;
    uint64_t seen = 0;  // first characters so far: only a name whose first came before can repeat one
    for (size_t i = 0; i < count; ++i) {
        const char* name = names[i];
        if (!name || !*name || std::strchr(name, '.')) continue;
        Wanted& entry = wanted[n];
        entry = {name[0], name + 1, i, n, count};
        const uint64_t bit = uint64_t{1} << (static_cast<unsigned char>(name[0]) & 63);
        if (seen & bit) {
            for (size_t j = 0; j < n; ++j) {
                if (wanted[j].sameNext == count && wanted[j].first == entry.first &&
                    std::strcmp(wanted[j].rest, entry.rest) == 0) {
                    wanted[j].sameNext = n;
                    entry.sameFirst = wanted[j].sameFirst;
                    break;
                }
            }
        }
        seen |= bit;
        ++n;
    }
    *wantedCount = n;
}

// The values of the plain names wanted[0..wantedCount) below root, in one
// pre-order walk where the first element of each name wins. Devices list a
// record's elements in the order a reader asks for them, so the name after
// the last one found is tried first.
void MatchValues(pugi::xml_node root, const Wanted* wanted, size_t wantedCount, const char** values) {
    if (wantedCount == 0) return;
    bool foundLocal[32];
    std::vector<bool> foundHeap;
    const bool small = wantedCount <= sizeof foundLocal;
    if (small)
        std::memset(foundLocal, 0, wantedCount);
    else
        foundHeap.assign(wantedCount, false);
    auto found = [&](size_t k) { return small ? foundLocal[k] : static_cast<bool>(foundHeap[k]); };
    auto matches = [&](size_t k, const char* key) {
        if (wanted[k].first != key[0] || found(k)) return false;
        // Names are short: compared here rather than through a call.
        const char* a = wanted[k].rest;
        const char* b = key + 1;
        while (*a && *a == *b) ++a, ++b;
        return *a == *b;
    };
    size_t open = wantedCount;  // not found yet
    size_t guess = 0;
    WalkElements(root, [&](pugi::xml_node n, const char* key) {
        size_t hit = wantedCount;
        if (guess < wantedCount && matches(guess, key)) {
            hit = guess;
        } else {
            for (size_t k = 0; k < wantedCount; ++k) {
                if (matches(k, key)) {
                    hit = k;
                    break;
                }
            }
        }
        if (hit == wantedCount) return true;
        // Every entry of a name is found at once, from its first on.
        hit = wanted[hit].sameFirst;
        const char* text = TextOf(n);
        for (size_t k = hit; k < wantedCount; k = wanted[k].sameNext) {
            if (small)
                foundLocal[k] = true;
            else
                foundHeap[k] = true;
            values[wanted[k].index] = text;
            --open;
        }
        guess = hit + 1;
        return open != 0;
    });
}

// What FindValues gives below root for names[0..count).
void FindValuesBelow(pugi::xml_node root, const char* const* names, size_t count, const char** values) {
    if (!values) return;
    for (size_t i = 0; i < count; ++i) values[i] = nullptr;
    if (!names || !root) return;
    // Names with a dot are paths, looked up one by one; the plain ones share
    // a single walk.
    for (size_t i = 0; i < count; ++i) {
        if (names[i] && std::strchr(names[i], '.')) {
            pugi::xml_node found = Find(root, names[i]);
            values[i] = found ? TextOf(found) : nullptr;
        }
    }
    SmallArray<Wanted, 32> buffer(count);
    Wanted* wanted = buffer.data();
    size_t wantedCount = 0;
    PrepareNames(names, count, wanted, &wantedCount);
    MatchValues(root, wanted, wantedCount, values);
}

// The same for a prepared set of names.
void FindValuesBelow(pugi::xml_node root, const CRZXmlNames& names, const char** values) {
    if (!values) return;
    for (size_t i = 0; i < names.m_count; ++i) values[i] = nullptr;
    if (!root) return;
    for (size_t i : names.m_paths) {
        pugi::xml_node found = Find(root, names.m_names[i]);
        values[i] = found ? TextOf(found) : nullptr;
    }
    MatchValues(root, names.m_entries.data(), names.m_entries.size(), values);
}

}  // namespace

CRZXmlNode* CRZXmlNode::ParseXml(const char* text, size_t length) {
    if (!text || length == 0) return nullptr;
    std::unique_ptr<CRZXmlDocument> doc(new CRZXmlDocument());
    pugi::xml_parse_result result = doc->m_xml.load_buffer(text, length, pugi::parse_default);
    return CRZXmlDocument::RootOf(std::move(doc), result);
}

CRZXmlNode* CRZXmlNode::ParseXml(std::string&& text) {
    if (text.empty()) {
        text.clear();
        return nullptr;
    }
    std::unique_ptr<CRZXmlDocument> doc(new CRZXmlDocument());
    doc->m_text = std::move(text);
    text.clear();  // taken over, whatever the outcome
    pugi::xml_parse_result result =
        doc->m_xml.load_buffer_inplace(&doc->m_text[0], doc->m_text.size(), pugi::parse_default);
    return CRZXmlDocument::RootOf(std::move(doc), result);
}

CRZXmlNode::~CRZXmlNode() {
    std::free(m_taken);
    m_taken = nullptr;
    // m_owned (the root only) releases the document with every other node.
}

CRZXmlNode* CRZXmlNode::FindNode(const char* name) {
    if (!m_doc) return nullptr;
    return m_doc->Reach(this, Find(NodeOf(m_node), name));
}

void CRZXmlNode::FindValues(const char* const* names, size_t count, const char** values) {
    if (!m_doc) {
        if (values)
            for (size_t i = 0; i < count; ++i) values[i] = nullptr;
        return;
    }
    FindValuesBelow(NodeOf(m_node), names, count, values);
}

CRZXmlNode* CRZXmlNode::GetFirstNode() {
    if (!m_doc) return nullptr;
    return m_doc->Reach(this, ElementFrom(NodeOf(m_node).first_child()));
}

CRZXmlNode* CRZXmlNode::GetFirstChild() {
    if (!m_doc) return nullptr;
    return m_doc->Walk(this, ElementFrom(NodeOf(m_node).first_child()));
}

CRZXmlNode* CRZXmlNode::GetNextChild() {
    if (!m_doc || !m_childIter) return nullptr;
    return m_doc->Walk(this, ElementFrom(NodeOf(m_childIter).next_sibling()));
}

CRZXmlAttr* CRZXmlNode::FindAttr(const char* name) {
    if (!name || !m_doc) return nullptr;
    return m_doc->Reach(this, NodeOf(m_node).attribute(name));
}

CRZXmlAttr* CRZXmlNode::GetFirstAttr() {
    if (!m_doc) return nullptr;
    return m_doc->WalkAttr(this, NodeOf(m_node).first_attribute());
}

CRZXmlAttr* CRZXmlNode::GetNextAttr() {
    if (!m_doc || !m_attrIter) return nullptr;
    return m_doc->WalkAttr(this, AttrOf(m_attrIter).next_attribute());
}

const char* CRZXmlNode::GetKey() const {
    return NodeOf(m_node).name();
}

const char* CRZXmlNode::GetValue() const {
    return TextOf(NodeOf(m_node));
}

char** CRZXmlNode::GetValue(CRZXmlNode* node) {
    if (!node) return nullptr;
    if (!node->m_takenMade) {
        node->m_takenMade = true;
        const char* value = node->GetValue();
        node->m_taken = RZHandOverCopy(value);
    }
    return &node->m_taken;
}

const char* CRZXmlAttr::GetKey() const {
    return AttrOf(m_attr).name();
}

const char* CRZXmlAttr::GetValue() const {
    return AttrOf(m_attr).value();
}

CRZXmlElement CRZXmlElement::FirstChild() const {
    if (!m_node) return CRZXmlElement();
    return CRZXmlElement(ElementFrom(NodeOf(m_node).first_child()).internal_object());
}

CRZXmlElement CRZXmlElement::NextSibling() const {
    if (!m_node) return CRZXmlElement();
    return CRZXmlElement(ElementFrom(NodeOf(m_node).next_sibling()).internal_object());
}

CRZXmlElement CRZXmlElement::Find(const char* name) const {
    if (!m_node) return CRZXmlElement();
    return CRZXmlElement(::Find(NodeOf(m_node), name).internal_object());
}

void CRZXmlElement::FindValues(const char* const* names, size_t count, const char** values) const {
    if (!m_node) {
        if (values)
            for (size_t i = 0; i < count; ++i) values[i] = nullptr;
        return;
    }
    FindValuesBelow(NodeOf(m_node), names, count, values);
}

const char* CRZXmlElement::GetKey() const {
    if (!m_node) return "";
    return NodeOf(m_node).name();
}

const char* CRZXmlElement::GetValue() const {
    if (!m_node) return nullptr;
    return TextOf(NodeOf(m_node));
}

bool CRZXmlElement::IsNamed(const char* name) const {
    if (!m_node || !name) return false;
    return std::strcmp(NodeOf(m_node).name(), name) == 0;
}

CRZXmlNames::CRZXmlNames(const char* const* names, size_t count) : m_names(names), m_count(names ? count : 0) {
    m_entries.resize(m_count);
    size_t n = 0;
    PrepareNames(names, m_count, m_entries.data(), &n);
    m_entries.resize(n);
    for (size_t i = 0; i < m_count; ++i)
        if (names[i] && std::strchr(names[i], '.')) m_paths.push_back(i);
}

void CRZXmlElement::FindValues(const CRZXmlNames& names, const char** values) const {
    FindValuesBelow(NodeOf(m_node), names, values);
}

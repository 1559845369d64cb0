// XML document model on pugixml: wrappers created on demand and cached per
// pugi node in the document, which the root owns.
#include "RZBase/RZXml.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

namespace {

// Wrapper of each pugi node or attribute handed out, by its address: open
// addressing with linear probing in a power-of-two table kept at most half
// full. Slots are never removed; the document drops the whole table.
template <class Key, class Value>
class PointerMap {
public:
    // The slot of key, added empty (null) when key has none yet.
    Value*& Slot(Key* key) {
        if ((m_count + 1) * 2 > m_slots.size()) Grow();
        size_t i = Index(key, m_slots.size());
        while (m_slots[i].first && m_slots[i].first != key) i = (i + 1) & (m_slots.size() - 1);
        if (!m_slots[i].first) {
            m_slots[i].first = key;
            ++m_count;
        }
        return m_slots[i].second;
    }

private:
    static size_t Index(Key* key, size_t size) {
        const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * UINT64_C(0x9E3779B97F4A7C15);
        return static_cast<size_t>(bits >> 32) & (size - 1);
    }
    void Grow() {
        std::vector<std::pair<Key*, Value*>> old(m_slots.empty() ? 32 : m_slots.size() * 2);
        old.swap(m_slots);
        for (const auto& entry : old) {
            if (!entry.first) continue;
            size_t i = Index(entry.first, m_slots.size());
            while (m_slots[i].first) i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = entry;
        }
    }
    std::vector<std::pair<Key*, Value*>> m_slots;
    size_t m_count = 0;
};

// Wrappers are made in blocks that grow from 16 to 1024 entries, so that a
// small reply costs little and a large one few allocations.
constexpr size_t kFirstBlock = 16;
constexpr size_t kLargestBlock = 1024;

}  // namespace

class CRZXmlDocument {
public:
    std::string m_text;            // the text parsed in place, when handed over
    pugi::xml_document m_xml;      // (after m_text, so that it goes first)
    CRZXmlNode* m_root = nullptr;  // owns this document

    CRZXmlNode* Wrap(pugi::xml_node node) {
        pugi::xml_node_struct* raw = node.internal_object();
        if (!raw) return nullptr;
        if (raw == m_xml.internal_object()) return m_root;
        CRZXmlNode*& slot = m_nodes.Slot(raw);
        if (!slot) {
            CRZXmlNode* made = NewNode();
            made->m_doc = this;
            made->m_node = raw;
            slot = made;
        }
        return slot;
    }

    CRZXmlAttr* Wrap(pugi::xml_attribute attr) {
        pugi::xml_attribute_struct* raw = attr.internal_object();
        if (!raw) return nullptr;
        CRZXmlAttr*& slot = m_attrs.Slot(raw);
        if (!slot) {
            CRZXmlAttr* made = NewAttr();
            made->m_attr = raw;
            slot = made;
        }
        return slot;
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

private:
    CRZXmlNode* NewNode() {
        if (m_nodesUsed == m_nodesBlock) {
            const size_t size = m_nodeBlocks.empty() ? kFirstBlock : std::min(m_nodesBlock * 2, kLargestBlock);
            m_nodeBlocks.emplace_back(new CRZXmlNode[size]);
            m_nodesBlock = size;
            m_nodesUsed = 0;
        }
        return &m_nodeBlocks.back()[m_nodesUsed++];
    }
    CRZXmlAttr* NewAttr() {
        if (m_attrsUsed == m_attrsBlock) {
            const size_t size = m_attrBlocks.empty() ? kFirstBlock : std::min(m_attrsBlock * 2, kLargestBlock);
            m_attrBlocks.emplace_back(new CRZXmlAttr[size]);
            m_attrsBlock = size;
            m_attrsUsed = 0;
        }
        return &m_attrBlocks.back()[m_attrsUsed++];
    }

    PointerMap<pugi::xml_node_struct, CRZXmlNode> m_nodes;
    PointerMap<pugi::xml_attribute_struct, CRZXmlAttr> m_attrs;
    std::vector<std::unique_ptr<CRZXmlNode[]>> m_nodeBlocks;
    std::vector<std::unique_ptr<CRZXmlAttr[]>> m_attrBlocks;
    size_t m_nodesBlock = 0, m_nodesUsed = 0;  // size of the last block, entries used in it
    size_t m_attrsBlock = 0, m_attrsUsed = 0;
};

namespace {

pugi::xml_node NodeOf(const void* raw) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(raw)));
}

pugi::xml_attribute AttrOf(const void* raw) {
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(const_cast<void*>(raw)));
}

bool IsNamed(pugi::xml_node node, const char* name, size_t length) {
    const char* n = node.name();  // the cheaper test first
    return n[0] == name[0] && std::strncmp(n, name, length) == 0 && n[length] == '\0' &&
           node.type() == pugi::node_element;
}

// The first element from c on among c and its next siblings, or none (the
// type doubles as the test for none).
pugi::xml_node ElementFrom(pugi::xml_node c) {
    for (;; c = c.next_sibling()) {
        const pugi::xml_node_type type = c.type();
        if (type == pugi::node_element) return c;
        if (type == pugi::node_null) return pugi::xml_node();
    }
}

pugi::xml_node FirstElementChild(pugi::xml_node node) { return ElementFrom(node.first_child()); }
pugi::xml_node NextElementSibling(pugi::xml_node node) { return ElementFrom(node.next_sibling()); }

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
    for (pugi::xml_node c = FirstElementChild(node); c; c = NextElementSibling(c)) {
        if (!IsNamed(c, part.text, part.length)) continue;
        if (pugi::xml_node found = MatchChain(c, parts, partCount, index + 1)) return found;
    }
    return pugi::xml_node();
}

// A node is a plain pointer to the parser's node, its only member: its
// null test needs no call into the parser.
static_assert(sizeof(pugi::xml_node) == sizeof(void*) && std::is_trivially_copyable<pugi::xml_node>::value,
              "a node is one pointer");
inline bool IsNone(const pugi::xml_node& node) {
    void* raw;
    std::memcpy(&raw, &node, sizeof raw);
    return raw == nullptr;
}

// Calls visit(element, name) for every element below root (root excluded)
// in pre-order, that is document order; the walk stops when visit returns
// false. A loop with a stack of its own, so that no depth of the document
// costs the thread's stack. In a document parsed with the default options
// (ParseXml's) only elements have a name and children: text and CDATA have
// no name, and declarations, processing instructions, comments and the
// document type are not kept.
template <class Visit>
void WalkElements(pugi::xml_node root, Visit&& visit) {
    // The elements whose next siblings are still to come, the deepest last;
    // slots are left unbuilt until used.
    union Slot {
        Slot() {}
        pugi::xml_node node;
    };
    constexpr size_t kLocal = 64;
    Slot local[kLocal];
    std::vector<pugi::xml_node> heap;
    size_t depth = 0;
    for (pugi::xml_node n = root.first_child();;) {
        if (IsNone(n)) {
            if (depth == 0) return;
            --depth;
            if (depth < kLocal) {
                n = local[depth].node.next_sibling();
            } else {
                n = heap.back().next_sibling();
                heap.pop_back();
            }
            continue;
        }
        const char* key = n.name();
        if (!*key) {
            n = n.next_sibling();
            continue;
        }
        if (!visit(n, key)) return;
        if (depth < kLocal)
            local[depth].node = n;
        else
            heap.push_back(n);
        ++depth;
        n = n.first_child();
    }
}

// The text of an element: its first text or CDATA child, or null.
const char* TextOf(pugi::xml_node node) {
    // The parser's own lookup answers a text in one call; only an empty
    // answer needs telling "no text" from an empty CDATA section.
    const char* value = node.child_value();
    if (*value) return value;
    for (pugi::xml_node c = node.first_child(); !IsNone(c); c = c.next_sibling()) {
        const pugi::xml_node_type type = c.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) return c.value();
    }
    return nullptr;
}

// What FindNode finds below root, or none.
pugi::xml_node Find(pugi::xml_node root, const char* name) {
    if (!root || !name || !*name) return pugi::xml_node();
    size_t partCount = 1;
    for (const char* p = name; *p; ++p) partCount += *p == '.';
    Part local[8];
    std::vector<Part> heap;
    Part* parts = local;
    if (partCount > sizeof local / sizeof local[0]) {
        heap.resize(partCount);
        parts = heap.data();
    }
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
        if (key[0] != first.text[0] || std::strncmp(key, first.text, first.length) != 0 || key[first.length] != '\0')
            return true;
        found = MatchChain(n, parts, partCount, 1);
        return !found;
    });
    return found;
}

// What FindValues gives below root.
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
        return wanted[k].first == key[0] && !found(k) && std::strcmp(wanted[k].rest, key + 1) == 0;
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
    Wanted local[32];
    std::vector<Wanted> heap;
    Wanted* wanted = local;
    if (count > sizeof local / sizeof local[0]) {
        heap.resize(count);
        wanted = heap.data();
    }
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
    return m_doc->Wrap(Find(NodeOf(m_node), name));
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
    return m_doc->Wrap(FirstElementChild(NodeOf(m_node)));
}

CRZXmlNode* CRZXmlNode::GetFirstChild() {
    if (!m_doc) return nullptr;
    pugi::xml_node first = FirstElementChild(NodeOf(m_node));
    m_childIter = first.internal_object();
    return m_doc->Wrap(first);
}

CRZXmlNode* CRZXmlNode::GetNextChild() {
    if (!m_doc || !m_childIter) return nullptr;
    pugi::xml_node next = NextElementSibling(NodeOf(m_childIter));
    m_childIter = next.internal_object();
    return m_doc->Wrap(next);
}

CRZXmlAttr* CRZXmlNode::FindAttr(const char* name) {
    if (!name || !m_doc) return nullptr;
    return m_doc->Wrap(NodeOf(m_node).attribute(name));
}

CRZXmlAttr* CRZXmlNode::GetFirstAttr() {
    if (!m_doc) return nullptr;
    pugi::xml_attribute first = NodeOf(m_node).first_attribute();
    m_attrIter = first.internal_object();
    return m_doc->Wrap(first);
}

CRZXmlAttr* CRZXmlNode::GetNextAttr() {
    if (!m_doc || !m_attrIter) return nullptr;
    pugi::xml_attribute next = AttrOf(m_attrIter).next_attribute();
    m_attrIter = next.internal_object();
    return m_doc->Wrap(next);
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
        node->m_taken = value ? strdup(value) : nullptr;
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
    return CRZXmlElement(FirstElementChild(NodeOf(m_node)).internal_object());
}

CRZXmlElement CRZXmlElement::NextSibling() const {
    if (!m_node) return CRZXmlElement();
    return CRZXmlElement(NextElementSibling(NodeOf(m_node)).internal_object());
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

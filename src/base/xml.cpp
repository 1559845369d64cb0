// XML document model on pugixml: wrappers created on demand and cached per
// pugi node in the document, which the root owns; lookups and walks are
// loops over the parser's nodes, shared by the wrappers and the light
// element view.
#include "RZBase/RZXml.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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

pugi::xml_node NodeOf(const void* raw) {
    return pugi::xml_node(static_cast<Raw>(const_cast<void*>(raw)));
}

pugi::xml_attribute AttrOf(const void* raw) {
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(const_cast<void*>(raw)));
}

// ---- Reading the parser's nodes ------------------------------------------------
//
// The walks below need four things of a node: its name (null for text and
// CDATA, which have none; in a document parsed with ParseXml's options only
// elements have a name and children, since declarations, processing
// instructions, comments and the document type are not kept), its first
// child, its next sibling and, for text, its value. The parser's accessors
// live in its shared library, where each call costs more than the read it
// does; so the node's own fields are read directly, at the places they have
// in the parser's node, once a probe document has shown that the direct
// reads and the accessors agree on every node. Where they do not (another
// build of the parser), every read goes through the accessors.

// Through the accessors.
struct ApiNodes {
    static const char* Name(Raw n) {
        const char* name = pugi::xml_node(n).name();
        return *name ? name : nullptr;
    }
    static Raw FirstChild(Raw n) { return pugi::xml_node(n).first_child().internal_object(); }
    static Raw NextSibling(Raw n) { return pugi::xml_node(n).next_sibling().internal_object(); }
    static const char* Value(Raw n) { return pugi::xml_node(n).value(); }
};

// Straight from the node: header, name, value, parent, first child, previous
// sibling, next sibling, first attribute, each one pointer wide.
struct DirectNodes {
    enum Field { kName = 1, kValue = 2, kFirstChild = 4, kNextSibling = 6 };
    template <class T>
    static T Read(Raw n, Field field) {
        T value;
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(n) + field * sizeof(void*), sizeof value);
        return value;
    }
    static const char* Name(Raw n) { return Read<const char*>(n, kName); }
    static Raw FirstChild(Raw n) { return Read<Raw>(n, kFirstChild); }
    static Raw NextSibling(Raw n) { return Read<Raw>(n, kNextSibling); }
    static const char* Value(Raw n) {
        const char* value = Read<const char*>(n, kValue);
        return value ? value : "";
    }
};

// True when the direct reads give what the accessors give on every node of
// a probe document with elements, text, CDATA (an empty one too), mixed
// content and attributes.
bool DirectReadsAgree() {
    static const char kProbe[] =
        "<r a=\"1\"><e>t</e><f><![CDATA[c]]></f><g/><h b=\"2\">x<i>y</i>z</h><j><![CDATA[]]></j></r>";
    pugi::xml_document doc;
    if (!doc.load_buffer(kProbe, sizeof kProbe - 1, pugi::parse_default)) return false;
    std::vector<pugi::xml_node> open{doc.document_element()};
    size_t seen = 0;
    while (!open.empty()) {
        const pugi::xml_node n = open.back();
        open.pop_back();
        ++seen;
        const Raw raw = n.internal_object();
        const char* name = n.name();
        const pugi::xml_node_type type = n.type();
        if (type == pugi::node_element) {
            if (!*name || DirectNodes::Name(raw) != name) return false;
        } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (DirectNodes::Name(raw) != nullptr) return false;
            const char* value = DirectNodes::Read<const char*>(raw, DirectNodes::kValue);
            if (value ? value != n.value() : *n.value() != '\0') return false;
        } else {
            return false;
        }
        if (DirectNodes::FirstChild(raw) != n.first_child().internal_object() ||
            DirectNodes::NextSibling(raw) != n.next_sibling().internal_object())
            return false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) open.push_back(c);
    }
    return seen == 13;
}

std::atomic<bool> g_allowDirect{true};  // test hook: false reads through the accessors only

bool Direct() {
    static const bool agree = DirectReadsAgree();
    return agree && g_allowDirect.load(std::memory_order_relaxed);
}

// The first element from c on among c and its next siblings, or null.
template <class Nodes>
Raw ElementFrom(Raw c) {
    while (c && !Nodes::Name(c)) c = Nodes::NextSibling(c);
    return c;
}

// Calls visit(element, name) for every element below root (root excluded)
// in pre-order, that is document order; the walk stops when visit returns
// false. A loop with a stack of its own, so that no depth of the document
// costs the thread's stack.
template <class Nodes, class Visit>
void WalkElements(Raw root, Visit&& visit) {
    Raw local[64];  // the elements whose next siblings are still to come, the deepest last
    std::vector<Raw> heap;
    size_t depth = 0;
    for (Raw n = Nodes::FirstChild(root);;) {
        if (!n) {
            if (depth == 0) return;
            --depth;
            if (depth < sizeof local / sizeof local[0]) {
                n = Nodes::NextSibling(local[depth]);
            } else {
                n = Nodes::NextSibling(heap.back());
                heap.pop_back();
            }
            continue;
        }
        const char* key = Nodes::Name(n);
        if (!key) {
            n = Nodes::NextSibling(n);
            continue;
        }
        if (!visit(n, key)) return;
        if (depth < sizeof local / sizeof local[0])
            local[depth] = n;
        else
            heap.push_back(n);
        ++depth;
        n = Nodes::FirstChild(n);
    }
}

// The text of an element: its first text or CDATA child, or null.
template <class Nodes>
const char* TextOf(Raw node) {
    for (Raw c = Nodes::FirstChild(node); c; c = Nodes::NextSibling(c))
        if (!Nodes::Name(c)) return Nodes::Value(c);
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
template <class Nodes>
Raw MatchChain(Raw node, const Part* parts, size_t partCount, size_t index) {
    if (index == partCount) return node;
    const Part& part = parts[index];
    for (Raw c = ElementFrom<Nodes>(Nodes::FirstChild(node)); c; c = ElementFrom<Nodes>(Nodes::NextSibling(c))) {
        if (!NameIs(Nodes::Name(c), part.text, part.length)) continue;
        if (Raw found = MatchChain<Nodes>(c, parts, partCount, index + 1)) return found;
    }
    return nullptr;
}

// What FindNode finds below root, or null.
template <class Nodes>
Raw FindIn(Raw root, const char* name) {
    size_t partCount = 1;
    for (const char* p = name; *p; ++p) partCount += *p == '.';
    SmallArray<Part, 8> buffer(partCount);
    Part* parts = buffer.data();
    size_t index = 0;
    for (const char* p = name;;) {
        const char* dot = std::strchr(p, '.');
        size_t len = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
        if (len == 0) return nullptr;  // "a..b", ".a", "a."
        parts[index++] = {p, len};
        if (!dot) break;
        p = dot + 1;
    }
    const Part& first = parts[0];
    Raw found = nullptr;
    WalkElements<Nodes>(root, [&](Raw n, const char* key) {
        if (!NameIs(key, first.text, first.length)) return true;
        found = MatchChain<Nodes>(n, parts, partCount, 1);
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
template <class Nodes>
void MatchValues(Raw root, const Wanted* wanted, size_t wantedCount, const char** values) {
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
    WalkElements<Nodes>(root, [&](Raw n, const char* key) {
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
        const char* text = TextOf<Nodes>(n);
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

// ---- The operations on raw nodes, through the reads that agree -------------------

const char* NameOf(Raw n) {
    const char* name = Direct() ? DirectNodes::Name(n) : ApiNodes::Name(n);
    return name ? name : "";
}

const char* TextOf(Raw n) {
    return Direct() ? TextOf<DirectNodes>(n) : TextOf<ApiNodes>(n);
}

Raw FirstElement(Raw n) {
    return Direct() ? ElementFrom<DirectNodes>(DirectNodes::FirstChild(n))
                    : ElementFrom<ApiNodes>(ApiNodes::FirstChild(n));
}

Raw NextElement(Raw n) {
    return Direct() ? ElementFrom<DirectNodes>(DirectNodes::NextSibling(n))
                    : ElementFrom<ApiNodes>(ApiNodes::NextSibling(n));
}

Raw Find(Raw root, const char* name) {
    if (!root || !name || !*name) return nullptr;
    return Direct() ? FindIn<DirectNodes>(root, name) : FindIn<ApiNodes>(root, name);
}

void MatchValues(Raw root, const Wanted* wanted, size_t wantedCount, const char** values) {
    if (Direct())
        MatchValues<DirectNodes>(root, wanted, wantedCount, values);
    else
        MatchValues<ApiNodes>(root, wanted, wantedCount, values);
}

// What FindValues gives below root for names[0..count).
void FindValuesBelow(Raw root, const char* const* names, size_t count, const char** values) {
    if (!values) return;
    for (size_t i = 0; i < count; ++i) values[i] = nullptr;
    if (!names || !root) return;
    // Names with a dot are paths, looked up one by one; the plain ones share
    // a single walk.
    for (size_t i = 0; i < count; ++i) {
        if (names[i] && std::strchr(names[i], '.')) {
            Raw found = Find(root, names[i]);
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
void FindValuesBelow(Raw root, const CRZXmlNames& names, const char** values) {
    if (!values) return;
    for (size_t i = 0; i < names.m_count; ++i) values[i] = nullptr;
    if (!root) return;
    for (size_t i : names.m_paths) {
        Raw found = Find(root, names.m_names[i]);
        values[i] = found ? TextOf(found) : nullptr;
    }
    MatchValues(root, names.m_entries.data(), names.m_entries.size(), values);
}

Raw RawOf(const void* node) { return static_cast<Raw>(const_cast<void*>(node)); }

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
    return m_doc->Wrap(NodeOf(Find(RawOf(m_node), name)));
}

void CRZXmlNode::FindValues(const char* const* names, size_t count, const char** values) {
    if (!m_doc) {
        if (values)
            for (size_t i = 0; i < count; ++i) values[i] = nullptr;
        return;
    }
    FindValuesBelow(RawOf(m_node), names, count, values);
}

CRZXmlNode* CRZXmlNode::GetFirstNode() {
    if (!m_doc) return nullptr;
    return m_doc->Wrap(NodeOf(FirstElement(RawOf(m_node))));
}

CRZXmlNode* CRZXmlNode::GetFirstChild() {
    if (!m_doc) return nullptr;
    Raw first = FirstElement(RawOf(m_node));
    m_childIter = first;
    return m_doc->Wrap(NodeOf(first));
}

CRZXmlNode* CRZXmlNode::GetNextChild() {
    if (!m_doc || !m_childIter) return nullptr;
    Raw next = NextElement(RawOf(m_childIter));
    m_childIter = next;
    return m_doc->Wrap(NodeOf(next));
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
    return TextOf(RawOf(m_node));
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
    return CRZXmlElement(FirstElement(RawOf(m_node)));
}

CRZXmlElement CRZXmlElement::NextSibling() const {
    if (!m_node) return CRZXmlElement();
    return CRZXmlElement(NextElement(RawOf(m_node)));
}

CRZXmlElement CRZXmlElement::Find(const char* name) const {
    if (!m_node) return CRZXmlElement();
    return CRZXmlElement(::Find(RawOf(m_node), name));
}

void CRZXmlElement::FindValues(const char* const* names, size_t count, const char** values) const {
    if (!m_node) {
        if (values)
            for (size_t i = 0; i < count; ++i) values[i] = nullptr;
        return;
    }
    FindValuesBelow(RawOf(m_node), names, count, values);
}

const char* CRZXmlElement::GetKey() const {
    if (!m_node) return "";
    return NameOf(RawOf(m_node));
}

const char* CRZXmlElement::GetValue() const {
    if (!m_node) return nullptr;
    return TextOf(RawOf(m_node));
}

bool CRZXmlElement::IsNamed(const char* name) const {
    if (!m_node || !name) return false;
    return std::strcmp(NameOf(RawOf(m_node)), name) == 0;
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
    FindValuesBelow(RawOf(m_node), names, values);
}

bool RZXmlAllowDirectReads(bool allow) {
    g_allowDirect.store(allow);
    return Direct();
}

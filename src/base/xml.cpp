// XML document model on pugixml: wrappers created on demand and cached per
// pugi node in the document, which the root owns.
#include "RZBase/RZXml.h"

#include <algorithm>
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

pugi::xml_node FirstElementChild(pugi::xml_node node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return pugi::xml_node();
}

pugi::xml_node NextElementSibling(pugi::xml_node node) {
    for (pugi::xml_node c = node.next_sibling(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return pugi::xml_node();
}

struct Part {
    const char* text;
    size_t length;
};

// The first element child of node, in order, that starts the chain
// parts[index..]: each part a direct child of the one before (depth-first
// with backtracking). Depth is the number of parts, not the document's.
pugi::xml_node MatchChain(pugi::xml_node node, const std::vector<Part>& parts, size_t index) {
    if (index == parts.size()) return node;
    const Part& part = parts[index];
    for (pugi::xml_node c = FirstElementChild(node); c; c = NextElementSibling(c)) {
        if (!IsNamed(c, part.text, part.length)) continue;
        if (pugi::xml_node found = MatchChain(c, parts, index + 1)) return found;
    }
    return pugi::xml_node();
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
    if (!name || !*name || !m_doc) return nullptr;
    std::vector<Part> parts;
    for (const char* p = name;;) {
        const char* dot = std::strchr(p, '.');
        size_t len = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
        if (len == 0) return nullptr;  // "a..b", ".a", "a."
        parts.push_back({p, len});
        if (!dot) break;
        p = dot + 1;
    }
    // pugixml's own walk (pre-order, document order) costs one call per node.
    struct Walker : pugi::xml_tree_walker {
        const std::vector<Part>* parts;
        pugi::xml_node found;
        bool for_each(pugi::xml_node& n) override {
            const Part& first = (*parts)[0];
            if (!IsNamed(n, first.text, first.length)) return true;
            found = MatchChain(n, *parts, 1);
            return !found;
        }
    } walker;
    walker.parts = &parts;
    NodeOf(m_node).traverse(walker);
    return walker.found ? m_doc->Wrap(walker.found) : nullptr;
}

void CRZXmlNode::FindValues(const char* const* names, size_t count, const char** values) {
    if (!values) return;
    for (size_t i = 0; i < count; ++i) values[i] = nullptr;
    if (!names || !m_doc) return;
    // Names with a dot are paths, looked up one by one; the plain ones share
    // a single pre-order walk, where the first element of each name wins.
    // Those still open are listed in open[0..count), found ones dropped.
    size_t local[32];
    std::vector<size_t> heap;
    size_t* open = local;
    if (count > sizeof local / sizeof local[0]) {
        heap.resize(count);
        open = heap.data();
    }
    size_t openCount = 0;
    for (size_t i = 0; i < count; ++i) {
        const char* name = names[i];
        if (!name || !*name) continue;
        if (std::strchr(name, '.')) {
            CRZXmlNode* found = FindNode(name);
            values[i] = found ? found->GetValue() : nullptr;
        } else {
            open[openCount++] = i;
        }
    }
    if (openCount == 0) return;
    // pugixml's own walk (pre-order, document order) costs one call per node.
    struct Walker : pugi::xml_tree_walker {
        const char* const* names;
        const char** values;
        size_t* open;
        size_t openCount;
        bool for_each(pugi::xml_node& n) override {
            // Text has no name: the type is asked only of a node whose name
            // matches (a processing instruction has one too).
            const char* key = n.name();
            if (!*key) return true;
            int element = -1;  // not asked yet
            for (size_t k = 0; k < openCount;) {
                const size_t i = open[k];
                if (key[0] != names[i][0] || std::strcmp(key + 1, names[i] + 1) != 0) {
                    ++k;
                    continue;
                }
                if (element < 0) element = n.type() == pugi::node_element;
                if (!element) break;
                pugi::xml_text text = n.text();
                values[i] = text ? text.get() : nullptr;
                open[k] = open[--openCount];  // the same name may be asked twice
            }
            return openCount != 0;
        }
    } walker;
    walker.names = names;
    walker.values = values;
    walker.open = open;
    walker.openCount = openCount;
    NodeOf(m_node).traverse(walker);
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
    pugi::xml_text text = NodeOf(m_node).text();
    return text ? text.get() : nullptr;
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

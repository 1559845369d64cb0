// XML document model on pugixml: wrappers created on demand and cached per
// pugi node in the document, which the root owns.
#include "RZBase/RZXml.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

class CRZXmlDocument {
public:
    pugi::xml_document m_xml;
    CRZXmlNode* m_root = nullptr;  // owns this document
    std::unordered_map<pugi::xml_node_struct*, std::unique_ptr<CRZXmlNode>> m_nodes;
    std::unordered_map<pugi::xml_attribute_struct*, std::unique_ptr<CRZXmlAttr>> m_attrs;

    CRZXmlNode* Wrap(pugi::xml_node node) {
        pugi::xml_node_struct* raw = node.internal_object();
        if (!raw) return nullptr;
        if (raw == m_xml.internal_object()) return m_root;
        std::unique_ptr<CRZXmlNode>& slot = m_nodes[raw];
        if (!slot) {
            slot.reset(new CRZXmlNode());
            slot->m_doc = this;
            slot->m_node = raw;
        }
        return slot.get();
    }

    CRZXmlAttr* Wrap(pugi::xml_attribute attr) {
        pugi::xml_attribute_struct* raw = attr.internal_object();
        if (!raw) return nullptr;
        std::unique_ptr<CRZXmlAttr>& slot = m_attrs[raw];
        if (!slot) {
            slot.reset(new CRZXmlAttr());
            slot->m_attr = raw;
        }
        return slot.get();
    }
};

namespace {

pugi::xml_node NodeOf(const void* raw) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(raw)));
}

pugi::xml_attribute AttrOf(const void* raw) {
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(const_cast<void*>(raw)));
}

bool IsNamed(pugi::xml_node node, const char* name, size_t length) {
    if (node.type() != pugi::node_element) return false;
    const char* n = node.name();
    return std::strncmp(n, name, length) == 0 && n[length] == '\0';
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

// The node after current in a pre-order walk of the subtree below top, or
// null at its end (no recursion, whatever the depth).
pugi::xml_node NextInSubtree(pugi::xml_node current, pugi::xml_node top) {
    if (pugi::xml_node child = current.first_child()) return child;
    while (current && current != top) {
        if (pugi::xml_node sibling = current.next_sibling()) return sibling;
        current = current.parent();
    }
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
    if (!result || !doc->m_xml.document_element()) return nullptr;
    CRZXmlNode* root = new CRZXmlNode();
    root->m_doc = doc.get();
    root->m_node = doc->m_xml.internal_object();
    doc->m_root = root;
    root->m_owned = std::move(doc);
    return root;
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
    pugi::xml_node top = NodeOf(m_node);
    for (pugi::xml_node n = top.first_child(); n; n = NextInSubtree(n, top)) {
        if (!IsNamed(n, parts[0].text, parts[0].length)) continue;
        if (pugi::xml_node found = MatchChain(n, parts, 1)) return m_doc->Wrap(found);
    }
    return nullptr;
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

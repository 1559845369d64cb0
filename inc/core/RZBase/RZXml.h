// XML document model on pugixml.
//
// CRZXmlNode::ParseXml gives the root of a parsed document; every other node
// and attribute handed out by the tree belongs to it. Only the root may be
// deleted. What FindNode, GetFirstNode and FindAttr find from the root, or
// from a node found that way, lives until the root is deleted, and the same
// element always gives the same node. A walk (GetFirstChild/GetNextChild,
// GetFirstAttr/GetNextAttr) hands out one wrapper, pointed at each child in
// turn: a child, and everything found from it, stays valid only until the
// walk that handed it out moves on. CRZXmlElement is a light view of the same
// nodes for readers that walk many records: it makes no wrapper at all.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "RZBase/RZObject.h"

class CRZXmlDocument;

// A table of element names prepared once for FindValues (which names are
// paths, which repeat another), for a reader that asks the same names of
// many records. It keeps the table's address: the names must outlive it
// and stay unchanged (a static table of literals).
class CRZXmlNames {
public:
    CRZXmlNames(const char* const* names, size_t count);
    size_t Count() const { return m_count; }

    // One plain name: its first character and the rest, its place in the
    // table, and the first and next entry of the same name (the table's
    // count when none follows).
    struct Entry {
        char first;
        const char* rest;
        size_t index;
        size_t sameFirst;
        size_t sameNext;
    };
    const char* const* m_names;
    size_t m_count;
    std::vector<Entry> m_entries;  // the plain names, in table order
    std::vector<size_t> m_paths;   // places of the dotted names
};

// A light view of one node of a parsed document, in the parser's own style:
// a value that wraps the parser's node, costs nothing to copy or drop and
// keeps no state. It is valid while its document lives. An empty view
// ("none") answers every question with nothing, so a walk needs no null
// checks: Find on none is none, GetValue null, GetKey "".
class CRZXmlElement {
public:
    CRZXmlElement() = default;
    explicit operator bool() const { return m_node != nullptr; }

    // The first child element; the next sibling element; none past the last.
    CRZXmlElement FirstChild() const;
    CRZXmlElement NextSibling() const;
    // What CRZXmlNode::FindNode finds below this node, as a view.
    CRZXmlElement Find(const char* name) const;
    // What CRZXmlNode::FindValues gives below this node; the second form
    // for a prepared table (values has names.Count() slots).
    void FindValues(const char* const* names, size_t count, const char** values) const;
    void FindValues(const CRZXmlNames& names, const char** values) const;

    const char* GetKey() const;    // element name ("" for the document and for none)
    const char* GetValue() const;  // as CRZXmlNode::GetValue; null for none
    bool IsNamed(const char* name) const;  // GetKey() is name (a null name never)

private:
    friend class CRZXmlNode;
    explicit CRZXmlElement(void* node) : m_node(node) {}
    void* m_node = nullptr;  // pugi::xml_node_struct*
};

class CRZXmlAttr {
public:
    const char* GetKey() const;    // attribute name
    const char* GetValue() const;  // attribute value ("" when empty)

private:
    friend class CRZXmlNode;
    friend class CRZXmlDocument;
    void* m_attr = nullptr;        // pugi::xml_attribute_struct*
    CRZXmlAttr* m_next = nullptr;  // next in the document's table or in a walk step's list
};

class CRZXmlNode : public CRZObject {
public:
    // Parses length bytes of text; the root of the document, or null when the
    // text is no well-formed XML document with an element.
    static CRZXmlNode* ParseXml(const char* text, size_t length);
    // The same on a text the document takes over (and parses in place,
    // without a copy); text is left empty whatever the outcome.
    static CRZXmlNode* ParseXml(std::string&& text);
    ~CRZXmlNode() override;

    // The first element below this node, in document order, named name; a
    // dotted name ("body.content.big") names a path: an element named like
    // the first part anywhere below, then a child for each further part.
    CRZXmlNode* FindNode(const char* name);
    // For each of count names, the value (GetValue) of the element FindNode
    // finds for it, or null (no such element, no text, a null or empty
    // name), in values[0..count); the plain names share one walk of the
    // subtree. The texts live as long as the document.
    void FindValues(const char* const* names, size_t count, const char** values);
    // The first child element (for the root: the document element).
    CRZXmlNode* GetFirstNode();
    // Child elements in document order: GetFirstChild starts the walk,
    // GetNextChild continues it; null past the last child. Both hand out the
    // same wrapper, pointed at the next child: a child, and the nodes and
    // attributes found from it, are valid until the next GetFirstChild or
    // GetNextChild of this node that hands out a child. A walk costs no
    // memory per child.
    CRZXmlNode* GetFirstChild();
    CRZXmlNode* GetNextChild();
    // Attributes, by name or in document order. The walk hands out one
    // wrapper, valid until the next GetFirstAttr or GetNextAttr of this node.
    CRZXmlAttr* FindAttr(const char* name);
    CRZXmlAttr* GetFirstAttr();
    CRZXmlAttr* GetNextAttr();

    // This node as a light view (the root's view is the document: its
    // FirstChild is the document element).
    CRZXmlElement AsElement() const { return CRZXmlElement(m_node); }

    const char* GetKey() const;  // element name ("" for the root)
    // The element's text (its first text or CDATA child, entities decoded),
    // or null when the element holds no text.
    const char* GetValue() const;
    // Hands the element's text over: the address of a pointer to a copy of
    // the text (RZHandOverCopy), null when there is none and when memory for
    // the copy ran out (GetValue() then still gives the text). A caller that
    // sets the pointer to null owns the copy and releases it with free();
    // otherwise the tree releases it (for a walk's child: when the walk
    // moves on).
    static char** GetValue(CRZXmlNode* node);

private:
    friend class CRZXmlDocument;
    CRZXmlNode() = default;
    CRZXmlDocument* m_doc = nullptr;     // the document this node belongs to
    std::unique_ptr<CRZXmlDocument> m_owned;  // set on the root only
    void* m_node = nullptr;              // pugi::xml_node_struct*
    void* m_childIter = nullptr;         // last child handed out by the walk
    void* m_attrIter = nullptr;          // last attribute handed out by the walk
    char* m_taken = nullptr;             // copy handed out by GetValue(node)
    bool m_takenMade = false;
    // The walk's child this node was reached from (the node itself when it
    // is one); null for a node the document keeps.
    CRZXmlNode* m_step = nullptr;
    CRZXmlNode* m_walk = nullptr;        // what this node's walk hands out, made at its first walk
    CRZXmlAttr* m_attrWalk = nullptr;    // the same for its attributes
    CRZXmlNode* m_next = nullptr;        // next in the document's table or in a walk step's list
    // On a walk's child: the nodes and attributes found from it since the
    // walk pointed it at its element, and the spare wrappers of earlier
    // children that the next ones reuse.
    CRZXmlNode* m_stepNodes = nullptr;
    CRZXmlNode* m_spareNodes = nullptr;
    CRZXmlAttr* m_stepAttrs = nullptr;
    CRZXmlAttr* m_spareAttrs = nullptr;
};

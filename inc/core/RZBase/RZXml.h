// XML document model on pugixml.
//
// CRZXmlNode::ParseXml gives the root of a parsed document; every other node
// and attribute handed out by the tree belongs to it and lives until the root
// is deleted. Only the root may be deleted.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "RZBase/RZObject.h"

class CRZXmlDocument;

class CRZXmlAttr {
public:
    const char* GetKey() const;    // attribute name
    const char* GetValue() const;  // attribute value ("" when empty)

private:
    friend class CRZXmlNode;
    friend class CRZXmlDocument;
    void* m_attr = nullptr;        // pugi::xml_attribute_struct*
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
    // GetNextChild continues it; null past the last child.
    CRZXmlNode* GetFirstChild();
    CRZXmlNode* GetNextChild();
    // Attributes, by name or in document order.
    CRZXmlAttr* FindAttr(const char* name);
    CRZXmlAttr* GetFirstAttr();
    CRZXmlAttr* GetNextAttr();

    const char* GetKey() const;  // element name ("" for the root)
    // The element's text (its first text or CDATA child, entities decoded),
    // or null when the element holds no text.
    const char* GetValue() const;
    // Hands the element's text over: the address of a pointer to a malloc'd
    // copy of the text (null when there is none). A caller that sets the
    // pointer to null owns the copy and releases it with free(); otherwise
    // the tree releases it.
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
};

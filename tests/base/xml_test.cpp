// CRZXmlNode on pugixml: lookups, walks, values, take-over, hostile input.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RZBase/RZXml.h"

namespace {

using Tree = std::unique_ptr<CRZXmlNode>;

Tree Parse(const std::string& text) { return Tree(CRZXmlNode::ParseXml(text.data(), text.size())); }

const char* const kReply =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<envelope><header/><body>"
    "<command>get.x</command><error>0</error>"
    "<content>"
    "<item id=\"1\" name=\"first\" mod=\"\">A</item>"
    "<item id=\"2\">B</item>"
    "<empty/>"
    "<text>a &amp; b &lt;c&gt; &#65;</text>"
    "<cdata><![CDATA[<raw> & stuff]]></cdata>"
    "<mixed><child/>tail</mixed>"
    "</content>"
    "</body></envelope>";

std::vector<std::string> ChildNames(CRZXmlNode* node) {
    std::vector<std::string> names;
    for (CRZXmlNode* c = node->GetFirstChild(); c; c = node->GetNextChild()) names.push_back(c->GetKey());
    return names;
}

}  // namespace

TEST(Xml, FindNodePlainName) {
    Tree root = Parse(kReply);
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->GetKey(), "");
    CRZXmlNode* error = root->FindNode("error");
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->GetValue(), "0");
    // the first in document order, at any depth
    CRZXmlNode* item = root->FindNode("item");
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetValue(), "A");
    EXPECT_EQ(root->FindNode("missing"), nullptr);
    EXPECT_EQ(root->FindNode(""), nullptr);
    EXPECT_EQ(root->FindNode(nullptr), nullptr);
    // below the node, not the node itself
    CRZXmlNode* content = root->FindNode("content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->FindNode("content"), nullptr);
    EXPECT_EQ(content->FindNode("error"), nullptr);
    EXPECT_EQ(content->FindNode("item"), item);
    // the same element always gives the same wrapper
    EXPECT_EQ(root->FindNode("item"), item);
    EXPECT_EQ(root->GetFirstNode(), root->FindNode("envelope"));
}

TEST(Xml, FindNodeDottedPath) {
    Tree root = Parse(kReply);
    ASSERT_TRUE(root);
    CRZXmlNode* found = root->FindNode("body.content.text");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetValue(), "a & b <c> A");
    EXPECT_EQ(root->FindNode("envelope.body.error"), root->FindNode("error"));
    EXPECT_EQ(root->FindNode("body.text"), nullptr);  // not a direct child
    EXPECT_EQ(root->FindNode("body..content"), nullptr);
    EXPECT_EQ(root->FindNode("body."), nullptr);
    EXPECT_EQ(root->FindNode(".body"), nullptr);
}

TEST(Xml, DottedPathBacktracks) {
    // the first "body" has a "content" without "big", the second content of
    // the first body has one, and a later body has another
    Tree root = Parse(
        "<r><x><body><content><small>1</small></content><content><big>2</big></content></body></x>"
        "<content><big>no</big></content>"
        "<body><content><big>3</big></content></body></r>");
    ASSERT_TRUE(root);
    CRZXmlNode* big = root->FindNode("body.content.big");
    ASSERT_NE(big, nullptr);
    EXPECT_STREQ(big->GetValue(), "2");
    // the path's first part may not be the start node itself
    CRZXmlNode* body = root->FindNode("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->FindNode("body.content.big"), nullptr);
    EXPECT_STREQ(body->FindNode("content.big")->GetValue(), "2");
    // a first part whose match has no such children goes on to the next match
    Tree later = Parse("<r><a><b/></a><a><b><c>yes</c></b></a></r>");
    ASSERT_TRUE(later);
    ASSERT_NE(later->FindNode("a.b.c"), nullptr);
    EXPECT_STREQ(later->FindNode("a.b.c")->GetValue(), "yes");
}

TEST(Xml, ChildrenAndAttributesInOrder) {
    Tree root = Parse(kReply);
    ASSERT_TRUE(root);
    CRZXmlNode* content = root->FindNode("content");
    EXPECT_EQ(ChildNames(content), (std::vector<std::string>{"item", "item", "empty", "text", "cdata", "mixed"}));
    // the walk restarts, and past the end stays at null
    EXPECT_EQ(ChildNames(content).size(), 6u);
    EXPECT_EQ(content->GetNextChild(), nullptr);
    EXPECT_EQ(content->GetNextChild(), nullptr);
    // text and other non-element children are skipped
    EXPECT_EQ(ChildNames(root->FindNode("mixed")), (std::vector<std::string>{"child"}));
    EXPECT_EQ(root->FindNode("empty")->GetFirstChild(), nullptr);
    EXPECT_EQ(root->FindNode("empty")->GetNextChild(), nullptr);

    CRZXmlNode* item = root->FindNode("item");
    std::vector<std::pair<std::string, std::string>> attrs;
    for (CRZXmlAttr* a = item->GetFirstAttr(); a; a = item->GetNextAttr()) attrs.emplace_back(a->GetKey(), a->GetValue());
    EXPECT_EQ(attrs, (std::vector<std::pair<std::string, std::string>>{{"id", "1"}, {"name", "first"}, {"mod", ""}}));
    EXPECT_EQ(item->GetNextAttr(), nullptr);
    ASSERT_NE(item->FindAttr("name"), nullptr);
    EXPECT_STREQ(item->FindAttr("name")->GetValue(), "first");
    EXPECT_EQ(item->FindAttr("name"), item->FindAttr("name"));
    EXPECT_EQ(item->FindAttr("none"), nullptr);
    EXPECT_EQ(item->FindAttr(nullptr), nullptr);
    EXPECT_EQ(root->FindNode("empty")->GetFirstAttr(), nullptr);
}

TEST(Xml, ValueNullTextCdataEntities) {
    Tree root = Parse(kReply);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->FindNode("empty")->GetValue(), nullptr);
    EXPECT_EQ(root->FindNode("content")->GetValue(), nullptr);  // elements only
    EXPECT_STREQ(root->FindNode("cdata")->GetValue(), "<raw> & stuff");
    EXPECT_STREQ(root->FindNode("text")->GetValue(), "a & b <c> A");
    EXPECT_STREQ(root->FindNode("mixed")->GetValue(), "tail");
}

TEST(Xml, TakeOverValue) {
    Tree root = Parse(kReply);
    ASSERT_TRUE(root);
    CRZXmlNode* text = root->FindNode("text");
    char** taken = CRZXmlNode::GetValue(text);
    ASSERT_NE(taken, nullptr);
    ASSERT_NE(*taken, nullptr);
    EXPECT_STREQ(*taken, "a & b <c> A");
    EXPECT_EQ(CRZXmlNode::GetValue(text), taken);  // same slot every time
    char* mine = *taken;
    *taken = nullptr;  // the caller owns it now
    EXPECT_EQ(*CRZXmlNode::GetValue(text), nullptr);
    EXPECT_STREQ(text->GetValue(), "a & b <c> A");  // the tree keeps its own text

    // a copy left in place is freed with the tree
    char** kept = CRZXmlNode::GetValue(root->FindNode("item"));
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(*kept, "A");
    // no text: a slot holding null
    char** none = CRZXmlNode::GetValue(root->FindNode("empty"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(*none, nullptr);
    EXPECT_EQ(CRZXmlNode::GetValue(nullptr), nullptr);
    root.reset();
    EXPECT_STREQ(mine, "a & b <c> A");  // still valid after the tree is gone
    std::free(mine);
}

TEST(Xml, MalformedInputGivesNull) {
    const char* bad[] = {
        "",
        "hello",
        "<?xml version=\"1.0\"?>",
        "<!-- only a comment -->",
        "<envelope><body><error>0</error>",  // truncated
        "<a></b>",
        "<a",
        "<a x=\"1></a>",
        "{\"error\": 0}",
    };
    for (const char* text : bad) EXPECT_EQ(CRZXmlNode::ParseXml(text, std::strlen(text)), nullptr) << text;
    EXPECT_EQ(CRZXmlNode::ParseXml(nullptr, 10), nullptr);
    // every truncation of a reply either parses or gives null, never more
    const std::string reply = kReply;
    for (size_t n = 0; n < reply.size(); ++n) Tree t(CRZXmlNode::ParseXml(reply.data(), n));
    // the length is honoured: no reading up to a terminator
    std::string withTail = std::string("<a>1</a>") + "garbage<<<";
    Tree a = Tree(CRZXmlNode::ParseXml(withTail.data(), 8));
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->FindNode("a")->GetValue(), "1");
}

TEST(Xml, ParseCopiesText) {
    std::string text = "<a><b>value</b></a>";
    Tree root = Parse(text);
    text.assign(text.size(), 'x');
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->FindNode("a.b")->GetValue(), "value");
}

TEST(Xml, DeepNestingDoesNotCrash) {
    const int depth = 100000;
    std::string text;
    text.reserve(depth * 8 + 32);
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "<leaf>deep</leaf>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    Tree root = Parse(text);
    ASSERT_TRUE(root);
    CRZXmlNode* leaf = root->FindNode("leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(leaf->GetValue(), "deep");
    EXPECT_EQ(root->FindNode("missing"), nullptr);
    EXPECT_EQ(root->FindNode("a.a.missing"), nullptr);
    EXPECT_EQ(root->FindNode("a.leaf"), leaf);
    // walking down by children creates one wrapper per level; all freed with the root
    CRZXmlNode* node = root.get();
    for (int i = 0; i < 1000 && node; ++i) node = node->GetFirstChild();
    EXPECT_NE(node, nullptr);
}

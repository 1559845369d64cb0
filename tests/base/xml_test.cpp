// CRZXmlNode on pugixml: lookups, walks, values, take-over, hostile input.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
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

TEST(Xml, ParseTakingTheTextOverGivesTheSameTree) {
    // The text parsed where it lies: entities, CDATA and attributes decode
    // as from a copy, and the tree outlives the caller's string.
    Tree copied = Parse(kReply);
    Tree taken;
    {
        std::string text = kReply;
        taken.reset(CRZXmlNode::ParseXml(std::move(text)));
        EXPECT_TRUE(text.empty());
        text.assign(4096, 'x');  // whatever the caller does with it now
    }
    ASSERT_TRUE(copied);
    ASSERT_TRUE(taken);
    for (const char* path : {"command", "error", "item", "text", "cdata", "mixed", "content.item", "body.content.text"}) {
        const char* a = copied->FindNode(path)->GetValue();
        const char* b = taken->FindNode(path)->GetValue();
        EXPECT_STREQ(a ? a : "(null)", b ? b : "(null)") << path;
    }
    EXPECT_EQ(taken->FindNode("empty")->GetValue(), nullptr);
    EXPECT_STREQ(taken->FindNode("item")->FindAttr("name")->GetValue(), "first");
    char** value = CRZXmlNode::GetValue(taken->FindNode("text"));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(*value, "a & b <c> A");

    // A short text (held inside the string itself) and texts that are no document.
    std::string shortText = "<a>1</a>";
    Tree small(CRZXmlNode::ParseXml(std::move(shortText)));
    ASSERT_TRUE(small);
    EXPECT_STREQ(small->FindNode("a")->GetValue(), "1");
    for (const char* bad : {"", "<a>", "plain text", "<a></b>", "<!-- only a comment -->"}) {
        std::string text = bad;
        EXPECT_EQ(CRZXmlNode::ParseXml(std::move(text)), nullptr) << bad;
        EXPECT_TRUE(text.empty()) << bad;
    }
}

TEST(Xml, FindValuesGivesWhatFindNodeFinds) {
    const std::string text =
        "<r><rec>"
        "<?name not an element?>"
        "<deep><name>inner</name><id>7</id></deep>"
        "<name>outer</name>"
        "<!-- name -->"
        "<empty/><code><![CDATA[x<y]]></code><amp>a &amp; b</amp>"
        "<deep><size>second deep</size></deep>"
        "<size>1</size><id>8</id>"
        "</rec><after>out of the record</after></r>";
    Tree root = Parse(text);
    ASSERT_TRUE(root);
    CRZXmlNode* rec = root->FindNode("rec");
    ASSERT_NE(rec, nullptr);
    std::vector<const char*> names = {"name",     "id",   "empty", "code", "amp",  "size", "missing", "after",
                                      "deep.name", "deep.size", "rec", "",    nullptr, "name", "deep",   "a..b"};
    // Past the names kept on the stack too.
    for (int i = 0; i < 40; ++i) names.push_back(i % 2 ? "size" : "amp");
    // Also a name asked again after others, and names asked in another
    // order than the elements come.
    for (const char* name : {"id", "name", "size", "deep.size", "id"}) names.push_back(name);
    const CRZXmlNames prepared(names.data(), names.size());
    ASSERT_EQ(prepared.Count(), names.size());
    for (CRZXmlNode* node : {rec, root.get()}) {
        std::vector<const char*> values(names.size(), "stale"), viewed(names.size(), "stale"),
            fromTable(names.size(), "stale");
        node->FindValues(names.data(), names.size(), values.data());
        node->AsElement().FindValues(names.data(), names.size(), viewed.data());
        node->AsElement().FindValues(prepared, fromTable.data());
        for (size_t i = 0; i < names.size(); ++i) {
            CRZXmlNode* found = node->FindNode(names[i]);
            const char* expected = found ? found->GetValue() : nullptr;
            EXPECT_EQ(values[i], expected) << (names[i] ? names[i] : "(null)");
            EXPECT_EQ(viewed[i], expected) << (names[i] ? names[i] : "(null)");
            EXPECT_EQ(fromTable[i], expected) << (names[i] ? names[i] : "(null)");
        }
    }
    // Every order of three names, one of them twice.
    const char* orders[][4] = {{"id", "name", "id", "size"}, {"size", "id", "name", "id"},
                               {"name", "size", "id", "id"}, {"id", "id", "size", "name"}};
    for (const auto& order : orders) {
        const char* got[4] = {"stale", "stale", "stale", "stale"};
        rec->FindValues(order, 4, got);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(got[i], rec->FindNode(order[i])->GetValue()) << order[i] << " at " << i;
    }
    const char* values[3] = {"stale", "stale", "stale"};
    rec->FindValues(names.data(), 3, values);
    EXPECT_STREQ(values[0], "inner");  // the first in document order, at any depth
    EXPECT_STREQ(values[1], "7");
    EXPECT_EQ(values[2], nullptr);     // an element without text
    rec->FindValues(nullptr, 2, values);
    EXPECT_EQ(values[0], nullptr);
    EXPECT_EQ(values[1], nullptr);
    rec->FindValues(names.data(), 0, nullptr);  // nothing asked, nothing written
}

TEST(Xml, KeptNodesAndAttributesKeepOneIdentityEach) {
    // Thousands of elements and attributes found from the root: each keeps
    // a wrapper of its own, the same each time it is asked for, while the
    // document's tables grow many times over.
    const int count = 2000;
    std::string text = "<r><many";
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    text += "/>";
    for (int i = 0; i < count; ++i) text += "<e" + std::to_string(i) + ">" + std::to_string(i * 3) + "</e" + std::to_string(i) + ">";
    text += "</r>";
    Tree root = Parse(text);
    ASSERT_TRUE(root);
    CRZXmlNode* many = root->FindNode("many");
    ASSERT_NE(many, nullptr);
    std::vector<CRZXmlNode*> nodes;
    std::vector<CRZXmlAttr*> attrs;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(root->FindNode(("e" + std::to_string(i)).c_str()));
        attrs.push_back(many->FindAttr(("a" + std::to_string(i)).c_str()));
        ASSERT_NE(nodes.back(), nullptr) << i;
        ASSERT_NE(attrs.back(), nullptr) << i;
    }
    for (int i = count - 1; i >= 0; --i) {
        ASSERT_EQ(root->FindNode(("e" + std::to_string(i)).c_str()), nodes[i]) << i;
        ASSERT_EQ(many->FindAttr(("a" + std::to_string(i)).c_str()), attrs[i]) << i;
        EXPECT_STREQ(nodes[i]->GetValue(), std::to_string(i * 3).c_str());
        EXPECT_STREQ(attrs[i]->GetValue(), std::to_string(i * 7).c_str());
    }
    EXPECT_EQ(root->FindNode("r")->GetFirstNode(), many);
}

TEST(Xml, AWalkLeavesNothingBehindPerChild) {
    // One wrapper for every child of a walk, and the nodes and attributes
    // found from one child reused for the next: a walk of thousands of
    // records hands out a handful of wrappers, each reading its own child.
    std::string text = "<list>";
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        text += "<e n=\"" + std::to_string(i) + "\" m=\"x\"><v>" + std::to_string(i * 3) + "</v><w><x>" +
                std::to_string(i) + "</x></w></e>";
    text += "</list>";
    Tree root = Parse(text);
    ASSERT_TRUE(root);
    CRZXmlNode* list = root->FindNode("list");
    ASSERT_NE(list, nullptr);
    std::set<const void*> handedOut;
    int i = 0;
    for (CRZXmlNode* e = list->GetFirstChild(); e; e = list->GetNextChild(), ++i) {
        CRZXmlNode* v = e->FindNode("v");
        CRZXmlNode* x = e->FindNode("w")->FindNode("x");
        CRZXmlAttr* n = e->FindAttr("n");
        ASSERT_TRUE(v && x && n) << i;
        EXPECT_STREQ(v->GetValue(), std::to_string(i * 3).c_str());
        EXPECT_STREQ(x->GetValue(), std::to_string(i).c_str());
        EXPECT_STREQ(n->GetValue(), std::to_string(i).c_str());
        // Asked again within the same child: the same wrappers.
        EXPECT_EQ(e->FindNode("v"), v);
        EXPECT_EQ(e->FindAttr("n"), n);
        std::vector<std::string> attrNames;
        for (CRZXmlAttr* a = e->GetFirstAttr(); a; a = e->GetNextAttr()) {
            attrNames.push_back(a->GetKey());
            handedOut.insert(a);
        }
        EXPECT_EQ(attrNames, (std::vector<std::string>{"n", "m"}));
        handedOut.insert({e, v, x, n, e->FindNode("w")});
    }
    EXPECT_EQ(i, count);
    EXPECT_LE(handedOut.size(), 8u);
    // A node found from the root is kept apart from the walk's wrappers.
    CRZXmlNode* first = root->FindNode("e");
    EXPECT_EQ(handedOut.count(first), 0u);
    EXPECT_STREQ(first->FindNode("v")->GetValue(), "0");
}

TEST(Xml, WalksNestedInWalksEachReadTheirOwnChild) {
    Tree root = Parse(
        "<r><rec id=\"1\"><sub><v>1</v><v>2</v></sub><t>one</t></rec>"
        "<skip>text</skip>"
        "<rec id=\"2\"><sub><v>3</v></sub></rec>"
        "<rec id=\"3\"><sub/><t>three</t></rec></r>");
    ASSERT_TRUE(root);
    CRZXmlNode* r = root->FindNode("r");
    std::vector<std::string> seen;
    for (CRZXmlNode* rec = r->GetFirstChild(); rec; rec = r->GetNextChild()) {
        if (std::strcmp(rec->GetKey(), "rec") != 0) continue;
        CRZXmlNode* sub = rec->FindNode("sub");
        ASSERT_NE(sub, nullptr);
        // A wrapper reused from the record before starts with no walk of its own.
        EXPECT_EQ(sub->GetNextChild(), nullptr);
        std::string line = rec->FindAttr("id")->GetValue();
        line += ":";
        for (CRZXmlNode* v = sub->GetFirstChild(); v; v = sub->GetNextChild()) line += v->GetValue();
        // the record's own walk, under way beside the walk of its "sub"
        for (CRZXmlNode* c = rec->GetFirstChild(); c; c = rec->GetNextChild()) line += std::string(" ") + c->GetKey();
        CRZXmlNode* t = rec->FindNode("t");
        line += t ? std::string(" ") + t->GetValue() : " -";
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:12 sub t one", "2:3 sub -", "3: sub t three"}));
    // The walk restarts from the first child; past the last it stays at null.
    EXPECT_STREQ(r->GetFirstChild()->FindAttr("id")->GetValue(), "1");
    EXPECT_STREQ(r->GetNextChild()->GetKey(), "skip");
    CRZXmlNode* second = r->GetNextChild();
    EXPECT_EQ(second, r->GetFirstChild());  // one wrapper for every child
}

TEST(Xml, TextTakenFromAWalkChildOutlivesTheWalk) {
    Tree root = Parse("<list><e>first</e><e/><e>third</e><e>fourth</e></list>");
    ASSERT_TRUE(root);
    CRZXmlNode* list = root->FindNode("list");
    std::vector<char*> taken;
    for (CRZXmlNode* e = list->GetFirstChild(); e; e = list->GetNextChild()) {
        char** value = CRZXmlNode::GetValue(e);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(CRZXmlNode::GetValue(e), value);
        // Every child hands out its own text, a child without text none.
        if (!*value) {
            taken.push_back(nullptr);
            continue;
        }
        EXPECT_STREQ(*value, e->GetValue());
        if (std::strcmp(*value, "third") == 0) continue;  // left to the tree, released when the walk moves on
        taken.push_back(*value);
        *value = nullptr;
    }
    root.reset();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_STREQ(taken[0], "first");
    EXPECT_EQ(taken[1], nullptr);
    EXPECT_STREQ(taken[2], "fourth");
    for (char* text : taken) std::free(text);
}

TEST(Xml, ElementViewWalksWithoutWrappers) {
    Tree root = Parse(kReply);
    ASSERT_TRUE(root);
    const CRZXmlElement document = root->AsElement();
    EXPECT_STREQ(document.GetKey(), "");
    EXPECT_STREQ(document.FirstChild().GetKey(), "envelope");
    const CRZXmlElement content = document.Find("body.content");
    ASSERT_TRUE(content);
    std::vector<std::string> names;
    for (CRZXmlElement e = content.FirstChild(); e; e = e.NextSibling()) names.push_back(e.GetKey());
    EXPECT_EQ(names, ChildNames(root->FindNode("content")));
    EXPECT_STREQ(content.FirstChild().GetValue(), "A");
    EXPECT_TRUE(content.FirstChild().IsNamed("item"));
    EXPECT_FALSE(content.FirstChild().IsNamed("ite"));
    EXPECT_FALSE(content.FirstChild().IsNamed(nullptr));
    EXPECT_EQ(content.Find("empty").GetValue(), nullptr);
    EXPECT_STREQ(content.Find("cdata").GetValue(), "<raw> & stuff");
    EXPECT_STREQ(content.Find("mixed").GetValue(), "tail");
    EXPECT_STREQ(document.Find("error").GetValue(), root->FindNode("error")->GetValue());

    // None answers everything with nothing.
    const CRZXmlElement none = content.Find("missing");
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.FirstChild());
    EXPECT_FALSE(none.NextSibling());
    EXPECT_FALSE(none.Find("item"));
    EXPECT_STREQ(none.GetKey(), "");
    EXPECT_EQ(none.GetValue(), nullptr);
    EXPECT_FALSE(none.IsNamed(""));
    const char* names2[] = {"item"};
    const char* values[1] = {"stale"};
    none.FindValues(names2, 1, values);
    EXPECT_EQ(values[0], nullptr);
    EXPECT_FALSE(content.FirstChild().FirstChild());  // a text is no element child
}

TEST(Xml, WalksOfADeepDocumentUseNoStack) {
    // Finding values 100,000 levels down walks in a loop, as FindNode does.
    const int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "<leaf>deep</leaf>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    text = "<r>" + text + "<after>1</after></r>";
    Tree root = Parse(text);
    ASSERT_TRUE(root);
    const char* names[] = {"after", "leaf", "missing"};
    const char* values[3];
    root->FindValues(names, 3, values);
    EXPECT_STREQ(values[0], "1");
    EXPECT_STREQ(values[1], "deep");
    EXPECT_EQ(values[2], nullptr);
    EXPECT_STREQ(root->AsElement().Find("after").GetValue(), "1");
}

// Buffers handed over to the caller: their allocation, the hook that makes
// memory run out for a chosen one, and the base-layer readers that tell a
// failed allocation from a value that has nothing to hand over.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RZBase/RZCrypto.h"
#include "RZBase/RZHandOver.h"
#include "RZBase/RZXml.h"
#include "base/handover_failure.h"

namespace {

// Which of count allocations succeed while the hook is set to (pass, fail).
std::vector<bool> Allocations(size_t pass, size_t fail, size_t count) {
    HandOverFailure failure(pass, fail);
    std::vector<bool> made;
    for (size_t i = 0; i < count; ++i) {
        void* p = RZHandOverAlloc(8);
        made.push_back(p != nullptr);
        std::free(p);
    }
    return made;
}

TEST(HandOver, HookFailsTheChosenAllocationsOnly) {
    EXPECT_EQ(Allocations(0, 1, 3), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Allocations(2, 1, 4), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(Allocations(1, 2, 4), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(Allocations(3, 0, 4), (std::vector<bool>{true, true, true, true}));  // nothing to fail: disarmed
    // Disarmed before its failure came, the hook fails nothing later.
    RZHandOverSetFailure(5, 1);
    RZHandOverSetFailure(0, 0);
    EXPECT_EQ(Allocations(0, 0, 8), std::vector<bool>(8, true));
}

TEST(HandOver, CopyHoldsTheTextAndItsTerminator) {
    char* copy = RZHandOverCopy("a\xc3\xa4z");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "a\xc3\xa4z");
    std::free(copy);
    copy = RZHandOverCopy("");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "");
    std::free(copy);
    EXPECT_EQ(RZHandOverCopy(nullptr), nullptr);

    HandOverFailure failure(0, 1);
    EXPECT_EQ(RZHandOverCopy("text"), nullptr);
}

// Null alone cannot tell text that is no Base64 from memory that ran out:
// the flag does, and only memory that ran out sets it.
TEST(HandOver, Base64DecodeTellsNoMemoryFromNoBase64) {
    struct Case {
        const char* text;
        size_t pass;          // allocations allowed before the failing one
        bool decoded;         // a buffer comes back
        bool outOfMemory;
    };
    const Case cases[] = {
        {"Zm9vYmFy", 1, true, false},
        {"Zm9vYmFy", 0, false, true},
        {"", 0, false, true},      // no bytes still hands a buffer over
        {"Zm9v*mFy", 0, false, false},  // not Base64: nothing is allocated
        {"Zg=", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " pass " + std::to_string(c.pass));
        HandOverFailure failure(c.pass, 1);
        size_t length = 77;
        bool outOfMemory = !c.outOfMemory;
        unsigned char* data = RZBASE64Decode(c.text, std::strlen(c.text), &length, &outOfMemory);
        EXPECT_EQ(data != nullptr, c.decoded);
        EXPECT_EQ(outOfMemory, c.outOfMemory);
        EXPECT_EQ(length, c.decoded ? 6u : 0u);
        if (data) {
            EXPECT_EQ(std::memcmp(data, "foobar", 7), 0);  // the terminator too
        }
        std::free(data);
    }
    // Without the flag the call reads as before.
    HandOverFailure failure(0, 1);
    size_t length = 77;
    EXPECT_EQ(RZBASE64Decode("Zm9v", 0, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(HandOver, Base64EncodeGivesNullWithoutMemory) {
    HandOverFailure failure(0, 1);
    EXPECT_EQ(RZBASE64Encode("foo", 3), nullptr);
    char* text = RZBASE64Encode("foo", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Zm9v");
    std::free(text);
}

// An element's text handed over: a null pointer where the element has text
// means memory ran out, and the tree still holds the text.
TEST(HandOver, XmlTextHandedOverWithoutMemory) {
    const std::string xml = "<r><a>first</a><b>second</b><c/></r>";
    std::unique_ptr<CRZXmlNode> root(CRZXmlNode::ParseXml(xml.c_str(), xml.size()));
    ASSERT_TRUE(root);
    CRZXmlNode* a = root->FindNode("a");
    CRZXmlNode* b = root->FindNode("b");
    CRZXmlNode* c = root->FindNode("c");
    ASSERT_TRUE(a && b && c);
    {
        HandOverFailure failure(0, 1);
        char** text = CRZXmlNode::GetValue(a);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, nullptr);
        EXPECT_STREQ(a->GetValue(), "first");

        text = CRZXmlNode::GetValue(b);  // the next allocation succeeds
        ASSERT_NE(text, nullptr);
        ASSERT_NE(*text, nullptr);
        EXPECT_STREQ(*text, "second");
        char* taken = *text;
        *text = nullptr;
        EXPECT_STREQ(taken, "second");
        std::free(taken);
    }
    char** none = CRZXmlNode::GetValue(c);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(*none, nullptr);
    EXPECT_EQ(c->GetValue(), nullptr);
}

}  // namespace

// IRZJsonNode: parse failures, reading and writing members, and handles
// that outlive changes of their document.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RZBase/RZJson.h"

namespace {

// The compact text of the value a handle names.
std::string Built(const IRZJsonNode& node) {
    // Build appends to its argument, so the text starts empty; an invalid handle gives "" while a
    // null value gives "null".
    CRZString text;
    node.Build(text);
    return text.str();
}

}  // namespace

// Refusal is told by the return code alone. The texts include a complete value followed by one
// brace too many and a string holding a byte that UTF-8 never uses. A fresh node per text keeps
// one failure from hiding the next.
TEST(Json, ParseFailureCodeAndNoException) {
    const char* bad[] = {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\"\xff\"", "{'a':1}"};
    for (const char* text : bad) {
        IRZJsonNode node;
        EXPECT_EQ(node.Parse(text), RZ_JSON_PARSE_FAILED) << text;
        // Valid means that the handle names a value, even if that value is null; a failed parse
        // does not break the handle.
        EXPECT_TRUE(node.IsValid());
        EXPECT_FALSE(node.IsObject());
        EXPECT_EQ(Built(node), "null");  // left null
    }
    IRZJsonNode node;
    ASSERT_EQ(node.Parse("{\"a\":1}"), 0);
    // Parsing null after a success shows that the old object is dropped. ParseText differs: on
    // failure it leaves the caller's value alone.
    EXPECT_EQ(node.Parse(nullptr), RZ_JSON_PARSE_FAILED);
    EXPECT_EQ(Built(node), "null");
    // the length is honoured
    EXPECT_EQ(node.Parse("[1]xyz", 3), 0);
    EXPECT_EQ(node.GetNumber(), 1);
}

TEST(Json, DeepNestingIsRefusedWithoutCrash) {
    IRZJsonNode node;
    std::string deep(100000, '[');
    EXPECT_EQ(node.Parse(deep.c_str()), RZ_JSON_PARSE_FAILED);
    // With the closing brackets added the text is well formed, so its depth alone is the reason
    // for refusing it.
    deep += std::string(100000, ']');
    EXPECT_EQ(node.Parse(deep.c_str()), RZ_JSON_PARSE_FAILED);
    EXPECT_EQ(Built(node), "null");
    // a nesting any reply may have is read
    std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_EQ(node.Parse(fine.c_str()), 0);
    CRZString text;
    node.Build(text);
    EXPECT_EQ(text, fine);
}

TEST(Json, BuildThrowsForTextThatIsNotUtf8) {
    IRZJsonNode node;
    // \xc3 opens a two-byte sequence, but \x28 is "(" and cannot continue it.
    CRZString bad("\xc3\x28");
    // Writing a member does not check the encoding. The error appears when the document is
    // printed, so a caller of Build has to expect the exception there.
    ASSERT_TRUE(node.Exchange("name", bad, true));
    CRZString text;
    EXPECT_THROW(node.Build(text), nlohmann::json::type_error);
}

TEST(Json, MembersKeepTheirOrder) {
    IRZJsonNode node;
    // The keys are deliberately unsorted: a model that sorts them would print a, m, z.
    ASSERT_EQ(node.Parse("{\"z\":1,\"a\":2,\"m\":{\"y\":true,\"b\":null}}"), 0);
    CRZString text;
    node.Build(text);
    EXPECT_EQ(text, "{\"z\":1,\"a\":2,\"m\":{\"y\":true,\"b\":null}}");

    IRZJsonNode built;
    built.Create();
    int v = 3;
    built.Exchange("zeta", v, true);
    built.Exchange("alpha", v, true);
    CRZString out("prefix ");
    built.Build(out);  // appended, compact
    EXPECT_EQ(out, "prefix {\"zeta\":3,\"alpha\":3}");
}

// With false as its last argument Exchange copies a member into the variable, and its result tells
// whether that happened. The variable's type decides what is accepted: a whole number in range for
// int, a string or number for CRZString, an array for a vector.
TEST(Json, ExchangeReadsByType) {
    IRZJsonNode node;
    ASSERT_EQ(node.Parse(R"({"i":42,"neg":-7,"big":4294967296,"f":3.0,"half":2.5,"s":"text","n":17,
        "b":true,"nul":null,"ints":[1,"x",2,3.5,4],"strs":["a",1,"b",null],"obj":{}})"),
              0);
    int i = -1;
    EXPECT_TRUE(node.Exchange("i", i, false));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(node.Exchange("neg", i, false));
    EXPECT_EQ(i, -7);
    // 3.0 is stored as floating point but has no fraction, so an int accepts it; 2.5 below is
    // refused.
    EXPECT_TRUE(node.Exchange("f", i, false));
    EXPECT_EQ(i, 3);
    // type mismatches and out-of-range numbers leave the value
    for (const char* key : {"big", "half", "s", "b", "nul", "ints", "obj", "missing"}) {
        // Set again for each key, so that a write by one failed read cannot pass unnoticed in the
        // next.
        i = 99;
        EXPECT_FALSE(node.Exchange(key, i, false)) << key;
        EXPECT_EQ(i, 99) << key;
    }
    long long wide = 0;
    // 4294967296 is 2^32, too large for the int above but not for long long.
    EXPECT_TRUE(node.Exchange("big", wide, false));
    EXPECT_EQ(wide, 4294967296LL);

    CRZString s("keep");
    EXPECT_TRUE(node.Exchange("s", s, false));
    EXPECT_EQ(s, "text");
    EXPECT_TRUE(node.Exchange("n", s, false));  // a number as its decimal text
    EXPECT_EQ(s, "17");
    EXPECT_TRUE(node.Exchange("neg", s, false));
    EXPECT_EQ(s, "-7");
    s = "keep";
    // Numbers are turned into text, but booleans and objects are not.
    EXPECT_FALSE(node.Exchange("b", s, false));
    EXPECT_FALSE(node.Exchange("obj", s, false));
    EXPECT_FALSE(node.Exchange("missing", s, false));
    EXPECT_FALSE(node.Exchange(nullptr, s, false));
    EXPECT_EQ(s, "keep");

    std::vector<int> ints{9};
    // A successful read replaces the old contents, so the 9 is gone. A failed one, as with the
    // plain number below, must leave the vector untouched.
    EXPECT_TRUE(node.Exchange("ints", ints, false));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 4}));  // other types skipped
    ints = {9};
    EXPECT_FALSE(node.Exchange("i", ints, false));
    EXPECT_EQ(ints, (std::vector<int>{9}));
    std::vector<CRZString> strs;
    // Inside an array the number 1 is skipped, although a number read on its own into a CRZString
    // becomes text.
    EXPECT_TRUE(node.Exchange("strs", strs, false));
    ASSERT_EQ(strs.size(), 2u);
    EXPECT_EQ(strs[0], "a");
    EXPECT_EQ(strs[1], "b");

    // reading from a value that is not an object
    IRZJsonNode array;
    ASSERT_EQ(array.Parse("[1]"), 0);
    i = 5;
    EXPECT_FALSE(array.Exchange("i", i, false));
    EXPECT_EQ(i, 5);
}

TEST(Json, ExchangeWrites) {
    IRZJsonNode node;  // null: becomes an object
    int i = INT_MIN;
    long long wide = LLONG_MAX;
    CRZString s("a\"b\\c\n");
    std::vector<int> ints{1, 2};
    std::vector<CRZString> strs{CRZString("x"), CRZString("")};
    EXPECT_TRUE(node.Exchange("i", i, true));
    EXPECT_TRUE(node.Exchange("w", wide, true));
    EXPECT_TRUE(node.Exchange("s", s, true));
    EXPECT_TRUE(node.Exchange("ints", ints, true));
    EXPECT_TRUE(node.Exchange("strs", strs, true));
    i = 7;
    // The key keeps its first place, so "i" still leads the text below and the count stays at
    // five.
    EXPECT_TRUE(node.Exchange("i", i, true));  // overwrites in place
    CRZString text;
    node.Build(text);
    // LLONG_MAX needs 63 bits, more than a double holds exactly, so these digits show that it is
    // kept as an integer.
    EXPECT_EQ(text, "{\"i\":7,\"w\":9223372036854775807,\"s\":\"a\\\"b\\\\c\\n\",\"ints\":[1,2],\"strs\":[\"x\",\"\"]}");
    EXPECT_EQ(node.GetNumber(), 5);

    IRZJsonNode array;
    array.Create(true);
    // Only a null value turns into an object on writing; an array refuses a keyed write and stays
    // empty.
    EXPECT_FALSE(array.Exchange("i", i, true));
    EXPECT_EQ(array.GetNumber(), 0);
}

TEST(Json, GetChildFindsAndCreates) {
    IRZJsonNode root;
    ASSERT_EQ(root.Parse("{\"body\":{\"error\":0,\"list\":[{\"id\":1},{\"id\":2}]}}"), 0);
    IRZJsonNode body = root.GetChild("body");
    ASSERT_TRUE(body.IsValid());
    EXPECT_TRUE(body.IsObject());
    IRZJsonNode list = body.GetChild("list");
    EXPECT_TRUE(list.IsArray());
    EXPECT_EQ(list.GetNumber(), 2);
    int id = 0;
    EXPECT_TRUE(list.GetChild(1).Exchange("id", id, false));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(list.GetChild(2).IsValid());
    EXPECT_FALSE(root.GetChild("missing").IsValid());
    EXPECT_FALSE(root.GetChild(nullptr).IsValid());
    EXPECT_FALSE(list.GetChild("id").IsValid());  // arrays have no keys
    // an object's members by position
    IRZJsonNode second = body.GetChild(1);
    // Positions follow the order of the text: error is 0, list is 1.
    EXPECT_TRUE(second.IsArray());
    // an invalid handle stays invalid and answers nothing
    IRZJsonNode none = root.GetChild("missing");
    // Asking for creation does not revive an invalid handle, as it names no value to add to.
    EXPECT_FALSE(none.GetChild("x", true).IsValid());
    EXPECT_FALSE(none.Exchange("x", id, true));
    EXPECT_EQ(none.GetNumber(), 0);
    CRZString text;
    none.Build(text);
    EXPECT_TRUE(text.IsEmpty());

    // create: missing members added as null; a null parent becomes an object or array
    IRZJsonNode doc;
    IRZJsonNode content = doc.GetChild("content", true);
    ASSERT_TRUE(content.IsValid());
    EXPECT_EQ(Built(content), "null");
    // Each step gives the null before it a type: the key makes content an object, then the
    // position makes list an array. Position 2 in an empty array fills 0 and 1 with null.
    IRZJsonNode third = content.GetChild("list", true).GetChild(2, true);
    ASSERT_TRUE(third.IsValid());
    int v = 1;
    third.Exchange("v", v, true);
    text.Empty();
    doc.Build(text);
    EXPECT_EQ(text, "{\"content\":{\"list\":[null,null,{\"v\":1}]}}");
}

TEST(Json, HandlesSurviveGrowthOfTheDocument) {
    IRZJsonNode root;
    root.Create();
    IRZJsonNode first = root.GetChild("first", true);
    // Makes the new null member an object in place; the handle was taken before the parent grows
    // and is used again after.
    first.Create();
    // many more members move the parent's storage
    for (int i = 0; i < 200; ++i) root.GetChild(("m" + std::to_string(i)).c_str(), true);
    int v = 5;
    EXPECT_TRUE(first.Exchange("v", v, true));
    IRZJsonNode array;
    array.Create(true);
    IRZJsonNode e0 = array.GetChild(0, true);
    for (size_t i = 1; i < 200; ++i) array.GetChild(i, true);
    EXPECT_TRUE(e0.Exchange("v", v, true));
    int back = 0;
    // A fresh lookup reads what the old handle wrote, which proves that the write reached the
    // document and not a detached copy.
    EXPECT_TRUE(root.GetChild("first").Exchange("v", back, false));
    EXPECT_EQ(back, 5);
    CRZString text;
    array.GetChild(0).Build(text);
    EXPECT_EQ(text, "{\"v\":5}");
}

// Copying a node copies the handle, not the value: a write through b is counted through a, and
// replacing the root through a changes what b names.
TEST(Json, CopiesShareTheDocument) {
    IRZJsonNode a;
    a.Create();
    IRZJsonNode b = a;
    int v = 1;
    b.Exchange("x", v, true);
    EXPECT_EQ(a.GetNumber(), 1);
    a.Create(true);
    EXPECT_TRUE(b.IsArray());
}

TEST(Json, HandlesFollowTheirMemberWhileTheDocumentChanges) {
    IRZJsonNode root;
    ASSERT_EQ(root.Parse(R"({"content":{"a":{"x":1},"b":{"y":2},"list":[{"v":1},{"v":2}]},"tail":0})"), 0);
    IRZJsonNode content = root.GetChild("content");
    IRZJsonNode a = content.GetChild("a");
    IRZJsonNode b = content.GetChild("b");
    // This handle depends on two steps below content, a key and then a position, so it tests both
    // kinds of lookup.
    IRZJsonNode second = content.GetChild("list").GetChild(1);
    // Members added beside them move their storage many times over.
    for (int i = 0; i < 1000; ++i) {
        content.GetChild(("n" + std::to_string(i)).c_str(), true);
        root.GetChild(("r" + std::to_string(i)).c_str(), true);
    }
    int v = 0;
    EXPECT_TRUE(a.Exchange("x", v, false));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(second.Exchange("v", v, false));
    EXPECT_EQ(v, 2);
    v = 5;
    EXPECT_TRUE(a.Exchange("z", v, true));
    CRZString text;
    root.GetChild("content").GetChild("a").Build(text);
    EXPECT_EQ(text, "{\"x\":1,\"z\":5}");

    // A member that moved to another position is found by its key; one that
    // is gone leaves the handle invalid (never a stale value).
    ASSERT_EQ(content.Parse(R"({"n0":null,"b":{"y":2},"list":[{"v":1},{"v":2}]})"), 0);
    EXPECT_TRUE(b.Exchange("y", v, false));
    EXPECT_EQ(v, 2);
    // Position 0, where a stood, now holds n0. A handle trusting its position alone would name the
    // wrong member.
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(a.Exchange("x", v, false));
    // Replacing an ancestor's value invalidates what was below it.
    content.Create(true);
    // content is now an empty array, so neither the key b nor the path through list leads
    // anywhere; tail lies beside content and is unaffected.
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(second.IsValid());
    EXPECT_TRUE(root.GetChild("tail").IsValid());
}

TEST(Json, MembersAreFoundInAnyOrderOfReading) {
    IRZJsonNode node;
    ASSERT_EQ(node.Parse(R"({"a":1,"b":2,"c":3,"d":{"e":4}})"), 0);
    // The keys are read forwards, backwards, twice in a row and after a miss, so a lookup that
    // starts from the last hit must still find earlier members. A 0 also marks d, which exists but
    // holds an object that an int cannot take.
    const struct {
        const char* key;
        int value;  // 0: missing
    } reads[] = {{"c", 3}, {"d", 0}, {"a", 1}, {"b", 2}, {"b", 2}, {"x", 0}, {"c", 3}, {"a", 1}, {"", 0}};
    for (const auto& r : reads) {
        int v = -1;
        EXPECT_EQ(node.Exchange(r.key, v, false), r.value != 0) << r.key;
        EXPECT_EQ(v, r.value != 0 ? r.value : -1) << r.key;
    }
    IRZJsonNode d = node.GetChild("d");
    int e = 0;
    EXPECT_TRUE(d.Exchange("e", e, false));
    EXPECT_EQ(e, 4);
    EXPECT_TRUE(node.GetChild("a").IsValid());
    // Lookup covers direct members only: e lies inside d.
    EXPECT_FALSE(node.GetChild("e").IsValid());
}

TEST(Json, ConvertsToAndFromTheLibraryTypesKeepingOrder) {
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(R"({"z":1,"a":[{"y":2,"b":3}],"m":"t"})");
    IRZJsonNode::Json value = ordered;
    EXPECT_EQ(value.dump(), ordered.dump());
    nlohmann::ordered_json back = value;
    EXPECT_EQ(back, ordered);
    // nlohmann::json sorts its keys, so its text would differ from the ordered one. The values are
    // compared instead, against the same text parsed into that type.
    nlohmann::json plain = value;
    EXPECT_EQ(plain, nlohmann::json::parse(ordered.dump()));
}

// Parsing JSON text: the nesting limit, texts that only look nested, keys
// given twice, and deep values copied, printed and released on a small
// thread stack.
#include <pthread.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "RZBase/RZJson.h"

namespace {

using Json = IRZJsonNode::Json;

constexpr size_t kSmallStack = 1 << 20;
// Printing and comparing recurse once per level; the address sanitizer's
// frames are several times the size of a normal build's (which needs less
// than 128 KB for a value at the limit).
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kDeepValueStack = 4 * kSmallStack;
#else
constexpr size_t kDeepValueStack = kSmallStack;
#endif

// Runs work on a thread with a stack of size bytes and waits for it.
void OnSmallStack(std::function<void()> work, size_t size = kSmallStack) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, size), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// depth arrays, or objects each holding the next under "k", around inner.
std::string Nested(int depth, bool objects, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += objects ? "{\"k\":" : "[";
    text += objects && inner.empty() ? "{}" : inner;
    for (int i = 0; i < depth; ++i) text += objects ? "}" : "]";
    return text;
}

// Both parsers on text: the ordered model's code, and whether the plain one
// succeeded (a failed parse must leave the value as it was).
struct Outcome {
    int node = 1;
    bool plain = false;
    bool plainKept = true;
};
Outcome ParseBoth(const std::string& text) {
    Outcome out;
    IRZJsonNode node;
    out.node = node.Parse(text.c_str(), static_cast<long>(text.size()));
    nlohmann::json plain = "kept";
    out.plain = IRZJsonNode::ParseText(text.data(), text.size(), plain);
    out.plainKept = out.plain || plain == "kept";
    return out;
}

TEST(JsonParse, NestingUpToTheLimitIsReadOnePastIsRefused) {
    const int limit = RZ_JSON_MAX_DEPTH;
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {Nested(limit, false), true},
        {Nested(limit + 1, false), false},
        // objects: the innermost {} is one more level
        {Nested(limit - 1, true), true},
        {Nested(limit, true), false},
        {Nested(limit / 2, true, Nested(limit / 2, false)), true},
        {Nested(limit / 2, true, Nested(limit / 2 + 1, false)), false},
        // a deep member before the envelope's members, closed or not
        {"{\"pad\":" + Nested(100000, false) + ",\"error\":0}", false},
        {"{\"pad\":" + Nested(100000, true) + ",\"error\":0}", false},
        {std::string(100000, '['), false},
        {"{\"a\":" + std::string(100000, '{'), false},
    };
    for (const auto& c : cases) {
        Outcome out;
        OnSmallStack([&] { out = ParseBoth(c.text); });
        EXPECT_EQ(out.node, c.parses ? 0 : RZ_JSON_PARSE_FAILED) << c.text.substr(0, 40) << " " << c.text.size();
        EXPECT_EQ(out.plain, c.parses) << c.text.substr(0, 40) << " " << c.text.size();
        EXPECT_TRUE(out.plainKept);
    }
}

TEST(JsonParse, BracketsInsideStringsAreNoNesting) {
    const std::string brackets(2000, '[');
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {Nested(RZ_JSON_MAX_DEPTH, false, "\"" + brackets + "\""), true},
        {Nested(RZ_JSON_MAX_DEPTH - 1, true, "\"\\\"" + brackets + "{{{\\\"\""), true},
        {"{\"" + brackets + "\":\"" + std::string(2000, '{') + "\"}", true},
        // an escaped reverse solidus ends the string: the brackets after it count
        {"[\"\\\\\"," + Nested(RZ_JSON_MAX_DEPTH, false) + "]", false},
        {"[\"\\\\\"," + Nested(RZ_JSON_MAX_DEPTH - 1, false) + "]", true},
    };
    for (const auto& c : cases) {
        const Outcome out = ParseBoth(c.text);
        EXPECT_EQ(out.node, c.parses ? 0 : RZ_JSON_PARSE_FAILED) << c.text.substr(0, 60);
        EXPECT_EQ(out.plain, c.parses) << c.text.substr(0, 60);
    }
    IRZJsonNode node;
    ASSERT_EQ(node.Parse("{\"a\":\"x]}\\\"{[\",\"b\":[\"]\"]}"), 0);
    CRZString a;
    EXPECT_TRUE(node.Exchange("a", a, false));
    EXPECT_EQ(a, "x]}\"{[");
    EXPECT_EQ(node.GetChild("b").GetNumber(), 1);
}

TEST(JsonParse, KeyGivenTwiceKeepsItsFirstPlaceAndLastValue) {
    // Past 16 members the repeats are found another way: both sizes.
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    many += "\"m3\":\"x\",\"m39\":{\"y\":1},\"m3\":[3]}";
    std::string manyBuilt = "{";
    for (int i = 0; i < 40; ++i)
        manyBuilt += "\"m" + std::to_string(i) + "\":" + (i == 3 ? "[3]" : i == 39 ? "{\"y\":1}" : std::to_string(i)) + ",";
    manyBuilt.back() = '}';
    const struct {
        std::string text;
        std::string built;
    } cases[] = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"({"a":1,"a":2,"a":{"z":[1,2]}})", R"({"a":{"z":[1,2]}})"},
        {R"({"x":{"k":1,"k":2},"y":[{"k":3,"k":4}]})", R"({"x":{"k":2},"y":[{"k":4}]})"},
        {many, manyBuilt},
    };
    for (const auto& c : cases) {
        IRZJsonNode node;
        ASSERT_EQ(node.Parse(c.text.c_str()), 0) << c.text;
        CRZString text;
        node.Build(text);
        EXPECT_EQ(text, c.built);
        // the plain model keeps the last value too
        nlohmann::json plain;
        ASSERT_TRUE(IRZJsonNode::ParseText(c.text.data(), c.text.size(), plain));
        EXPECT_EQ(plain, nlohmann::json::parse(c.built)) << c.text;
    }
}

TEST(JsonParse, PlainParseLeavesTheValueOnFailure) {
    const char* bad[] = {"", "{", "[1,]", "{\"a\":1}x", "nul", "\"\xff\"", "1e999", "{\"a\" 1}"};
    for (const char* text : bad) {
        nlohmann::json value = {{"kept", 1}};
        EXPECT_FALSE(IRZJsonNode::ParseText(text, std::strlen(text), value)) << text;
        EXPECT_EQ(value, nlohmann::json({{"kept", 1}})) << text;
        Json ordered = "kept";
        EXPECT_FALSE(IRZJsonNode::ParseText(text, std::strlen(text), ordered)) << text;
        EXPECT_EQ(ordered, "kept");
    }
    EXPECT_FALSE(IRZJsonNode::ParseText(nullptr, 0, *std::make_unique<Json>()));
    nlohmann::json value;
    const char text[] = "[1] trailing";
    ASSERT_TRUE(IRZJsonNode::ParseText(text, 3, value));  // the length is honoured
    EXPECT_EQ(value, nlohmann::json::array({1}));
}

TEST(JsonParse, DeepValuesAreCopiedPrintedAndReleasedOnASmallStack) {
    // Members of an object move, never copy, when the object grows.
    static_assert(std::is_nothrow_move_constructible<Json::object_t::value_type>::value, "members move");
    const std::string arrays = Nested(RZ_JSON_MAX_DEPTH, false);
    const std::string objects = Nested(RZ_JSON_MAX_DEPTH - 1, true);
    const std::string mixed = "{\"a\":" + Nested(RZ_JSON_MAX_DEPTH / 2, true, Nested(RZ_JSON_MAX_DEPTH / 2 - 2, false)) +
                              ",\"b\":" + Nested(RZ_JSON_MAX_DEPTH - 1, false) + "}";
    for (const std::string* text : {&arrays, &objects, &mixed}) {
        bool same = false, plainSame = false, converted = false;
        std::string built;
        OnSmallStack([&] {
            IRZJsonNode node;
            if (node.Parse(text->c_str()) != 0) return;
            Json value;
            if (!IRZJsonNode::ParseText(text->data(), text->size(), value)) return;
            const Json copy = value;
            same = copy == value;
            CRZString out;
            node.Build(out);
            built = out.str();
            nlohmann::ordered_json ordered = copy;  // the conversion the families may use
            converted = ordered.dump() == *text;
            nlohmann::json plain;
            if (!IRZJsonNode::ParseText(text->data(), text->size(), plain)) return;
            nlohmann::json plainCopy = plain;
            plainSame = plainCopy == plain;
        }, kDeepValueStack);
        EXPECT_TRUE(same);
        EXPECT_TRUE(plainSame);
        EXPECT_TRUE(converted);
        EXPECT_EQ(built, *text);
    }
}

}  // namespace

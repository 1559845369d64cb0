// Reading a parsed document's elements and members by position: in any
// order the same values and keys as in order (and as the mutable form
// gives them), a walk over each position about once however the reads
// jump, and nothing of an earlier text read through a handle after the
// document was parsed again.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RZBase/RZJson.h"
#include "base/json_hooks.h"

namespace {

std::string Built(const IRZJsonNode& node) {
    CRZString text;
    node.Build(text);
    return text.str();
}

// A compact document and the same text in the mutable form, as references.
struct Twins {
    IRZJsonNode compact, holder, dom;
    explicit Twins(const std::string& text) {
        EXPECT_EQ(compact.Parse(text.c_str()), 0);
        holder.Create();
        dom = holder.GetChild("v", true);
        EXPECT_EQ(dom.Parse(text.c_str()), 0);
    }
};

// Containers of every shape a walk meets: a long array (past the packed
// count), values that are containers themselves, and an object whose keys
// repeat (a later one keeps the first place), with escaped keys.
std::string LongArray(int n) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) text += (i ? "," : "") + std::to_string(i);
    return text + "]";
}

std::string MixedArray(int n) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i) text += ",";
        switch (i % 4) {
            case 0: text += std::to_string(i); break;
            case 1: text += "[" + std::to_string(i) + ",[{}],{\"x\":[1,2]}]"; break;
            case 2: text += "{\"k\":" + std::to_string(i) + ",\"z\":[[]]}"; break;
            default: text += "\"s" + std::to_string(i) + "\"";
        }
    }
    return text + "]";
}

std::string ObjectWithRepeats(int n) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) {
        if (i) text += ",";
        text += (i % 5 == 0 ? "\"\\u006b" : "\"k") + std::to_string(i) + "\":";
        text += i % 3 ? std::to_string(i) : "{\"v\":[" + std::to_string(i) + "]}";
        if (i % 7 == 3) text += ",\"k" + std::to_string(i / 2) + "\":" + std::to_string(-i);  // again, later
    }
    return text + "}";
}

// Orders of positional reads over a container of n: forward, backward,
// random, one position again and again, strides across the marks both
// ways, and positions past the end.
std::vector<std::pair<std::string, std::vector<size_t>>> Orders(size_t n, std::mt19937& rng) {
    std::vector<size_t> forward(n), backward(n), random(n), repeated(8, n / 2), strides, past;
    for (size_t i = 0; i < n; ++i) forward[i] = random[i] = i, backward[i] = n - 1 - i;
    std::shuffle(random.begin(), random.end(), rng);
    for (size_t i = 0; i < n; i += 63) strides.push_back(i);
    for (size_t i = n; i-- > 0;) i = i >= 65 ? (strides.push_back(i), i - 64) : (strides.push_back(i), 0);
    for (size_t i : {n, n + 1, n - 1, n + 64, size_t{0}, n * 2}) past.push_back(i);
    return {{"forward", forward}, {"backward", backward}, {"random", random},
            {"repeated", repeated}, {"strides", strides}, {"past the end", past}};
}

TEST(JsonPositions, ReadsInAnyOrderGiveTheValueAndKeyOfTheirPlace) {
    std::mt19937 rng(4242);
    const std::string texts[] = {LongArray(20000), MixedArray(700), ObjectWithRepeats(20000),
                                 ObjectWithRepeats(150), "[7]", "{\"a\":1}", "[]", "{}"};
    for (const std::string& text : texts) {
        const std::string shown = text.substr(0, 40);
        Twins twins(text);
        const size_t n = static_cast<size_t>(twins.dom.GetNumber());
        for (const auto& order : Orders(n, rng)) {
            IRZJsonNode node = twins.compact;  // a handle of its own for each order
            for (size_t index : order.second) {
                const std::string where = shown + " " + order.first + " " + std::to_string(index);
                ASSERT_EQ(Built(node.GetChild(index)), Built(twins.dom.GetChild(index))) << where;
                CRZString key("unset"), expected("unset");
                ASSERT_EQ(node.GetKey(index, key), twins.dom.GetKey(index, expected)) << where;
                ASSERT_EQ(key, expected) << where;
                if (index % 97 == 5 && key != "unset") {
                    // A search by key in between moves where the next walk may start.
                    ASSERT_EQ(Built(node.GetChild(key.c_str())), Built(twins.dom.GetChild(key.c_str()))) << where;
                    ASSERT_EQ(Built(node.GetChild("k1")), Built(twins.dom.GetChild("k1"))) << where;
                }
            }
        }
    }
}

TEST(JsonPositions, OutOfOrderReadsWalkEachPositionAboutOnce) {
    constexpr size_t kMembers = 200000, kReads = 128;
    for (const std::string& text : {ObjectWithRepeats(kMembers), LongArray(kMembers)}) {
        IRZJsonNode root;
        ASSERT_EQ(root.Parse(text.c_str()), 0);
        const size_t n = static_cast<size_t>(root.GetNumber());
        std::mt19937 rng(99);
        std::vector<size_t> backward, random;
        for (size_t i = 0; i < kReads; ++i) backward.push_back(n - 1 - i * (n / kReads));
        for (size_t i = 0; i < kReads; ++i) random.push_back(rng() % n);
        for (const auto& reads : {backward, random}) {
            IRZJsonNode node = root;
            const uint64_t before = RZJsonTestHook::WalkSteps();
            CRZString key;
            for (size_t index : reads) {
                ASSERT_TRUE(node.GetChild(index).IsValid());
                node.GetKey(index, key);
            }
            // Once across the container, and a short walk for each read.
            EXPECT_LE(RZJsonTestHook::WalkSteps() - before, n + 2 * kReads * 64) << text.substr(0, 20);
        }
    }
}

TEST(JsonPositions, AHandleAfterTheDocumentIsParsedAgainReadsOnlyTheNewText) {
    // Each text is parsed after the handle's walk reached position 1 of the
    // earlier one; some as many replacements later as a 32-bit count of them
    // would take to come round to the same number.
    constexpr uint64_t kRound = (uint64_t{1} << 32) - 1;
    std::string first = "{\"list\":[[";
    for (int i = 0; i < 200; ++i) first += "0,";
    first += "0],7,8,9]}";
    IRZJsonNode root;
    ASSERT_EQ(root.Parse(first.c_str()), 0);
    IRZJsonNode list = root.GetChild("list");
    ASSERT_EQ(Built(list.GetChild(1)), "7");
    const struct {
        const char* text;
        uint64_t skipped;  // replacements besides the parse
    } again[] = {{R"({"list":[1,2,3]})", kRound}, {R"({"list":[[0],{"a":1},"x"]})", 0},
                 {R"({"list":[4,5,6]})", kRound}, {R"({"list":{"a":0,"b":1,"c":2}})", 0}};
    for (const auto& a : again) {
        ASSERT_EQ(root.Parse(a.text), 0);
        RZJsonTestHook::SkipGenerations(root, a.skipped);
        IRZJsonNode fresh;
        ASSERT_EQ(fresh.Parse(a.text), 0);
        IRZJsonNode expected = fresh.GetChild("list");
        EXPECT_EQ(list.GetNumber(), 3) << a.text;
        for (size_t index : {size_t{2}, size_t{1}, size_t{3}, size_t{0}, size_t{2}}) {
            EXPECT_EQ(Built(list.GetChild(index)), Built(expected.GetChild(index))) << a.text << " " << index;
            CRZString key("unset"), want("unset");
            EXPECT_EQ(list.GetKey(index, key), expected.GetKey(index, want)) << a.text << " " << index;
            EXPECT_EQ(key, want) << a.text << " " << index;
        }
        ASSERT_EQ(Built(list.GetChild(1)), Built(expected.GetChild(1)));  // the walk ends at 1 again
    }
    // A text without the member: the handle names nothing.
    ASSERT_EQ(root.Parse("[1,2,3]"), 0);
    RZJsonTestHook::SkipGenerations(root, kRound);
    EXPECT_FALSE(list.IsValid());
    EXPECT_FALSE(list.GetChild(1).IsValid());
    EXPECT_EQ(list.GetNumber(), 0);
}

TEST(JsonPositions, ThreadsFindAStepAgainTogether) {
    // Copies of one handle share its steps: after the document is parsed
    // again, each thread finds them again (and remembers them) while the
    // others read through the same steps.
    IRZJsonNode root;
    ASSERT_EQ(root.Parse(R"({"a":{"list":[0,1,2,3,4,5,6,7]}})"), 0);
    IRZJsonNode list = root.GetChild("a").GetChild("list");
    for (int round = 0; round < 20; ++round) {
        const std::string text = "{\"x\":" + std::to_string(round) + ",\"a\":{\"list\":" + LongArray(100 + round) + "}}";
        ASSERT_EQ(root.Parse(text.c_str()), 0);
        std::vector<std::thread> threads;
        std::vector<int> wrong(4, 0);
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&wrong, t, list, round] {
                IRZJsonNode mine = list;
                for (int i = 99 + round; i >= 0; i -= 1 + t) wrong[t] += Built(mine.GetChild(i)) != std::to_string(i);
                wrong[t] += mine.GetNumber() != 100 + round;
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << round << " " << t;
    }
}

}  // namespace

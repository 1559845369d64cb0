// Parsed documents in their compact form read exactly as the same text
// parsed into the mutable form (a value inside a built document): what is
// accepted, every value, key and number read, and the text built. Also keys
// given twice, handles across replacements of the document and the
// document's size.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RZBase/RZJson.h"

namespace {

// text parsed twice: compact (the whole document) and mutable (parsed into
// a member of a built document, which keeps that form).
struct Pair {
    // Root handle of a whole parsed text; GetDocumentBytes is above zero for a document in this
    // form and 0 once a write has made it mutable.
    IRZJsonNode compact;
    IRZJsonNode holder;
    IRZJsonNode dom;
    // 0 means accepted. Both are kept, because callers compare the two codes before they read any
    // value.
    int compactRc = 1, domRc = 1;

    explicit Pair(const std::string& text) {
        // The length is passed along, so a text with a NUL inside, such as the seven bytes of
        // "[1]", NUL, "[2]", reaches the parser whole instead of ending at the NUL.
        compactRc = compact.Parse(text.data(), static_cast<long>(text.size()));
        holder.Create();
        // The member has to exist inside a built document before the Parse below; a Parse on the
        // holder itself would replace the whole document and give the compact form again.
        dom = holder.GetChild("v", true);
        domRc = dom.Parse(text.data(), static_cast<long>(text.size()));
    }
};

// An invalid handle builds the empty text, while a root whose last Parse failed builds "null";
// tests below rely on telling the two apart.
std::string Built(const IRZJsonNode& node) {
    CRZString text;
    node.Build(text);
    return text.str();
}

// Shortens failure messages only; comparisons use the full text, which can run to thousands of
// bytes.
std::string Show(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }

// Every read of a value gives the same through both handles; recurses into
// containers up to depth levels.
void ExpectSameReads(IRZJsonNode a, IRZJsonNode b, const std::string& where, int depth = 64) {
    // The ASSERT lines leave only the current call. A mismatch here skips this subtree, and the
    // caller goes on with the next child.
    ASSERT_EQ(a.IsValid(), b.IsValid()) << where;
    EXPECT_EQ(a.IsObject(), b.IsObject()) << where;
    EXPECT_EQ(a.IsArray(), b.IsArray()) << where;
    // The loop below indexes both handles with the count of the first, so unequal counts have to
    // stop the comparison here.
    ASSERT_EQ(a.GetNumber(), b.GetNumber()) << where;
    const nlohmann::json sa = a.GetScalar(), sb = b.GetScalar();
    // The type is compared apart from the text, because a signed and an unsigned 7 both dump as
    // "7".
    EXPECT_EQ(sa.type(), sb.type()) << where;
    EXPECT_EQ(sa.dump(), sb.dump()) << where;
    // At the last level the value itself has been compared already; only its children are left
    // out.
    if (depth == 0) return;
    const int n = a.GetNumber();
    for (int i = 0; i < n; ++i) {
        // Both start from the same text, so a GetKey that writes nothing on one side but clears
        // its target on the other shows up as a difference.
        CRZString ka("unset"), kb("unset");
        EXPECT_EQ(a.GetKey(static_cast<size_t>(i), ka), b.GetKey(static_cast<size_t>(i), kb)) << where;
        EXPECT_EQ(ka, kb) << where << " key " << i;
        ExpectSameReads(a.GetChild(i), b.GetChild(i), where + "/" + std::to_string(i), depth - 1);
        if (!a.IsObject()) continue;
        // Each member by its key, with every kind of Exchange.
        const char* key = ka.c_str();
        // Targets start equal and non-empty on both sides. When an Exchange refuses a value, the
        // comparisons below still check that both forms treat the target alike, be it left alone
        // or changed. A key with a NUL inside is cut at the NUL by c_str(), but both handles are
        // then asked for the same shortened key.
        int ia = -7, ib = -7;
        long long la = -7, lb = -7;
        CRZString ta("keep"), tb("keep");
        std::vector<int> va{9}, vb{9};
        std::vector<CRZString> xa, xb;
        EXPECT_EQ(a.Exchange(key, ia, false), b.Exchange(key, ib, false)) << where << " " << key;
        EXPECT_EQ(a.Exchange(key, la, false), b.Exchange(key, lb, false)) << where << " " << key;
        EXPECT_EQ(a.Exchange(key, ta, false), b.Exchange(key, tb, false)) << where << " " << key;
        EXPECT_EQ(a.Exchange(key, va, false), b.Exchange(key, vb, false)) << where << " " << key;
        EXPECT_EQ(a.Exchange(key, xa, false), b.Exchange(key, xb, false)) << where << " " << key;
        EXPECT_EQ(ia, ib) << where << " " << key;
        EXPECT_EQ(la, lb) << where << " " << key;
        EXPECT_EQ(ta, tb) << where << " " << key;
        EXPECT_EQ(va, vb) << where << " " << key;
        ASSERT_EQ(xa.size(), xb.size()) << where << " " << key;
        for (size_t k = 0; k < xa.size(); ++k) EXPECT_EQ(xa[k], xb[k]) << where << " " << key;
        EXPECT_EQ(a.GetChild(key).GetScalar().dump(), b.GetChild(key).GetScalar().dump()) << where << " " << key;
    }
    CRZString none;
    // n is the first index past the end, which is 0 for an empty container.
    EXPECT_FALSE(a.GetKey(static_cast<size_t>(n), none)) << where;
    EXPECT_FALSE(a.GetChild(static_cast<size_t>(n)).IsValid()) << where;
    // No text in these tests holds this key, so the lookup has to fail on objects, arrays and
    // scalars alike.
    EXPECT_FALSE(a.GetChild("\x01 no such key").IsValid()) << where;
}

void ExpectSameDocument(const std::string& text) {
    Pair p(text);
    // The codes themselves must match, not just success against failure.
    ASSERT_EQ(p.compactRc, p.domRc) << Show(text);
    if (p.compactRc != 0) {
        // After a rejected text only the compact root is checked; there are no values left to
        // compare.
        EXPECT_EQ(Built(p.compact), "null") << Show(text);
        return;
    }
    EXPECT_EQ(Built(p.compact), Built(p.dom)) << Show(text);
    ExpectSameReads(p.compact, p.dom, Show(text));
}

TEST(JsonCompact, TextsOfEveryFormReadAsTheMutableFormReadsThem) {
    const std::string cases[] = {
        // scalars at the top, and what may surround them
        "0", "-0", "1e2", "1.5", "-1.5e-3", "18446744073709551615", "18446744073709551616",
        "-9223372036854775808", "-9223372036854775809", "9223372036854775807", "1E+2", "0.0", "-0.0",
        "1e308", "1e309", "-1e309", "1e-400", std::string(400, '9'), "123456789012345678901234567890",
        "true", "false", "null", "\"\"", " \t\r\n[1] \n", "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB{}", "\xEF{}",
        std::string("[1]\0[2]", 7), std::string("\0", 1), std::string("[\0]", 3), "[1] x", "[1]]",
        // numbers that are no JSON
        "01", "-", "+1", ".5", "1.", "1e", "1e+", "-a", "0x10", "1.5e3.2", "[1,]", "[,1]", "{,}", "[-]",
        // strings, escapes, UTF-8
        R"(["\"\\\/\b\f\n\r\t"])", R"(["\u0041\u00e9\u20ac\ud83d\ude00"])", R"(["\u0000x"])",
        R"(["\ud800"])", R"(["\udc00"])", R"(["\ud800\u0041"])", R"(["\ud800\udbff"])", R"(["\u12"])",
        R"(["\x"])", R"(["\u00G0"])", "[\"\x01\"]", "[\"\x7f\"]", "[\"\xc3\xa9\"]", "[\"\xc0\x80\"]",
        "[\"\xe0\x80\x80\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xf0\x9f\x98\x80\"]",
        "[\"\xf5\x80\x80\x80\"]", "[\"\xc3\"]", "[\"\xe2\x82\"]", "[\"abc", "[\"abc\\", "[\"abc\\u00",
        // keys
        R"({"\u0061":1,"b\n":2,"\"q\"":3,"":4,"\u00e9t\u00e9":5})", R"({"a":1,"\u0061":2})",
        R"({"a" 1})", R"({"a":})", R"({1:2})", R"({"a":1,})", R"({"a":1 "b":2})",
        // structure
        "[]", "{}", "[[],{},[[]],{\"a\":{}}]", "[1,[2,[3,[4]]],{\"x\":[5,{\"y\":6}]}]",
        R"({"list":[1,"x",2,3.5,4,true,null,[7],{"z":8},-3,3.0],"strs":["a",1,"b",null,"\u00e9"]})",
        R"({"i":42,"neg":-7,"big":4294967296,"f":3.0,"half":2.5,"s":"text","n":17,"b":true,"nul":null})",
        R"({"min":-2147483648,"max":2147483647,"over":2147483648,"under":-2147483649,"e":2e9,"e2":-2.1e9})",
        "[", "{", "]", "}", "[1", "{\"a\"", "{\"a\":", "{\"a\":1", "tru", "nul", "falsey", "nan", "Infinity",
    };
    for (const std::string& text : cases) ExpectSameDocument(text);
}

// Random documents and damaged copies of them.
std::string RandomString(std::mt19937& rng) {
    static const char* pieces[] = {"a", "b", "k", "\\\"", "\\\\", "\\/", "\\n", "\\t", "\\u0061", "\\u00e9",
                                   "\\ud83d\\ude00", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", " ",
                                   "\\u0000", "]", "{", ":", ","};
    std::string s = "\"";
    // Zero to three pieces; zero gives the empty string, which is a valid key too.
    const int n = static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) s += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    return s + "\"";
}

std::string RandomValue(std::mt19937& rng, int depth) {
    static const char* scalars[] = {"0", "-0", "7", "-12", "3.0", "2.5", "1e2", "-1E-2", "4294967296",
                                    "18446744073709551616", "true", "false", "null", "2147483648"};
    // Picks 0 to 2 give scalars and strings, 3 to 5 containers. Beyond depth 5 only the first
    // three remain, which ends the recursion: the deepest container is at depth 5 and its values
    // at depth 6.
    const unsigned pick = rng() % (depth > 5 ? 3 : 6);
    if (pick == 0) return scalars[rng() % (sizeof scalars / sizeof scalars[0])];
    if (pick <= 2) return RandomString(rng);
    // Pick 3 is an array, 5 an object, and 4 draws once more to decide, so both kinds are equally
    // likely.
    const bool object = pick == 5 || (pick == 4 && rng() % 2);
    const int n = static_cast<int>(rng() % 5);
    std::string s = object ? "{" : "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += rng() % 4 ? "," : " , ";
        // few keys, so that some repeat
        if (object) s += RandomString(rng) + (rng() % 3 ? ":" : " : ");
        s += RandomValue(rng, depth + 1);
    }
    return s + (object ? "}" : "]");
}

TEST(JsonCompact, RandomAndDamagedTextsReadAsTheMutableFormReadsThem) {
    // A fixed seed makes each run of the same build check the same texts, so a failure can be
    // repeated.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 1500; ++i) {
        std::string text = RandomValue(rng, 0);
        // The undamaged text is valid JSON, so this call exercises the reads; most of the
        // rejections come from the damaged copy below.
        ExpectSameDocument(text);
        // One to three bytes changed, inserted or removed.
        for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n && !text.empty(); ++k) {
            // An erase can empty a short text such as "0". The loop condition tests for that
            // first, because this remainder would otherwise divide by zero.
            const size_t at = rng() % text.size();
            static const char kBytes[] = "{}[]\",:\\u0e.-+ \x80\xc3\xff";
            // The - 1 leaves out the literal's closing NUL. The last three bytes cannot stand
            // alone in UTF-8, so they also damage the encoding of strings.
            const char byte = kBytes[rng() % (sizeof kBytes - 1)];
            switch (rng() % 3) {
                case 0: text[at] = byte; break;
                case 1: text.insert(text.begin() + static_cast<long>(at), byte); break;
                default: text.erase(at, 1);
            }
        }
        ExpectSameDocument(text);
    }
}

TEST(JsonCompact, EscapesAndNumbersReadDecoded) {
    IRZJsonNode node;
    ASSERT_EQ(node.Parse(R"({"k\u00e9y\n":"v\"\\\/\b\f\n\r\t\u0041\u00e9\u20ac\ud83d\ude00","z\u0000":"a\u0000b"})"),
              0);
    CRZString key;
    ASSERT_TRUE(node.GetKey(0, key));
    EXPECT_EQ(key, "k\xc3\xa9y\n");
    CRZString text;
    EXPECT_TRUE(node.Exchange("k\xc3\xa9y\n", text, false));
    EXPECT_EQ(text, "v\"\\/\b\f\n\r\tA\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    ASSERT_TRUE(node.GetKey(1, key));
    EXPECT_EQ(key.str(), std::string("z\0", 2));
    EXPECT_FALSE(node.GetChild("z").IsValid());  // a key with a NUL in it is no C text
    // The value whose key holds a NUL stays reachable by position, and its own NUL is kept: three
    // bytes, not one.
    EXPECT_EQ(node.GetChild(1).GetScalar(), std::string("a\0b", 3));

    // Each number as an int, a long long and a text; the plain value's type.
    const struct {
        // An int or long long is read when the value is whole and in range, however it is written:
        // 1e2 gives 100, 1.5 is refused. The plain type follows the token: digits alone are
        // unsigned, a leading minus makes a signed integer, and a fraction, an exponent or a size
        // beyond 64 bits makes a float. So "-0" prints as "0", while "-0.0" keeps its sign.
        const char* token;
        bool isInt;
        int i;
        bool isWide;
        long long wide;
        const char* text;
        nlohmann::json::value_t type;
    } numbers[] = {
        {"-0", true, 0, true, 0, "0", nlohmann::json::value_t::number_integer},
        {"1e2", true, 100, true, 100, "100.0", nlohmann::json::value_t::number_float},
        {"1.5", false, 0, false, 0, "1.5", nlohmann::json::value_t::number_float},
        {"18446744073709551616", false, 0, false, 0, "1.8446744073709552e+19", nlohmann::json::value_t::number_float},
        {"18446744073709551615", false, 0, false, 0, "18446744073709551615", nlohmann::json::value_t::number_unsigned},
        {"-9223372036854775808", false, 0, true, INT64_MIN, "-9223372036854775808",
         nlohmann::json::value_t::number_integer},
        {"3.0", true, 3, true, 3, "3.0", nlohmann::json::value_t::number_float},
        {"-0.0", true, 0, true, 0, "-0.0", nlohmann::json::value_t::number_float},
        {"1e-400", true, 0, true, 0, "0.0", nlohmann::json::value_t::number_float},
        {"2147483647", true, INT32_MAX, true, INT32_MAX, "2147483647", nlohmann::json::value_t::number_unsigned},
        {"-2147483649", false, 0, true, -2147483649LL, "-2147483649", nlohmann::json::value_t::number_integer},
        {"-1.5E+3", true, -1500, true, -1500, "-1500.0", nlohmann::json::value_t::number_float},
        {"2.5e-1", false, 0, false, 0, "0.25", nlohmann::json::value_t::number_float},
    };
    std::string all = "[";
    for (const auto& n : numbers) {
        const std::string text = std::string("{\"x\":") + n.token + "}";
        IRZJsonNode one;
        ASSERT_EQ(one.Parse(text.c_str()), 0) << n.token;
        // No row expects -1, so a target that was never written cannot pass as a correct value.
        int v = -1;
        long long w = -1;
        CRZString t;
        EXPECT_EQ(one.Exchange("x", v, false), n.isInt) << n.token;
        if (n.isInt) {
            EXPECT_EQ(v, n.i) << n.token;
        }
        EXPECT_EQ(one.Exchange("x", w, false), n.isWide) << n.token;
        if (n.isWide) {
            EXPECT_EQ(w, n.wide) << n.token;
        }
        EXPECT_TRUE(one.Exchange("x", t, false)) << n.token;
        EXPECT_EQ(t, n.text) << n.token;
        EXPECT_EQ(one.GetChild("x").GetScalar().type(), n.type) << n.token;
        // The size is 1 while only the bracket is there, so the first token gets no comma.
        all += std::string(all.size() > 1 ? "," : "") + n.token;
    }
    all += "]";
    IRZJsonNode list;
    ASSERT_EQ(list.Parse(all.c_str()), 0);
    std::string built = "[";
    // Joined from the text column, not the tokens: building a parsed list writes numbers in normal
    // form, for example 100.0 for 1e2.
    for (const auto& n : numbers) built += std::string(built.size() > 1 ? "," : "") + n.text;
    EXPECT_EQ(Built(list), built + "]");
    IRZJsonNode holder;
    ASSERT_EQ(holder.Parse(("{\"n\":" + all + "}").c_str()), 0);
    std::vector<int> ints;
    EXPECT_TRUE(holder.Exchange("n", ints, false));
    // Elements that do not fit an int, such as 1.5 or -2147483649, are left out without failing
    // the call: seven of the thirteen numbers remain, in their order.
    EXPECT_EQ(ints, (std::vector<int>{0, 100, 3, 0, 0, INT32_MAX, -1500}));
}

// Decimal digits of base to the power exponent.
std::string Power(int base, int exponent) {
    // Long multiplication on text, because the results are far beyond any built-in type. From "25"
    // times 5: 5*5 is 25, write 5 and carry 2; 2*5+2 is 12, write 2 and carry 1; the carry goes in
    // front, giving "125".
    std::string digits = "1";
    for (int k = 0; k < exponent; ++k) {
        int carry = 0;
        // The test comes before the decrement, so the unsigned index handles digit 0 and then
        // stops.
        for (size_t i = digits.size(); i-- > 0;) {
            const int v = (digits[i] - '0') * base + carry;
            digits[i] = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        for (; carry; carry /= 10) digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    }
    return digits;
}

// a - b of decimal digits, a >= b.
std::string Minus(std::string a, const std::string& b) {
    int borrow = 0;
    // Works from the last digit and treats b as if padded with leading zeros. "100" minus "1": 0-1
    // gives 9 with a borrow, 0-0-1 gives 9 with a borrow, 1-1 gives 0, so "099", which the last
    // line trims to "99".
    for (size_t i = 0; i < a.size(); ++i) {
        const size_t ai = a.size() - 1 - i;
        int v = a[ai] - '0' - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = v < 0;
        a[ai] = static_cast<char>('0' + (v + 10) % 10);
    }
    // The bound of size - 1 keeps one digit when the difference is zero; without it, a text of
    // zeros only would be erased entirely.
    return a.erase(0, std::min(a.find_first_not_of('0'), a.size() - 1));
}

// digits as the fraction of places decimal places (with leading zeros).
std::string Places(const std::string& digits, size_t places) { return std::string(places - digits.size(), '0') + digits; }

TEST(JsonCompact, LongNumbersReadAsTheirWholeTokenConverts) {
    // Points halfway between two doubles, written out exactly (the one below
    // the smallest subnormal has 752 significant digits) and then just
    // above or below by a digit far behind them: each rounds as the whole
    // token does.
    const std::string zeros(1000, '0'), nines(1000, '9');
    // 2^-53 equals 5^53 / 10^53, so its decimals are the digits of 5^53 filled up to 53 places: 38
    // digits behind 15 zeros. Places needs the digits to be no longer than the places asked for.
    const std::string halfAfterOne = "1." + Places(Power(5, 53), 53);  // 1 + 2^-53
    // Half the smallest subnormal, 2^-1074. The tie goes to the even neighbour, which is zero; any
    // further nonzero digit lifts it to the subnormal.
    const std::string halfBelowTiny = "0." + Places(Power(5, 1075), 1075);  // 2^-1075
    // The step below 2^1024 is 2^971, so DBL_MAX is 2^1024 - 2^971 and half a step more is 2^1024
    // - 2^970. This tie rounds up out of range, so the token is rejected, while anything smaller
    // still reads as DBL_MAX.
    const std::string halfPastMax = Minus(Power(2, 1024), Power(2, 970));  // DBL_MAX + half its step
    const struct {
        std::string token;
        // Exact ties round to even: 1 + 2^-53 with zeros behind it reads as 1, but one more digit
        // 1 after the zeros gives the next double, which is not whole, hence -1. Exponents count
        // against long runs of zeros: a thousand zeros and then 25e1003 is 25 * 10^-1002 *
        // 10^1003, which is 250.
        int error;  // of {"error": token}: its int, or -1 for a number that is not one
    } cases[] = {
        {halfAfterOne + zeros, 1},
        {halfAfterOne + zeros + "1", -1},
        {"1." + Places(Minus(Power(5, 53), "1"), 53) + nines, 1},
        {"-" + halfAfterOne + zeros + "1e0", -1},
        {halfBelowTiny + zeros, 0},
        {halfBelowTiny + zeros + "1", -1},
        {"-" + halfBelowTiny + "1", -1},
        {halfPastMax + "." + zeros, RZ_JSON_PARSE_FAILED},
        {"-" + halfPastMax, RZ_JSON_PARSE_FAILED},
        {"0." + halfPastMax + "e309", RZ_JSON_PARSE_FAILED},
        {Minus(halfPastMax, "1") + "." + nines, -1},
        {"0." + Minus(halfPastMax, "1") + nines + "E+309", -1},
        {"-0." + zeros + zeros, 0},
        {"0." + zeros + "1e1001", 1},
        {"0." + zeros + "25e1003", 250},
        {"1e" + zeros + "5", 100000},
        {"-1e-" + nines, 0},
        {"1e" + nines, RZ_JSON_PARSE_FAILED},
        {std::string(100, '9'), -1},
        {"1" + std::string(62, '0'), -1},
        {"-1" + std::string(63, '0'), -1},
        {"3" + std::string(63, '0') + "e-63", 3},
        {"1234567890" + std::string(54, '0') + ".0e-54", 1234567890},
        {"12345678905" + std::string(53, '0') + "e-54", -1},
    };
    for (const auto& c : cases) {
        const std::string text = "[" + c.token + "]";
        const bool accepted = nlohmann::json::accept(text);  // the whole token through strtod
        IRZJsonNode node;
        ASSERT_EQ(node.Parse(text.c_str()) == 0, accepted) << Show(c.token);
        CRZString reply(("{\"error\":" + c.token + "}").c_str());
        if (!accepted) {
            EXPECT_EQ(c.error, RZ_JSON_PARSE_FAILED) << Show(c.token);
            // Even with nothing wanted, ScanInts has to report the bad number, so it checks the
            // text and does not merely search it.
            EXPECT_EQ(IRZJsonNode::ScanInts(text.data(), text.size(), nullptr, 0), RZ_JSON_PARSE_FAILED);
            continue;
        }
        const double expected = nlohmann::json::parse(text)[0].get<double>();
        const nlohmann::json read = node.GetChild(0).GetScalar();
        ASSERT_TRUE(read.is_number_float()) << Show(c.token);
        const double got = read.get<double>();
        // Compared by bytes, because == would take -0.0 for 0.0, and tokens such as "-0.000" have
        // to keep their sign.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << Show(c.token) << ": " << got << " " << expected;
        EXPECT_EQ(Built(node), nlohmann::json::array({expected}).dump()) << Show(c.token);
        IRZJsonNode holder;
        ASSERT_EQ(holder.Parse(reply.c_str()), 0);
        // Stays -1 when Exchange refuses the number, which is why its result is not checked. The
        // token that rounds to exactly -1 gives the same value by being read.
        int asInt = -1;
        holder.Exchange("error", asInt, false);
        EXPECT_EQ(asInt, c.error) << Show(c.token);
        // The same member is read straight from the text, without a document, and has to follow
        // the same rule for what counts as an int.
        RZJsonIntAt wanted[] = {{{"error"}}};
        ASSERT_EQ(IRZJsonNode::ScanInts(reply.c_str(), reply.Length(), wanted, 1), 0) << Show(c.token);
        EXPECT_EQ(wanted[0].found ? wanted[0].value : -1, c.error) << Show(c.token);
    }
}

TEST(JsonCompact, KeyGivenTwiceKeepsItsFirstPlaceAndLastValue) {
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    many += "\"m3\":\"x\",\"\\u006d39\":{\"y\":1},\"m3\":[3]}";
    // In {"a":1,"b":2,"a":3} the key a stays in front of b but reads 3. The rule holds at each
    // level: of x given twice the whole last object counts, and inside it "k":5,"j":6,"k":7
    // becomes k 7, then j 6.
    const struct {
        std::string text;
        std::string built;
    } cases[] = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"({"a":{"z":[1,2]},"a":2,"a":{"w":0}})", R"({"a":{"w":0}})"},
        {R"({"\u0061":1,"b":2,"a":3,"\u0062":4})", R"({"a":3,"b":4})"},
        {R"({"x":{"k":1,"k":2},"y":[{"k":3,"k":4}],"x":{"k":5,"j":6,"k":7}})", R"({"x":{"k":7,"j":6},"y":[{"k":4}]})"},
        {many, ""},
    };
    for (const auto& c : cases) {
        Pair p(c.text);
        ASSERT_EQ(p.compactRc, 0) << c.text;
        // The generated text has no written-out result; it is compared with the mutable form here
        // and checked in detail below the loop.
        if (!c.built.empty()) {
            EXPECT_EQ(Built(p.compact), c.built);
        }
        EXPECT_EQ(Built(p.compact), Built(p.dom));
        ExpectSameReads(p.compact, p.dom, Show(c.text));
    }
    IRZJsonNode node;
    ASSERT_EQ(node.Parse(many.c_str()), 0);
    // 43 members are written, three of them repeats.
    EXPECT_EQ(node.GetNumber(), 40);
    CRZString key;
    ASSERT_TRUE(node.GetKey(3, key));
    EXPECT_EQ(key, "m3");
    // m3 is given three times; neither the first value 3 nor the "x" in between may show.
    EXPECT_EQ(Built(node.GetChild(3)), "[3]");
    EXPECT_EQ(Built(node.GetChild("m39")), "{\"y\":1}");
    ASSERT_TRUE(node.GetKey(39, key));
    EXPECT_EQ(key, "m39");

    // Many distinct keys, and three of them again at the end: every one is
    // kept at its place, with its own value or the last one given.
    constexpr int kMembers = 300000;
    const int again[] = {5, 32728, 261234};
    std::string wide = "{";
    for (int i = 0; i < kMembers; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    // The repeats carry the negated number, so a first value that was kept by mistake differs from
    // the last one.
    for (int i : again) wide += ",\"k" + std::to_string(i) + "\":" + std::to_string(-i);
    wide += "}";
    ASSERT_EQ(node.Parse(wide.c_str()), 0);
    ASSERT_EQ(node.GetNumber(), kMembers);
    // ASSERT is used throughout this loop, so a single fault ends the test instead of printing a
    // message for each of the 300000 members.
    for (int i = 0; i < kMembers; ++i) {
        ASSERT_TRUE(node.GetKey(static_cast<size_t>(i), key));
        ASSERT_EQ(key.str(), "k" + std::to_string(i));
        int v = 1;
        ASSERT_TRUE(node.Exchange(key.c_str(), v, false));
        const bool last = std::find(std::begin(again), std::end(again), i) != std::end(again);
        ASSERT_EQ(v, last ? -i : i);
    }
}

TEST(JsonCompact, HandlesAfterTheDocumentIsReplaced) {
    IRZJsonNode root;
    ASSERT_EQ(root.Parse(R"({"content":{"a":{"x":1},"list":[{"v":1},{"v":2},{"v":3}]},"tail":0})"), 0);
    IRZJsonNode content = root.GetChild("content");
    IRZJsonNode a = content.GetChild("a");
    IRZJsonNode third = content.GetChild("list").GetChild(2);
    // A copied handle refers to the same document, so a Parse through either one replaces what
    // root, content, a and third read.
    IRZJsonNode copy = root;
    int v = 0;
    ASSERT_TRUE(third.Exchange("v", v, false));
    EXPECT_EQ(v, 3);

    // Another text: each handle finds its path again in it, or is invalid.
    ASSERT_EQ(copy.Parse(R"({"tail":1,"content":{"list":[{"v":7},{"v":8}],"a":[5]}})"), 0);
    // The path content/a leads to an array now and comes after list in the new text; the handle
    // finds it by key, not by its old position.
    EXPECT_TRUE(a.IsArray());
    EXPECT_EQ(Built(a), "[5]");
    // The new list has two elements, so index 2 no longer exists.
    EXPECT_FALSE(third.IsValid());
    EXPECT_FALSE(third.Exchange("v", v, false));
    EXPECT_EQ(content.GetNumber(), 2);
    ASSERT_TRUE(content.GetChild("list").GetChild(1).Exchange("v", v, false));
    EXPECT_EQ(v, 8);

    // A shorter text, and one that is no JSON: nothing stale is read.
    ASSERT_EQ(root.Parse("[0]"), 0);
    EXPECT_FALSE(content.IsValid());
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(content.GetNumber(), 0);
    CRZString text;
    a.Build(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(root.Parse("{\"content\":"), RZ_JSON_PARSE_FAILED);
    EXPECT_FALSE(content.IsValid());
    // The failed Parse went through root, yet the copy sees it as well: a root reads as "null",
    // whereas the child handles are invalid.
    EXPECT_EQ(Built(copy), "null");

    // A write turns the parsed document mutable; handles keep their values.
    ASSERT_EQ(root.Parse(R"({"content":{"a":{"x":1},"a":{"x":2},"list":[{"v":1},{"v":2},{"v":3}]}})"), 0);
    // The handle outlived two documents without this path and works again. The key a is given
    // twice here, so it has to lead to the last value.
    ASSERT_TRUE(a.Exchange("x", v, false));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(root.GetDocumentBytes() > 0, true);
    int five = 5;
    // With true, Exchange writes five into the document as member w. The write goes through a
    // handle deep inside, but changes the form of the whole document.
    ASSERT_TRUE(third.Exchange("w", five, true));
    EXPECT_EQ(root.GetDocumentBytes(), 0u);
    ASSERT_TRUE(a.Exchange("x", v, false));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(Built(root), R"({"content":{"a":{"x":2},"list":[{"v":1},{"v":2},{"v":3,"w":5}]}})");
    // Parsed again, it is compact again; Create replaces it.
    ASSERT_EQ(root.Parse(R"({"content":{"a":{"x":9}}})"), 0);
    EXPECT_GT(root.GetDocumentBytes(), 0u);
    ASSERT_TRUE(a.Exchange("x", v, false));
    EXPECT_EQ(v, 9);
    // Create(true) leaves an empty array, so the path content/a has nothing to lead to.
    root.Create(true);
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(Built(copy), "[]");
}

TEST(JsonCompact, ReadsInAnyOrderOfKeysAndPositions) {
    // b keeps index 1 but holds the later, shorter array. That leaves five members, so index 5 is
    // just past the end and "x" is a key that does not exist.
    const std::string text = R"({"a":1,"b":[10,11,12,13],"c":3,"b":[20,21,22],"d":{"e":5},"f":6})";
    Pair p(text);
    ASSERT_EQ(p.compactRc, 0);
    // Interleaved key searches, position walks (forwards and back) and keys.
    const struct {
        const char* key;  // null: by position
        size_t index;
    } reads[] = {{"f", 0}, {nullptr, 1}, {"a", 0}, {nullptr, 4}, {nullptr, 0}, {"d", 0}, {"b", 0},
                 {nullptr, 3}, {nullptr, 2}, {"x", 0}, {nullptr, 5}, {"c", 0}, {nullptr, 1}};
    // All reads go through the same two handles on purpose: a position remembered from one read
    // must not mislead the next, whether it goes forwards, back or by key.
    for (const auto& r : reads) {
        const std::string where = r.key ? r.key : std::to_string(r.index);
        if (r.key) {
            EXPECT_EQ(Built(p.compact.GetChild(r.key)), Built(p.dom.GetChild(r.key))) << where;
        } else {
            EXPECT_EQ(Built(p.compact.GetChild(r.index)), Built(p.dom.GetChild(r.index))) << where;
            CRZString ka, kb;
            EXPECT_EQ(p.compact.GetKey(r.index, ka), p.dom.GetKey(r.index, kb)) << where;
            EXPECT_EQ(ka, kb) << where;
        }
    }
    IRZJsonNode b = p.compact.GetChild("b");
    // Index 3 existed in the first b, where it held 13; here it has to be invalid and build the
    // empty text.
    for (size_t i : {2u, 0u, 1u, 2u, 3u}) EXPECT_EQ(Built(b.GetChild(i)), i < 3 ? std::to_string(20 + i) : "") << i;
}

TEST(JsonCompact, DocumentOfDenseValuesHoldsAtMostThreeTimesItsText) {
    // The text and one 4-byte entry per value and key, which takes at least
    // two bytes of text.
    auto repeat = [](const std::string& open, const std::string& item, const std::string& close, bool numbered) {
        std::string text = open;
        for (int i = 0; i < 100000; ++i) {
            if (i) text += ",";
            text += numbered ? "\"k" + std::to_string(i) + "\":" + item : item;
        }
        return text + close;
    };
    const std::string texts[] = {
        repeat("[", "{}", "]", false),          repeat("[", "0", "]", false),
        repeat("[", "[0]", "]", false),         repeat("{", "0", "}", true),
        repeat("[", "{\"channel\":0}", "]", false), repeat("[", "[[[[]]]]", "]", false),
    };
    for (const std::string& text : texts) {
        IRZJsonNode node;
        ASSERT_EQ(node.Parse(std::string(text)), 0);
        // For "[0,0,...]" the text has 200001 bytes and the 100001 entries take 400004, together
        // 600005. That is two bytes over three times the text, so the bound needs its fixed
        // allowance.
        EXPECT_LE(node.GetDocumentBytes(), 3 * text.size() + 32 * 1024) << Show(text);
        EXPECT_EQ(node.GetNumber(), 100000);
    }
}

}  // namespace

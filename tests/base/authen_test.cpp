// HTTP digest: challenge parsing and answers against RFC 7616's examples.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "RZBase/RZAuthen.h"
#include "RZBase/RZCrypto.h"

namespace {

// The answer has to echo nonce and opaque unchanged, so the challenge and the expected text share
// these constants.
const char* const kNonce = "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v";
const char* const kOpaque = "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS";
// The client's own nonce goes into the hash, so it must be fixed for the response to match a
// published value.
const char* const kCnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";

// Offers both qop values, with the algorithm name unquoted; the expected answers choose "auth".
std::string Challenge(const std::string& algorithm) {
    return "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=" + algorithm +
           ", nonce=\"" + kNonce + "\", opaque=\"" + kOpaque + "\"";
}

// The parameters of an Authorization value (quotes removed, escapes undone).
std::map<std::string, std::string> Params(const std::string& answer) {
    // A parameter the answer lacks is simply not in the map, so reading it with [] yields an empty
    // string. ChallengeParsing relies on that for a missing qop.
    std::map<std::string, std::string> params;
    EXPECT_EQ(answer.compare(0, 7, "Digest "), 0) << answer;
    // Seven characters are "Digest " with its blank; the first name starts right after it.
    size_t i = 7;
    while (i < answer.size()) {
        size_t eq = answer.find('=', i);
        if (eq == std::string::npos) break;
        std::string name = answer.substr(i, eq - i);
        std::string value;
        i = eq + 1;
        // A quoted value runs to its closing quote, so commas inside belong to it; an unquoted one
        // ends at the next comma.
        if (answer[i] == '"') {
            for (++i; i < answer.size() && answer[i] != '"'; ++i) {
                // The backslash is dropped and the character after it taken as it is, so an
                // escaped quote does not end the value.
                if (answer[i] == '\\') ++i;
                value.push_back(answer[i]);
            }
            ++i;
        } else {
            while (i < answer.size() && answer[i] != ',') value.push_back(answer[i++]);
        }
        // A repeated name keeps its last value.
        params[name] = value;
        if (answer.compare(i, 2, ", ") == 0) i += 2;
    }
    return params;
}

}  // namespace

// The whole answer is compared as text, which also pins the order of the parameters, which of them
// are quoted and the eight digits of nc.
TEST(Digest, Rfc7616ExamplesMd5AndSha256) {
    const std::pair<const char*, const char*> cases[] = {
        {"MD5", "8ca523f5e9506fed4657c9700eebdbec"},
        {"SHA-256", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1"},
    };
    // Each case has its own object, so the nonce count starts at 1 both times.
    for (const auto& [algorithm, response] : cases) {
        CRZHTTPAuthen authen;
        ASSERT_EQ(authen.ParseRespDigest(Challenge(algorithm).c_str()), 0) << algorithm;
        authen.SetUser("Mufasa", "Circle of Life");
        authen.SetNextCnonce(kCnonce);
        std::string answer = authen.GetRequDigestResult("GET", "/dir/index.html").str();
        EXPECT_EQ(answer, std::string("Digest username=\"Mufasa\", realm=\"http-auth@example.org\", nonce=\"") +
                              kNonce + "\", uri=\"/dir/index.html\", algorithm=" + algorithm + ", response=\"" +
                              response + "\", qop=auth, nc=00000001, cnonce=\"" + kCnonce + "\", opaque=\"" +
                              kOpaque + "\"");
    }
}

TEST(Digest, SessionAlgorithmsAndNoQop) {
    // Inner hashes enter the outer one as lower-case hex text, not as raw bytes, so this helper
    // returns text that can be joined directly.
    auto md5 = [](const std::string& s) {
        unsigned char d[16];
        RZMD5(s.data(), s.size(), d);
        return RZHexText(d, 16);
    };
    // Without qop (RFC 2069 form): response = H(HA1:nonce:HA2), no nc or cnonce.
    CRZHTTPAuthen plain;
    ASSERT_EQ(plain.ParseRespDigest("Digest realm=\"r\", nonce=\"n\""), 0);
    plain.SetUser("u", "p");
    auto p = Params(plain.GetRequDigestResult("POST", "/kmrcgi").str());
    EXPECT_EQ(p["response"], md5(md5("u:r:p") + ":n:" + md5("POST:/kmrcgi")));
    // The challenge named no algorithm; the answer states the default.
    EXPECT_EQ(p["algorithm"], "MD5");
    // Using count() avoids creating the keys, and a sum of zero shows that all four are absent.
    EXPECT_EQ(p.count("qop") + p.count("nc") + p.count("cnonce") + p.count("opaque"), 0u);

    // MD5-sess: HA1 = H(H(user:realm:password):nonce:cnonce).
    CRZHTTPAuthen sess;
    ASSERT_EQ(sess.ParseRespDigest("Digest realm=\"r\", nonce=\"n\", qop=auth, algorithm=md5-SESS"), 0);
    sess.SetUser("u", "p");
    sess.SetNextCnonce("c");
    auto s = Params(sess.GetRequDigestResult("POST", "/kmrcgi").str());
    // The session form mixes nonce and cnonce into HA1, so the cnonce is set beforehand to make
    // the expected value computable.
    const std::string ha1 = md5(md5("u:r:p") + ":n:c");
    // With qop the hashed text is HA1:nonce:nc:cnonce:qop:HA2.
    EXPECT_EQ(s["response"], md5(ha1 + ":n:00000001:c:auth:" + md5("POST:/kmrcgi")));
    // The challenge wrote "md5-SESS"; the name is matched without regard to case and answered in
    // its standard spelling.
    EXPECT_EQ(s["algorithm"], "MD5-sess");
}

// Each row is a challenge with its parse result and, when it parses, the values the answer must
// carry. Rejected rows hold null there, which is never read because the loop moves on first.
TEST(Digest, ChallengeParsing) {
    struct Case {
        const char* challenge;
        int result;
        const char* realm;  // expected in the answer when parsed
        const char* qop;    // "" when the answer carries none
        const char* algorithm;
    } cases[] = {
        {"Digest realm=\"a\", nonce=\"b\"", 0, "a", "", "MD5"},
        {"Digest realm=a, nonce=b, qop=auth", 0, "a", "auth", "MD5"},  // tokens
        {"digest NONCE=\"b\",REALM=\"a\"", 0, "a", "", "MD5"},          // case, order, no space
        {"  DIGEST   realm = \"a,b\" , nonce=\"n\"", 0, "a,b", "", "MD5"},  // comma inside quotes
        {"Digest realm=\"a\", nonce=\"b\", qop=\"auth-int,auth\"", 0, "a", "auth", "MD5"},
        {"Digest realm=\"a\", nonce=\"b\", qop=\"auth-int\"", -1, nullptr, nullptr, nullptr},
        {"Digest realm=\"a\", nonce=\"b\", algorithm=SHA-256", 0, "a", "", "SHA-256"},
        {"Digest realm=\"a\", nonce=\"b\", algorithm=\"sha-256-sess\", qop=auth", 0, "a", "auth", "SHA-256-sess"},
        {"Digest realm=\"a\", nonce=\"b\", algorithm=SHA-512-256", -1, nullptr, nullptr, nullptr},
        {"Digest realm=\"a\", nonce=\"b\", algorithm=MD4", -1, nullptr, nullptr, nullptr},
        {"Digest realm=\"a\"", -1, nullptr, nullptr, nullptr},                  // no nonce
        {"Digest nonce=\"b\"", -1, nullptr, nullptr, nullptr},                  // no realm
        {"Digest realm=\"a\", nonce=\"\"", -1, nullptr, nullptr, nullptr},      // empty nonce
        {"Digest realm=\"a, nonce=\"b\"", -1, nullptr, nullptr, nullptr},       // unterminated quote
        {"Basic realm=\"a\"", -1, nullptr, nullptr, nullptr},
        {"Basic realm=\"a\", nonce=\"b\"", -1, nullptr, nullptr, nullptr},
        {"Digestrealm=\"a\", nonce=\"b\"", -1, nullptr, nullptr, nullptr},
        {"Digest", -1, nullptr, nullptr, nullptr},
        {"", -1, nullptr, nullptr, nullptr},
        {"Basic realm=\"x\", Digest realm=\"a\", nonce=\"b\"", 0, "a", "", "MD5"},  // second challenge
        {"Digest realm=\"a\", nonce=\"b\", Basic realm=\"x\"", 0, "a", "", "MD5"},
        {"Digest realm=\"q\\\"t\", nonce=\"b\"", 0, "q\"t", "", "MD5"},  // escaped quote
    };
    for (const Case& c : cases) {
        CRZHTTPAuthen authen;
        ASSERT_EQ(authen.ParseRespDigest(c.challenge), c.result) << c.challenge;
        EXPECT_EQ(authen.HasChallenge(), c.result == 0) << c.challenge;
        if (c.result != 0) {
            // Without an accepted challenge there is nothing to answer, so the result is empty.
            EXPECT_TRUE(authen.GetRequDigestResult("POST", "/kmrcgi").IsEmpty());
            continue;
        }
        authen.SetUser("u", "p");
        auto p = Params(authen.GetRequDigestResult("POST", "/kmrcgi").str());
        EXPECT_EQ(p["realm"], c.realm) << c.challenge;
        // An answer without qop reads as the empty text here, which matches the rows that expect
        // "".
        EXPECT_EQ(p["qop"], c.qop) << c.challenge;
        EXPECT_EQ(p["algorithm"], c.algorithm) << c.challenge;
        EXPECT_EQ(p["uri"], "/kmrcgi");
        EXPECT_EQ(p["username"], "u");
    }
    CRZHTTPAuthen authen;
    EXPECT_EQ(authen.ParseRespDigest(nullptr), -1);
}

TEST(Digest, FailedParseKeepsState) {
    CRZHTTPAuthen authen;
    ASSERT_EQ(authen.ParseRespDigest("Digest realm=\"a\", nonce=\"b\", qop=auth, opaque=\"o\""), 0);
    // The rejected challenge must not clear or replace the accepted one; the answer below still
    // carries its nonce and opaque.
    EXPECT_EQ(authen.ParseRespDigest("Basic realm=\"x\""), -1);
    authen.SetUser("u", "p");
    auto p = Params(authen.GetRequDigestResult("POST", "/").str());
    EXPECT_EQ(p["nonce"], "b");
    EXPECT_EQ(p["opaque"], "o");
}

TEST(Digest, NonceCountPerNonceAndFreshCnonce) {
    CRZHTTPAuthen authen;
    // The user is set before any challenge and has to survive each later parse.
    authen.SetUser("u", "p");
    ASSERT_EQ(authen.ParseRespDigest("Digest realm=\"a\", nonce=\"one\", qop=auth"), 0);
    auto first = Params(authen.GetRequDigestResult("POST", "/kmrcgi").str());
    auto second = Params(authen.GetRequDigestResult("POST", "/kmrcgi").str());
    EXPECT_EQ(first["nc"], "00000001");
    // The count rises with each answer given to the same nonce.
    EXPECT_EQ(second["nc"], "00000002");
    EXPECT_EQ(first["cnonce"].size(), 32u);  // 16 random bytes as hex
    EXPECT_NE(first["cnonce"], second["cnonce"]);
    // Both nc and cnonce are hashed, so even identical requests get different responses.
    EXPECT_NE(first["response"], second["response"]);

    // the same nonce again: counting goes on
    ASSERT_EQ(authen.ParseRespDigest("Digest realm=\"a\", nonce=\"one\", qop=auth"), 0);
    // Parsing an unchanged nonce again does not restart the count: two answers came before, so
    // this is the third.
    EXPECT_EQ(Params(authen.GetRequDigestResult("POST", "/kmrcgi").str())["nc"], "00000003");
    // a new nonce starts again at 1
    ASSERT_EQ(authen.ParseRespDigest("Digest realm=\"a\", nonce=\"two\", qop=auth"), 0);
    EXPECT_EQ(Params(authen.GetRequDigestResult("POST", "/kmrcgi").str())["nc"], "00000001");

    // a fixed cnonce holds for one answer only
    authen.SetNextCnonce("fixed");
    EXPECT_EQ(Params(authen.GetRequDigestResult("POST", "/kmrcgi").str())["cnonce"], "fixed");
    // The first answer used up the fixed value, so this one has a fresh cnonce.
    EXPECT_NE(Params(authen.GetRequDigestResult("POST", "/kmrcgi").str())["cnonce"], "fixed");
}

TEST(Digest, UserhashAndEscaping) {
    auto sha = [](const std::string& s) {
        unsigned char d[32];
        RZSHA256(s.data(), s.size(), d);
        return RZHexText(d, 32);
    };
    CRZHTTPAuthen authen;
    ASSERT_EQ(authen.ParseRespDigest(
                  "Digest realm=\"r\", nonce=\"n\", qop=auth, algorithm=SHA-256, userhash=true"),
              0);
    authen.SetUser("Mufasa", "pw");
    std::string answer = authen.GetRequDigestResult("POST", "/kmrcgi").str();
    auto p = Params(answer);
    // With userhash the name is not sent in clear; its place is taken by the hash of user:realm.
    EXPECT_EQ(p["username"], sha("Mufasa:r"));
    EXPECT_EQ(p["userhash"], "true");

    CRZHTTPAuthen quoted;
    ASSERT_EQ(quoted.ParseRespDigest("Digest realm=\"r\", nonce=\"n\""), 0);
    quoted.SetUser("a\"b\\c", "pw");
    answer = quoted.GetRequDigestResult("POST", "/kmrcgi").str();
    // On the wire both the quote and the backslash of the name carry a backslash in front; Params
    // then removes them again.
    EXPECT_NE(answer.find("username=\"a\\\"b\\\\c\""), std::string::npos) << answer;
    EXPECT_EQ(Params(answer)["username"], "a\"b\\c");
}

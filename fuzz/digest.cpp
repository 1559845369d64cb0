// The digest challenge of arbitrary 401 replies: parse it, answer it, and
// check that the answer quotes the device's values so that they read back
// unchanged.
//
// Input: a WWW-Authenticate value, optionally a second one after a
// separator line (a later 401 of the same session).

#include <string>
#include <vector>

#include "RZBase/RZAuthen.h"
#include "support/fuzz_support.h"

namespace {

const char kCnonce[] = "0a4f113b";

CRZString Answer(CRZHTTPAuthen& authen, const char* uri) {
    authen.SetNextCnonce(kCnonce);
    return authen.GetRequDigestResult("POST", uri);
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzing::Pieces(data, size);

    CRZHTTPAuthen authen;
    authen.SetUser("admin", "123456");
    for (const std::string& challenge : pieces) {
        const bool had = authen.HasChallenge();
        if (authen.ParseRespDigest(challenge.c_str()) != 0) {
            // A challenge that cannot be answered leaves the state alone.
            FUZZ_CHECK(authen.HasChallenge() == had);
            if (!had) FUZZ_CHECK(Answer(authen, "/kmrcgi").IsEmpty());
            continue;
        }
        const CRZString answer = Answer(authen, "/kmrcgi");
        FUZZ_CHECK(answer.str().compare(0, 16, "Digest username=") == 0);
        (void)Answer(authen, "/kmrcgi");  // a second answer to the same nonce counts on

        // The answer is itself a Digest parameter list holding the device's
        // realm, nonce, algorithm, qop and opaque: read as a challenge, it
        // must give a second client the same answer.
        CRZHTTPAuthen echo;
        echo.SetUser("admin", "123456");
        FUZZ_CHECK(echo.ParseRespDigest(answer.c_str()) == 0);
        CRZHTTPAuthen fresh;
        fresh.SetUser("admin", "123456");
        FUZZ_CHECK(fresh.ParseRespDigest(challenge.c_str()) == 0);
        FUZZ_CHECK(Answer(echo, "/kmrcgi") == Answer(fresh, "/kmrcgi"));
    }
    return 0;
}

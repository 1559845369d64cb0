// The HTTP exchange of a digest-mode session on arbitrary replies: the
// header lines of a 401 (its challenges), the retry, and the reply that the
// reader then parses (the stream-key reply, whose values go into fixed
// fields).
//
// Input: the first reply, then optionally the reply to the retry, separated
// by a separator line; each piece may start with an "HTTP <status>" head
// and header lines (fuzz_support.h), e.g.
//   HTTP 401
//   WWW-Authenticate: Digest realm="device", nonce="abc", qop="auth"

#include <cstring>
#include <string>
#include <vector>

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzing::Pieces(data, size);
    for (bool digest : {true, false}) {
        IRZCGIConfig& session = fuzzing::Session(digest);
        fuzzing::ClearScript();
        for (size_t i = 0; i < pieces.size() && i < 2; ++i)
            fuzzing::Script("get.device.streamkey", fuzzing::ReplyFromPiece(pieces[i]));

        StreamKeyInfo info;
        std::memset(&info, 'x', sizeof info);
        const int rc = session.GetDeviceStreamKey(&info, 2000);
        // Every field terminated within its width, whatever came back.
        FUZZ_CHECK(strnlen(info.key, sizeof info.key) < sizeof info.key);
        FUZZ_CHECK(strnlen(info.kmw, sizeof info.kmw) < sizeof info.kmw);
        FUZZ_CHECK(strnlen(info.synctime, sizeof info.synctime) < sizeof info.synctime);
        if (rc != 0) FUZZ_CHECK(info.key[0] == '\0' && info.kmw[0] == '\0' && info.synctime[0] == '\0');

        // At most one retry, and only in digest mode.
        const std::vector<fuzzing::SentRequest>& sent = fuzzing::Sent();
        FUZZ_CHECK(sent.size() >= 1 && sent.size() <= (digest ? 2u : 1u));
        if (sent.size() == 2) {
            bool authorized = false;
            for (const std::string& header : sent[1].headers) {
                // One header line: a challenge cannot add lines of its own.
                FUZZ_CHECK(header.find_first_of("\r\n") == std::string::npos);
                authorized = authorized || header.compare(0, 22, "Authorization: Digest ") == 0;
            }
            FUZZ_CHECK(authorized);
            FUZZ_CHECK(sent[1].body == sent[0].body);
        }
    }
    return 0;
}

// Shared pieces of the fuzz targets: a scripted transport in place of the
// network, the splitting of one input into several replies, and checks that
// stop the run when the library breaks one of its own promises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzing {

// One scripted answer of the transport. With curlCode set, the exchange
// fails with that libcurl code instead (no status, no body).
struct ScriptedReply {
    int status = 200;
    // Header lines as the server would send them, each without its line
    // break ("WWW-Authenticate: Digest realm=..."); given to the library's
    // header callback one by one, after the status line.
    std::vector<std::string> headerLines;
    std::string body;
    int curlCode = 0;
};

// Queues a reply for the next request of command (first in, first out).
// A request whose command has no reply queued fails as a refused connection.
void Script(const std::string& command, ScriptedReply reply);
inline void Script(const std::string& command, std::string body) {
    ScriptedReply reply;
    reply.body = std::move(body);
    Script(command, std::move(reply));
}
// Queues a reply for the next request of any command that has no reply of
// its own queued (first in, first out): the replies of an operation of
// several requests, in the order it sends them.
void ScriptInOrder(ScriptedReply reply);
// Drops every queued reply and the log of sent requests.
void ClearScript();

// A request as the library handed it to the transport.
struct SentRequest {
    std::string url;
    std::string command;  // the XML <command> text, or the JSON "command"
    std::string body;
    std::vector<std::string> headers;  // the extra header lines
};
const std::vector<SentRequest>& Sent();

// An input holding several replies writes them one after the other with this
// line between them.
constexpr std::string_view kSeparator = "\n#####\n";
// The pieces of an input (always at least one, possibly empty).
std::vector<std::string> Pieces(const uint8_t* data, size_t size);

// A reply piece may start with a head: a first line "HTTP <status>" and then
// header lines up to an empty line; the rest is the body. A piece without it
// is a 200 reply with that body.
ScriptedReply ReplyFromPiece(const std::string& piece);

}  // namespace fuzzing

// Stops the run (a crash libFuzzer records) when a promise of the library is
// broken; the sanitizers catch everything else.
#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

class IRZCGIConfig;

namespace fuzzing {

// A session on the scripted transport, created once per process. With
// digest, its header probe was answered with <auth>1</auth>, so that its
// requests take the digest retry on a 401.
IRZCGIConfig& Session(bool digest = false);

}  // namespace fuzzing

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
#include <type_traits>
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
    size_t pieceBytes = 0;  // the size of the piece it came from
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
    int status = 0;  // the HTTP status answered; 0 when the exchange failed (nothing queued, a libcurl code)
    // Body bytes the library took from the reply (all of them unless its
    // write callback refused a piece, as past the largest reply it accepts).
    size_t bodyTaken = 0;
    bool bodyWhole = false;  // the library took the whole body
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

// The exports targets expand the repeats of a piece before that, so that a
// small input can make a reply of megabytes. A repeat: the byte 0x01, a
// count of up to 8 decimal digits, "*", a chunk (no 0x01 in it) and 0x01
// again; it stands for the chunk count times:
//
//   <list>\x0112000*<item>x</item>\x01</list>
//
// Text that is not such a repeat stays as it is. The expansion stops at
// kMaxExpandedBytes (the piece is cut there), above the largest reply the
// exports targets let the library accept (kFuzzMaxReplyBytes), so that the
// refusal of a longer reply is reached too.
constexpr char kRepeatMark = '\x01';
constexpr size_t kFuzzMaxReplyBytes = size_t{8} << 20;
constexpr size_t kMaxExpandedBytes = kFuzzMaxReplyBytes + (size_t{1} << 20);
std::string ExpandRepeats(const std::string& piece);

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

// Defines the fuzz entry of a target, run on a small stack (OnSmallStack):
//
//   FUZZ_TARGET(const uint8_t* data, size_t size) { ...; return 0; }
#define FUZZ_TARGET                                                           \
    static int FuzzOneInput(const uint8_t*, size_t);                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        int rc = 0;                                                           \
        fuzzing::OnSmallStack([&] { rc = FuzzOneInput(data, size); });        \
        return rc;                                                            \
    }                                                                         \
    static int FuzzOneInput

class IRZCGIConfig;

namespace fuzzing {

// Runs run(context) on a thread of its own whose stack is kThreadStackSize
// bytes, as large as a common thread's (an application calls the library
// from such threads), and waits for it. The address sanitizer sees a stack
// overflow there as one. SIGALRM stays with the calling thread, where
// libFuzzer's per-input time limit expects it.
constexpr size_t kThreadStackSize = size_t{1} << 20;
void OnSmallStack(void (*run)(void*), void* context);
template <class F>
void OnSmallStack(F&& f) {
    OnSmallStack([](void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(); }, &f);
}

// A session on the scripted transport, created once per process. With
// digest, its header probe was answered with <auth>1</auth>, so that its
// requests take the digest retry on a 401.
IRZCGIConfig& Session(bool digest = false);

}  // namespace fuzzing

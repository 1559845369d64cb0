// The fuzz entry of every exports_<group> target: picks the export named by
// the first line, scripts the replies, runs it on a fresh handle on a small
// stack, and checks the heap the run took at its peak.

// The heap check needs the address sanitizer's allocator hooks.
#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_HEAP_HOOKS 1
#endif
#endif
#include <cstddef>

#ifdef FUZZ_HEAP_HOOKS
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// gcc's runtime has the hooks but not the header that declares them.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
int __sanitizer_get_ownership(const volatile void* p);
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif
#endif

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "RZBase/RZHttp.h"
#include "support/exports.h"

namespace fuzzing {

namespace {

std::vector<ExportCase>& Cases() {
    static std::vector<ExportCase> cases;
    return cases;
}

const char kStreamKeyReply[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header></header><body>"
    "<command>get.device.streamkey</command><error>0</error><content><key>0123456789abcdef</key>"
    "<kmw>kmw-value</kmw><synctime>1700000000</synctime></content></body></envelope>";

std::string HeaderReply(bool digest) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header></header><body>"
                       "<command>get.header.content</command><error>0</error><content><auth>") +
           (digest ? "1" : "0") + "</auth></content></body></envelope>";
}

// The first argument byte of a run: its bits 0 to 6 taken modulo 6 pick the
// credential mode, bit 7 leaves the device-kind object out.
struct Mode {
    explicit Mode(uint8_t byte)
        : credentials((byte & 0x7f) % 3), encode((byte & 0x7f) % 6 >= 3), deviceKind((byte & 0x80) == 0) {}
    unsigned credentials;  // 0 user name, 1 user-name token, 2 digest (a 401 is answered once)
    bool encode;           // the URL carries the password-encode marker
    bool deviceKind;       // RZCGIGetDeviceSpecialInfo made the device-kind object
};

// A handle in the given mode. Its creation requests are answered here.
RZCGIHandle Open(const Mode& mode) {
    ClearScript();
    Script("get.device.streamkey", kStreamKeyReply);
    Script("get.header.content", HeaderReply(mode.credentials == 2));
    std::string url = "http://admin:123456@127.0.0.1:80/kmrcgi";
    if (mode.credentials == 1) url += "/passwordencryption";
    if (mode.encode) url += "/pwdencryp";
    RZCGIHandle handle = nullptr;
    FUZZ_CHECK(RZCGIConfigCreate(&handle, url.c_str()) == 0 && handle);
    if (mode.deviceKind) {
        // The device-kind object, for the media search and motion detection.
        Script("get.device.streamkey", kStreamKeyReply);
        Script("get.header.content", HeaderReply(mode.credentials == 2));
        int arg = 0;
        FUZZ_CHECK(RZCGIGetDeviceSpecialInfo(handle, &arg) == 0);
    }
    ClearScript();
    return handle;
}

// True when a request of the run was answered with 200 and a body that the
// library took whole: the export got past its argument checks, sent its
// request and read the reply.
bool ReadAReply() {
    for (const SentRequest& request : Sent())
        if (request.status == 200 && request.bodyWhole && request.bodyTaken > 0) return true;
    return false;
}

RunReport g_lastRun;
bool g_deviceKind = true;

// ---- Heap taken by a run --------------------------------------------------
//
// Under the address sanitizer every allocation and release of the process
// passes its hooks, which keep the bytes in use and their peak. A run may
// take the base allowance (the handle and its device-kind object, the
// caller's records, the first run's one-time set-up) plus a multiple of the
// reply bytes it produced (after the repeats are expanded, and the argument
// bytes) that a parsed document needs at most, plus what the replies
// announce in a Content-Length (a transport may reserve that much up
// front); more is a reader that holds memory far beyond its reply (a count
// it trusted, a list held twice, a record per empty element past a list's
// maximum). Both figures were measured on every seed (FUZZ_HEAP_REPORT=1):
// a small reply takes about 40 KB, the caller's largest record about
// 400 KB, a parsed list of small elements 16 times its text, and no seed
// takes more than three quarters of its allowance. Without the sanitizer
// nothing is counted.
constexpr long long kHeapBase = 768ll << 10;
constexpr long long kHeapPerReplyByte = 24;

// The allowance's measure of a run: the bytes of its replies and
// arguments, and the lengths its replies announce.
struct Produced {
    long long bytes = 0;
    long long announced = 0;
    void Add(const ScriptedReply& reply) {
        bytes += static_cast<long long>(reply.pieceBytes);
        for (const std::string& line : reply.headerLines) {
            if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0) {
                const unsigned long long length = std::strtoull(line.c_str() + 15, nullptr, 10);
                announced += static_cast<long long>(std::min<unsigned long long>(length, kFuzzMaxReplyBytes));
            }
        }
    }
};

#ifdef FUZZ_HEAP_HOOKS
std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};

void OnMalloc(const volatile void*, size_t size) {
    const long long now = g_inUse.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) +
                          static_cast<long long>(size);
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void* pointer) {
    // A block the allocator does not hold (a double release) is the
    // sanitizer's to report, not to count.
    const void* p = const_cast<const void*>(pointer);
    if (!p || !__sanitizer_get_ownership(p)) return;
    g_inUse.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}
#endif

class HeapWatch {
public:
    HeapWatch() {
#ifdef FUZZ_HEAP_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        (void)installed;
        m_start = g_inUse.load();
        g_peak.store(m_start);
#endif
    }
    void Check(const Produced& produced) const {
#ifdef FUZZ_HEAP_HOOKS
        const long long taken = g_peak.load() - m_start;
        const long long allowed = kHeapBase + kHeapPerReplyByte * produced.bytes + produced.announced;
        // FUZZ_HEAP_REPORT=1: the figure of every run, to weigh the limit.
        static const bool report = std::getenv("FUZZ_HEAP_REPORT") != nullptr;
        if (report)
            std::fprintf(stderr, "heap: %lld bytes at the peak for %lld reply bytes (%.1f times; %.2f of the allowance)\n",
                         taken, produced.bytes,
                         produced.bytes ? static_cast<double>(taken) / static_cast<double>(produced.bytes) : 0.0,
                         static_cast<double>(taken) / static_cast<double>(allowed));
        if (taken > allowed)
            std::fprintf(stderr, "heap: the run took %lld bytes at its peak for %lld reply bytes (allowed %lld)\n",
                         taken, produced.bytes, allowed);
        FUZZ_CHECK(taken <= allowed);
#else
        (void)produced;
#endif
    }

private:
    long long m_start = 0;
};

}  // namespace

Registrar::Registrar(const char* name, ExportRun run) { Cases().push_back({name, run}); }

void CheckRequests() {
    for (const SentRequest& request : Sent()) {
        const std::string& body = request.body;
        const size_t first = body.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) continue;
        if (body[first] == '<') {
            pugi::xml_document document;
            const pugi::xml_parse_result parsed = document.load_buffer(body.data(), body.size());
            if (!parsed) std::fprintf(stderr, "request not XML (%s): %s\n", parsed.description(), body.c_str());
            FUZZ_CHECK(parsed);
        } else {
            const bool json = nlohmann::json::accept(body);
            if (!json) std::fprintf(stderr, "request not JSON: %s\n", body.c_str());
            FUZZ_CHECK(json);
        }
    }
}

const std::vector<ExportCase>& Exports() { return Cases(); }

const RunReport& LastRun() { return g_lastRun; }

bool HasDeviceKind() { return g_deviceKind; }

}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzing;
    const std::vector<ExportCase>& cases = Cases();
    if (cases.empty()) return 0;
    // Replies up to kFuzzMaxReplyBytes are read; a repeat reaches past it.
    static const size_t previousLimit = RZHTTPSetMaxReplyBytes(kFuzzMaxReplyBytes);
    (void)previousLimit;
    HeapWatch heap;
    Produced produced;
    {
        const std::string input(reinterpret_cast<const char*>(data), size);
        const size_t lineEnd = input.find('\n');
        const std::string name = input.substr(0, lineEnd);
        const ExportCase* chosen = nullptr;
        for (const ExportCase& c : cases)
            if (name == c.name) chosen = &c;
        g_lastRun = RunReport{chosen ? chosen->name : nullptr, false};
        if (!chosen) chosen = &cases[std::hash<std::string>()(name) % cases.size()];

        const std::string rest = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
        const std::vector<std::string> pieces =
            Pieces(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
        Args args(pieces[0].data(), pieces[0].size());
        produced.bytes = static_cast<long long>(pieces[0].size());
        OnSmallStack([&] {
            const Mode mode(args.Byte());
            g_deviceKind = mode.deviceKind;
            RZCGIHandle handle = Open(mode);
            for (size_t i = 1; i < pieces.size(); ++i) {
                ScriptedReply reply = ReplyFromPiece(ExpandRepeats(pieces[i]));
                produced.Add(reply);
                ScriptInOrder(std::move(reply));
            }
            chosen->run(handle, args);
            g_lastRun.readReply = ReadAReply();
            RZCGIConfigDelete(handle);
            ClearScript();
        });
    }
    heap.Check(produced);
    return 0;
}

// The fuzz entry of every exports_<group> target: picks the export named by
// the first line, scripts the replies, runs it on a fresh handle on a small
// stack, and checks the heap the run took at its peak.

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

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

// A handle in credential mode 0 (user name), 1 (user-name token) or 2
// (digest: a 401 is answered once). Its creation requests are answered here.
RZCGIHandle Open(unsigned mode) {
    ClearScript();
    Script("get.device.streamkey", kStreamKeyReply);
    Script("get.header.content", HeaderReply(mode == 2));
    const char* url = mode == 1 ? "http://admin:123456@127.0.0.1:80/kmrcgi/passwordencryption"
                                : "http://admin:123456@127.0.0.1:80/kmrcgi";
    RZCGIHandle handle = nullptr;
    FUZZ_CHECK(RZCGIConfigCreate(&handle, url) == 0 && handle);
    // The device-kind object, for the media search and motion detection.
    Script("get.device.streamkey", kStreamKeyReply);
    Script("get.header.content", HeaderReply(mode == 2));
    int arg = 0;
    FUZZ_CHECK(RZCGIGetDeviceSpecialInfo(handle, &arg) == 0);
    ClearScript();
    return handle;
}

// ---- Heap taken by a run --------------------------------------------------
//
// Every allocation and release of the process passes the sanitizer's hooks,
// which keep the bytes in use and their peak. A run may take the base
// allowance (the handle, the parser's tables, and up to 1 MiB that the
// transport reserves when a reply announces its Content-Length) plus a
// multiple of its input that a parsed document needs at most; more is a
// reader that holds memory far beyond its reply (a count it trusted, a list
// held twice, a record per empty element).
constexpr long long kHeapBase = 16ll << 20;
constexpr long long kHeapPerInputByte = 16;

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

class HeapWatch {
public:
    HeapWatch() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        (void)installed;
        m_start = g_inUse.load();
        g_peak.store(m_start);
    }
    void Check(size_t inputSize) const {
        const long long taken = g_peak.load() - m_start;
        const long long allowed = kHeapBase + kHeapPerInputByte * static_cast<long long>(inputSize);
        // FUZZ_HEAP_REPORT=1: the figure of every run, to weigh the limit.
        static const bool report = std::getenv("FUZZ_HEAP_REPORT") != nullptr;
        if (report)
            std::fprintf(stderr, "heap: %lld bytes at the peak for an input of %zu bytes (%.1f times)\n", taken,
                         inputSize, inputSize ? static_cast<double>(taken) / static_cast<double>(inputSize) : 0.0);
        if (taken > allowed) {
            std::fprintf(stderr, "heap: the run took %lld bytes at its peak for an input of %zu bytes (allowed %lld)\n",
                         taken, inputSize, allowed);
        }
        FUZZ_CHECK(taken <= allowed);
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

}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzing;
    const std::vector<ExportCase>& cases = Cases();
    if (cases.empty()) return 0;
    HeapWatch heap;
    {
        const std::string input(reinterpret_cast<const char*>(data), size);
        const size_t lineEnd = input.find('\n');
        const std::string name = input.substr(0, lineEnd);
        const ExportCase* chosen = nullptr;
        for (const ExportCase& c : cases)
            if (name == c.name) chosen = &c;
        if (!chosen) chosen = &cases[std::hash<std::string>()(name) % cases.size()];

        const std::string rest = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
        const std::vector<std::string> pieces =
            Pieces(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
        Args args(pieces[0].data(), pieces[0].size());
        OnSmallStack([&] {
            RZCGIHandle handle = Open(args.Byte() % 3);
            for (size_t i = 1; i < pieces.size(); ++i) ScriptInOrder(ReplyFromPiece(pieces[i]));
            chosen->run(handle, args);
            RZCGIConfigDelete(handle);
            ClearScript();
        });
    }
    heap.Check(size);
    return 0;
}

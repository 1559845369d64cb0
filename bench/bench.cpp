// The library against raw libcurl and pugixml, on fake devices served from a
// process of their own on 127.0.0.1:
//
//   1. per request: RZCGIConfigGetKey (compose, POST, parse, copy) against a
//      libcurl easy-handle loop that POSTs the same request bytes and reads
//      the body, over HTTP and HTTPS;
//   2. the same in digest mode: every first POST answered with 401, the
//      library's retry against libcurl's own digest answer;
//   3. large replies: a media search of 5,000 records over 100 pages and a
//      face-picture page of ten 200 KB pictures, in MB of reply per second,
//      beside pugixml parsing the same bytes alone;
//   4. peak memory of 3 against the reply size, each measured in a fresh
//      process;
//   5. scaling: the same kind of reply at N and 10N elements (a JSON array
//      of objects, a JSON record padded with members nobody reads, an XML
//      list), the ratio of the times (linear reading gives about 10) and
//      the peak memory at 10N;
//   6. the same for replies of tiny repeated XML elements (a linkage whose
//      PTZ list holds a million elements, a week of timed tasks given over
//      and over), beside pugixml's own document of the same bytes, and for
//      JSON setters that read only "error" beside one long value.
//
// Both sides open a fresh connection for every POST (the device closes every
// connection). The library keeps one easy handle for the two POSTs of a
// digest retry, so over HTTPS the retry resumes the TLS session; the raw
// loop runs with a fresh handle per POST and with one handle for both.
//
// After the Google Benchmark table it prints the figures as ratios.
// rzcgi_bench --rss-probe=<media|face|media-pugixml|face-pugixml|scale-K|pugixml-K-N> <port>
// is the fresh process of figures 4 to 6;
// rzcgi_bench --count-instructions=<library|raw|reader|pugixml> <n> runs n
// of figure 1's HTTP requests or n passes of figure 3's media-search reading,
// which scripts/bench counts under callgrind.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "device_process.h"
#include "rzcgi/device/media_search.h"
#include "rzcgi/device/product_check.h"
#include "rzcgi/device/ptz_presets.h"
#include "rzcgi/device/ptz_timed_tasks.h"
#include "rzcgi/device/video_wall.h"
#include "rzcgi/smart/detection.h"
#include "session/RZCGIConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

bench::DeviceProcess g_devices;

enum Transport { kHttp, kHttps, kDigestHttp, kDigestHttps };
const char* const kTransportNames[] = {"http", "https", "digest_http", "digest_https"};

int PortOf(Transport transport) {
    switch (transport) {
        case kHttp: return g_devices.httpPort;
        case kHttps: return g_devices.httpsPort;
        case kDigestHttp: return g_devices.digestPort;
        case kDigestHttps: return g_devices.digestTlsPort;
    }
    return 0;
}

bool IsTls(Transport transport) { return transport == kHttps || transport == kDigestHttps; }
bool IsDigest(Transport transport) { return transport == kDigestHttp || transport == kDigestHttps; }

std::string UrlOf(Transport transport) {
    return std::string(IsTls(transport) ? "https" : "http") + "://admin:123456@127.0.0.1:" +
           std::to_string(PortOf(transport)) + "/kmrcgi";
}

// A session for the benchmark's lifetime of one run.
struct Session {
    explicit Session(const std::string& url) { RZCGIConfigCreate(&handle, url.c_str()); }
    ~Session() { RZCGIConfigDelete(handle); }
    IRZCGIConfig& Config() { return *static_cast<IRZCGIConfig*>(handle); }
    RZCGIHandle handle = nullptr;
};

// The request text the library sends for command and content.
std::string RequestBytes(Session& session, const char* command, const char* content) {
    CRZString text, body(content);
    session.Config().BuildXmlRequest(command, &body, &text);
    return text.str();
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Keeps the value of a WWW-Authenticate header.
size_t KeepChallenge(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    const std::string line(data, n);
    if (line.size() > 17 && strncasecmp(line.c_str(), "WWW-Authenticate:", 17) == 0) {
        std::string value = line.substr(17);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        *static_cast<std::string*>(user) = value;
    }
    return n;
}

// One POST on handle (a fresh easy handle unless given) with the headers the
// library sends (no Content-Type, no Expect, no Accept) and an optional
// authorization line: the HTTP status, or -1.
long Post(CURL* curl, Transport transport, const std::string& url, const std::string& body,
          const std::string& authorization, std::string& reply, std::string& challenge) {
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type:");
    headers = curl_slist_append(headers, "Expect:");
    headers = curl_slist_append(headers, "Accept:");
    if (!authorization.empty()) headers = curl_slist_append(headers, authorization.c_str());
    reply.clear();
    challenge.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepChallenge);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &challenge);
    if (IsTls(transport)) curl_easy_setopt(curl, CURLOPT_CAINFO, g_devices.caFile.c_str());
    long status = -1;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    return status;
}

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The quoted (or bare) value of name in a challenge.
std::string Param(const std::string& challenge, const std::string& name) {
    size_t at = challenge.find(name + "=");
    if (at == std::string::npos) return "";
    at += name.size() + 1;
    if (at < challenge.size() && challenge[at] == '"') {
        size_t end = challenge.find('"', at + 1);
        return challenge.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    size_t end = challenge.find_first_of(", ", at);
    return challenge.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The Authorization line answering an MD5 challenge with qop "auth" (what
// the fake device asks for) for admin/123456.
std::string DigestAnswer(const std::string& challenge) {
    const std::string realm = Param(challenge, "realm"), nonce = Param(challenge, "nonce");
    unsigned char bytes[8];
    RAND_bytes(bytes, sizeof bytes);
    const std::string cnonce = Md5Hex(std::string(reinterpret_cast<char*>(bytes), sizeof bytes)).substr(0, 16);
    const std::string ha1 = Md5Hex("admin:" + realm + ":123456"), ha2 = Md5Hex("POST:/kmrcgi");
    const std::string response = Md5Hex(ha1 + ":" + nonce + ":00000001:" + cnonce + ":auth:" + ha2);
    return "Authorization: Digest username=\"admin\", realm=\"" + realm + "\", nonce=\"" + nonce +
           "\", uri=\"/kmrcgi\", algorithm=MD5, response=\"" + response + "\", qop=auth, nc=00000001, cnonce=\"" +
           cnonce + "\"";
}

struct EasyHandle {
    EasyHandle() : curl(curl_easy_init()) {}
    ~EasyHandle() { curl_easy_cleanup(curl); }
    CURL* curl;
};

// One request the raw way: a POST of body and, in digest mode, on its 401 a
// second POST of the same body with the digest answer. With oneHandle both
// POSTs share an easy handle (libcurl then resumes the TLS session, as the
// library does), else each gets a fresh one. The final status, or -1.
long RawRequest(Transport transport, const std::string& url, const std::string& body, std::string& reply,
                bool oneHandle = false) {
    std::string challenge;
    EasyHandle first;
    if (!first.curl) return -1;
    long status = Post(first.curl, transport, url, body, "", reply, challenge);
    if (!IsDigest(transport) || status != 401 || challenge.empty()) return status;
    if (oneHandle) return Post(first.curl, transport, url, body, DigestAnswer(challenge), reply, challenge);
    EasyHandle second;
    if (!second.curl) return -1;
    return Post(second.curl, transport, url, body, DigestAnswer(challenge), reply, challenge);
}

// ---- 1 and 2: one request -----------------------------------------------------------

void GetKeyLibrary(benchmark::State& state, Transport transport) {
    g_devices.ClearLogs();
    Session session(UrlOf(transport));
    StreamKeyInfo info;
    for (auto _ : state) {
        int rc = RZCGIConfigGetKey(session.handle, &info, 5000);
        if (rc != 0) {
            state.SkipWithError(("RZCGIConfigGetKey failed: " + std::to_string(rc)).c_str());
            break;
        }
        benchmark::DoNotOptimize(info.key[0]);
    }
}

void GetKeyRaw(benchmark::State& state, Transport transport, bool oneHandle) {
    g_devices.ClearLogs();
    Session session(UrlOf(transport));  // for the request bytes only
    const std::string body = RequestBytes(session, "get.device.streamkey", "<content></content>");
    const std::string url = UrlOf(transport);
    std::string reply;
    for (auto _ : state) {
        long status = RawRequest(transport, url, body, reply, oneHandle);
        if (status != 200) {
            state.SkipWithError(("raw POST failed: " + std::to_string(status)).c_str());
            break;
        }
        benchmark::DoNotOptimize(reply.data());
    }
}

// ---- 3: large replies ---------------------------------------------------------------

size_t TotalSize(const std::vector<std::string>& replies) {
    size_t total = 0;
    for (const std::string& reply : replies) total += reply.size();
    return total;
}

const std::vector<std::string>& MediaReplies() {
    static const std::vector<std::string> replies = bench::MediaSearchReplies(bench::kMediaRecords, bench::kMediaPages);
    return replies;
}

const std::string& FaceReply() {
    static const std::string reply = bench::FacePageReply(bench::kFacePictures, bench::kFacePictureBytes);
    return reply;
}

const char kFacePageContent[] =
    "<content><handleid>4f1c</handleid><offset>0</offset><limit>10</limit><withpic>true</withpic></content>";

// The whole search through the exported function; 0 and the record count.
int MediaSearchOnce(RZCGIHandle handle, uint32_t* count) {
    FileSearchRequest request;
    std::memset(&request, 0, sizeof request);
    request.fileType = 1;
    request.occurrenceMask = 255;
    request.channels.low = 0xFFFF;
    request.stream = 0;
    request.start = CGITime{2025, 3, 1, 0, 0, 0, 0, 0};
    request.end = CGITime{2025, 3, 31, 0, 23, 59, 59, 0};
    tag_RZ_FILE_INFO* files = nullptr;
    return RZCGIMediaSearch(handle, &request, 0, &files, count);
}

void MediaSearchLibrary(benchmark::State& state) {
    Session session(UrlOf(kHttp));
    int arg = 0;
    RZCGIGetDeviceSpecialInfo(session.handle, &arg);
    for (auto _ : state) {
        g_devices.QueueMediaSearch();
        const auto start = Clock::now();
        uint32_t count = 0;
        const int rc = MediaSearchOnce(session.handle, &count);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (rc != 0 || count != bench::kMediaRecords) {
            state.SkipWithError(("media search failed: " + std::to_string(rc)).c_str());
            break;
        }
        g_devices.ClearLogs();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(MediaReplies())));
}

void MediaSearchRaw(benchmark::State& state) {
    Session session(UrlOf(kHttp));
    const std::string open = RequestBytes(session, bench::kMediaSessionCommand, "<content><record></record></content>");
    const std::string page = RequestBytes(session, bench::kMediaPageCommand,
                                          "<content><record><id>1207</id></record></content>");
    const std::string url = UrlOf(kHttp);
    std::string reply;
    for (auto _ : state) {
        g_devices.QueueMediaSearch();
        const auto start = Clock::now();
        bool ok = RawRequest(kHttp, url, open, reply) == 200;
        for (int i = 0; ok && i < bench::kMediaPages; ++i) ok = RawRequest(kHttp, url, page, reply) == 200;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("raw POST failed");
            break;
        }
        g_devices.ClearLogs();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(MediaReplies())));
}

// pugixml alone parsing every page; false if one fails.
__attribute__((noinline)) bool ParseMediaPugixml(const std::vector<std::string>& replies) {
    bool parsed = true;
    for (const std::string& reply : replies) {
        pugi::xml_document doc;
        parsed = doc.load_buffer(reply.data(), reply.size()) && parsed;
        benchmark::DoNotOptimize(doc.first_child());
    }
    return parsed;
}

void MediaSearchPugixml(benchmark::State& state) {
    const std::vector<std::string>& replies = MediaReplies();
    for (auto _ : state)
        if (!ParseMediaPugixml(replies)) state.SkipWithError("pugixml failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(replies)));
}

// The media search's reader without the transport: every reply parsed by the
// XML layer, its error read, and each "data" element of a page filled into a
// record as the search does. The records read, or 0 if a reply is refused.
__attribute__((noinline)) size_t ReadMediaReplies(const std::vector<std::string>& replies) {
    tag_RZ_FILE_INFO info;
    size_t records = 0;
    for (size_t i = 0; i < replies.size(); ++i) {
        XmlTree tree(CRZXmlNode::ParseXml(replies[i].data(), replies[i].size()));
        if (!tree || IRZCGIConfig::GetNodeError(tree.get()) != 0) return 0;
        if (i == 0) {
            benchmark::DoNotOptimize(IRZCGIConfig::GetChildValue(tree.get(), "id"));
            continue;
        }
        benchmark::DoNotOptimize(IRZCGIConfig::GetChildValue(tree.get(), "page"));
        const CRZXmlElement datalist = tree->AsElement().Find("datalist");
        for (CRZXmlElement data = datalist.FirstChild(); data; data = data.NextSibling()) {
            if (!data.IsNamed("data")) continue;
            IRZCGIOKX::ParseFileInfo(data, &info);
            benchmark::DoNotOptimize(info.fileSize);
            ++records;
        }
    }
    return records;
}

void MediaSearchReader(benchmark::State& state) {
    const std::vector<std::string>& replies = MediaReplies();
    for (auto _ : state)
        if (ReadMediaReplies(replies) != bench::kMediaRecords) state.SkipWithError("records lost");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(replies)));
}

// The face-picture page as a reader of it takes it: QueryXml, then every
// picture element of "content" with its attributes, and its text taken over
// from the tree (decoded from Base64 with decode).
int TakePictures(CRZXmlNode* root, bool decode, size_t* pictureBytes) {
    CRZXmlNode* content = root->FindNode("content");
    if (!content) return RZCGI_ERR_FAILED;
    *pictureBytes = 0;
    for (CRZXmlNode* picture = content->GetFirstChild(); picture; picture = content->GetNextChild()) {
        if (std::strcmp(picture->GetKey(), "totalnum") == 0) continue;
        for (const char* name : {"id", "mod", "birth", "sex", "name", "cert", "nation", "prov", "city", "certid"})
            benchmark::DoNotOptimize(IRZCGIConfig::GetAttrValue(picture, name));
        char** value = CRZXmlNode::GetValue(picture);
        if (!value || !*value) continue;
        char* text = *value;
        *value = nullptr;
        if (decode) {
            size_t length = 0;
            unsigned char* bytes = RZBASE64Decode(text, 0, &length);
            *pictureBytes += length;
            std::free(bytes);
        } else {
            *pictureBytes += std::strlen(text);
        }
        std::free(text);
    }
    return 0;
}

int FacePageOnce(Session& session, bool decode, size_t* pictureBytes) {
    XmlTree tree;
    int rc = session.Config().QueryXml(bench::kFacePageCommand, CRZString(kFacePageContent), tree, 15000);
    if (rc != 0) return rc;
    return TakePictures(tree.get(), decode, pictureBytes);
}

// The same without the transport: the reply parsed by the XML layer.
void FacePageReader(benchmark::State& state) {
    const std::string& reply = FaceReply();
    for (auto _ : state) {
        XmlTree tree(CRZXmlNode::ParseXml(reply.data(), reply.size()));
        size_t bytes = 0;
        if (!tree || IRZCGIConfig::GetNodeError(tree.get()) != 0 || TakePictures(tree.get(), false, &bytes) != 0 ||
            bytes == 0)
            state.SkipWithError("reply refused");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

void FacePageLibrary(benchmark::State& state, bool decode) {
    g_devices.ClearLogs();
    Session session(UrlOf(kHttp));
    for (auto _ : state) {
        size_t bytes = 0;
        const int rc = FacePageOnce(session, decode, &bytes);
        if (rc != 0 || bytes == 0) {
            state.SkipWithError(("face page failed: " + std::to_string(rc)).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FaceReply().size()));
}

void FacePageRaw(benchmark::State& state) {
    g_devices.ClearLogs();
    Session session(UrlOf(kHttp));
    const std::string body = RequestBytes(session, bench::kFacePageCommand, kFacePageContent);
    const std::string url = UrlOf(kHttp);
    std::string reply;
    for (auto _ : state) {
        if (RawRequest(kHttp, url, body, reply) != 200) {
            state.SkipWithError("raw POST failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FaceReply().size()));
}

void FacePagePugixml(benchmark::State& state) {
    const std::string& reply = FaceReply();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(reply.data(), reply.size())) state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

// ---- 1 and 3 in instructions, for callgrind ----------------------------------------

// scripts/bench runs "--count-instructions=<side> N" under callgrind,
// collecting only inside CountedCalls, so the instruction counts compare the
// library with raw libcurl per request, and the media-search reader with
// pugixml, free of the machine's noise. Both sides of a pair pay the same
// call through std::function.
__attribute__((noinline)) int CountedCalls(int count, const std::function<bool()>& call) {
    int failures = 0;
    for (int i = 0; i < count; ++i) failures += !call();
    return failures;
}

// side: library, raw (one HTTP request each), reader or pugixml (one pass
// over the media-search pages each).
int CountInstructions(const std::string& side, int count) {
    Session session(UrlOf(kHttp));
    const std::string url = UrlOf(kHttp);
    const std::string body = RequestBytes(session, "get.device.streamkey", "<content></content>");
    StreamKeyInfo info;
    std::string reply;
    std::function<bool()> call;
    if (side == "library")
        call = [&] { return RZCGIConfigGetKey(session.handle, &info, 5000) == 0; };
    else if (side == "raw")
        call = [&] { return RawRequest(kHttp, url, body, reply) == 200; };
    else if (side == "reader")
        call = [] { return ReadMediaReplies(MediaReplies()) == bench::kMediaRecords; };
    else if (side == "pugixml")
        call = [] { return ParseMediaPugixml(MediaReplies()); };
    else
        return 2;
    // One call first, so that one-time set-up (the replies, libcurl's) stays
    // out of the counted calls.
    const bool ok = call() && CountedCalls(count, call) == 0;
    g_devices.ClearLogs();
    return ok ? 0 : 1;
}

// ---- 5: scaling --------------------------------------------------------------------

// One read of the scaling kind's reply through its export: 0, or its code.
int ScalingCall(RZCGIHandle handle, bench::Scaling kind) {
    switch (kind) {
        case bench::Scaling::kJsonArray: {
            ProductCheckInfo info;
            return RZCGIGetProductCheck(handle, &info);
        }
        case bench::Scaling::kJsonPadded: {
            WallWindowList list{};
            const int rc = RZCGIGetWallWindowConfig(handle, &list);
            std::free(list.entries);
            return rc;
        }
        case bench::Scaling::kXmlList: {
            uint32_t count = 0;
            return MediaSearchOnce(handle, &count);
        }
        case bench::Scaling::kXmlPtzList: {
            auto config = std::make_unique<SmartAlarmConfig>();
            return RZCGIConfigGetFaceSnapAlarm(handle, 0, config.get());
        }
        case bench::Scaling::kXmlTimingTask: {
            auto config = std::make_unique<PtzTimingTaskConfig>();
            return RZCGIConfigGetTimingTask(handle, 0, config.get());
        }
        case bench::Scaling::kJsonLongString:
        case bench::Scaling::kJsonLongNumber: return RZCGISetWiperSwitch(handle, 0, 1);
    }
    return -1;
}

// What ScalingCall gives for the kind's reply: 0, or -900 for the number no
// JSON parser can hold.
int ScalingExpected(bench::Scaling kind) { return kind == bench::Scaling::kJsonLongNumber ? -900 : 0; }

// ---- 4: peak memory, in a fresh process ---------------------------------------------

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

// Sets the RSS high-water mark back to the current RSS.
// Freed heap memory goes back to the system first, so that reusing it shows.
void ResetPeak() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The probe: prints "<rss before> <peak rss>" in kB, or nothing on failure.
int RssProbe(const std::string& what, int port) {
    std::string url = "http://admin:123456@127.0.0.1:" + std::to_string(port) + "/kmrcgi";
    if (what.compare(0, 8, "pugixml-") == 0) {
        // pugixml's own document of a scaling reply ("pugixml-K-N").
        int kind = 0, n = 0;
        if (std::sscanf(what.c_str() + 8, "%d-%d", &kind, &n) != 2) return 1;
        const std::string reply = bench::ScalingReply(static_cast<bench::Scaling>(kind), n);
        ResetPeak();
        const long before = StatusKb("VmRSS");
        {
            pugi::xml_document doc;
            if (!doc.load_buffer(reply.data(), reply.size())) return 1;
            std::printf("%ld %ld\n", before, StatusKb("VmHWM"));
        }
        return 0;
    }
    if (what == "media-pugixml" || what == "face-pugixml") {
        std::vector<std::string> replies =
            what == "face-pugixml" ? std::vector<std::string>{FaceReply()} : MediaReplies();
        ResetPeak();
        const long before = StatusKb("VmRSS");
        for (const std::string& reply : replies) {
            pugi::xml_document doc;
            if (!doc.load_buffer(reply.data(), reply.size())) return 1;
        }
        std::printf("%ld %ld\n", before, StatusKb("VmHWM"));
        return 0;
    }
    Session session(url);
    int arg = 0;
    if (what == "media" || what.compare(0, 6, "scale-") == 0) RZCGIGetDeviceSpecialInfo(session.handle, &arg);
    ResetPeak();
    const long before = StatusKb("VmRSS");
    int rc;
    if (what.compare(0, 6, "scale-") == 0) {
        const bench::Scaling kind = static_cast<bench::Scaling>(std::atoi(what.c_str() + 6));
        rc = ScalingCall(session.handle, kind) == ScalingExpected(kind) ? 0 : 1;
    } else if (what == "media") {
        uint32_t count = 0;
        rc = MediaSearchOnce(session.handle, &count);
    } else {
        size_t bytes = 0;
        rc = FacePageOnce(session, true, &bytes);
    }
    if (rc != 0) return 1;
    std::printf("%ld %ld\n", before, StatusKb("VmHWM"));
    return 0;
}

struct Peak {
    long beforeKb = -1;
    long peakKb = -1;
};

Peak RunProbe(const std::string& what) {
    if (what == "media") g_devices.QueueMediaSearch();
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string arg = "--rss-probe=" + what, port = std::to_string(g_devices.httpPort);
        execl("/proc/self/exe", "rzcgi_bench", arg.c_str(), port.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    g_devices.ClearLogs();
    Peak peak;
    if (std::sscanf(text.c_str(), "%ld %ld", &peak.beforeKb, &peak.peakKb) != 2) return {};
    return peak;
}

// ---- The summary --------------------------------------------------------------------

// Keeps the time per iteration of every run (by benchmark name) besides
// printing the usual table.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                           static_cast<double>(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Median seconds per iteration, or 0 when the benchmark did not run.
    double Median(const std::string& name) const {
        auto it = seconds.find(name);
        if (it == seconds.end() || it->second.empty()) return 0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> seconds;
};

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }
double Mb(size_t bytes) { return static_cast<double>(bytes) / 1e6; }

// Seconds of the fastest of the reads of the scaling reply set on the
// device (up to 30 within about a second; a single one when it takes
// longer), or -1 when a read fails.
double TimeScaling(bench::Scaling kind) {
    Session session(UrlOf(kHttp));
    int arg = 0;
    RZCGIGetDeviceSpecialInfo(session.handle, &arg);
    double best = -1, total = 0;
    for (int run = 0; run < 30 && total < 1.0; ++run) {
        const auto start = Clock::now();
        const int rc = ScalingCall(session.handle, kind);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        g_devices.ClearLogs();
        if (rc != ScalingExpected(kind)) return -1;
        total += seconds;
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

// What the read at n hands back to its caller, in bytes.
size_t ScalingRecordsBytes(bench::Scaling kind, int n) {
    switch (kind) {
        case bench::Scaling::kJsonArray: return sizeof(ProductCheckInfo);
        case bench::Scaling::kJsonPadded: return sizeof(WallWindowList) + 4 * sizeof(WallWindowOutput);
        case bench::Scaling::kXmlList: return static_cast<size_t>(n) * sizeof(tag_RZ_FILE_INFO);
        case bench::Scaling::kXmlPtzList: return sizeof(SmartAlarmConfig);
        case bench::Scaling::kXmlTimingTask: return sizeof(PtzTimingTaskConfig);
        case bench::Scaling::kJsonLongString:
        case bench::Scaling::kJsonLongNumber: return 0;
    }
    return 0;
}

// A row of the scaling tables: the reply of kind at n and at 10n.
struct ScalingRow {
    const char* label;
    bench::Scaling kind;
    int n;
};

// RSS growth in MB of a fresh-process probe, or -1 when it failed.
double GrowthMb(const Peak& peak) {
    return peak.peakKb < 0 ? -1 : static_cast<double>(peak.peakKb - peak.beforeKb) * 1024 / 1e6;
}

// A row measured: the fastest read of its reply at n and at 10n, the sizes
// of both, and the RSS growth of one read at 10n in a fresh process.
struct Measured {
    bool timed = false;  // both reads gave what they should
    double seconds[2] = {};
    size_t bytes[2] = {};
    double growthMb = -1;
};

Measured Measure(const ScalingRow& row) {
    Measured m;
    for (int k = 0; k < 2; ++k) {
        const int size = row.n * (k ? 10 : 1);
        m.bytes[k] = bench::ScalingReply(row.kind, size).size();
        g_devices.SetScaling(row.kind, size);
        m.seconds[k] = TimeScaling(row.kind);
    }
    m.timed = m.seconds[0] > 0 && m.seconds[1] > 0;
    m.growthMb = GrowthMb(RunProbe("scale-" + std::to_string(static_cast<int>(row.kind))));  // still at 10n
    return m;
}

void PrintScaling() {
    std::printf("\n5. Scaling: the same reply at N and 10N elements, the whole call over HTTP (fastest of up to 30 reads in a second)\n");
    std::printf("   ratio = time at 10N / time at N (goal <= 12); peak = RSS growth of one read at 10N in a fresh process;\n");
    std::printf("   records = what the read at 10N hands back (goal: peak <= 4 x (reply + records))\n");
    std::printf("  %-44s %8s %9s %10s %9s %10s %8s %11s %9s %18s\n", "", "N", "reply MB", "time ms", "10N reply",
                "time ms", "ratio", "records MB", "peak MB", "peak/(reply+rec.)");
    const ScalingRow rows[] = {
        {"JSON array of objects (product check)", bench::Scaling::kJsonArray, 10000},
        {"JSON record padded with members (wall windows)", bench::Scaling::kJsonPadded, 5000},
        {"XML list (media search, one page of records)", bench::Scaling::kXmlList, 2000},
    };
    for (const ScalingRow& row : rows) {
        const Measured m = Measure(row);
        if (!m.timed) {
            std::printf("  %-44s (a read failed)\n", row.label);
            continue;
        }
        const size_t records = ScalingRecordsBytes(row.kind, row.n * 10);
        std::printf("  %-44s %8d %9.2f %10.1f %9.2f %10.1f %8.1f %11.2f %9.2f %18.2f\n", row.label, row.n,
                    Mb(m.bytes[0]), m.seconds[0] * 1e3, Mb(m.bytes[1]), m.seconds[1] * 1e3, m.seconds[1] / m.seconds[0],
                    Mb(records), m.growthMb, m.growthMb / Mb(m.bytes[1] + records));
    }
}

// Replies of tiny repeated elements, against pugixml's own document of the
// same bytes, and JSON setters beside one long value, against the reply.
void PrintReplyShapes() {
    std::printf("\n6. Reply shapes: tiny repeated XML elements, and JSON setters that read only \"error\"\n");
    std::printf("   the whole call over HTTP at N and 10N as in 5; peak = RSS growth of one call at 10N in a fresh process;\n");
    std::printf("   pugixml = RSS growth of pugixml's own document of the same bytes in a fresh process;\n");
    std::printf("   goal: XML peak <= 1.1 x (pugixml + 2 x reply), JSON peak <= 2.5 x reply\n");
    std::printf("  %-50s %8s %9s %9s %10s %9s %7s %9s %9s %9s %11s %9s\n", "", "N", "reply MB", "time ms",
                "10N reply", "time ms", "ratio", "MB/s", "peak MB", "pugixml", "peak/reply", "peak/goal");
    const ScalingRow rows[] = {
        {"linkage, PTZ list of tiny <ptz> (GetFaceSnapAlarm)", bench::Scaling::kXmlPtzList, 100000},
        {"timed tasks, a week given over and over (GetTimingTask)", bench::Scaling::kXmlTimingTask, 320},
        {"setter, one long string beside error (SetWiperSwitch)", bench::Scaling::kJsonLongString, 3800000},
        {"setter, one long number beside error, -900 (SetWiperSwitch)", bench::Scaling::kJsonLongNumber, 3800000},
    };
    for (const ScalingRow& row : rows) {
        const Measured m = Measure(row);
        const bool xml = row.kind == bench::Scaling::kXmlPtzList || row.kind == bench::Scaling::kXmlTimingTask;
        const double pugixml =
            xml ? GrowthMb(RunProbe("pugixml-" + std::to_string(static_cast<int>(row.kind)) + "-" +
                                    std::to_string(row.n * 10)))
                : -1;
        if (!m.timed || m.growthMb < 0 || (xml && pugixml < 0)) {
            std::printf("  %-50s (a read or a probe failed)\n", row.label);
            continue;
        }
        const double reply = Mb(m.bytes[1]);
        const double goal = xml ? 1.1 * (pugixml + 2 * reply) : 2.5 * reply;
        char pugixmlText[32] = "-";
        if (xml) std::snprintf(pugixmlText, sizeof pugixmlText, "%.1f", pugixml);
        std::printf("  %-50s %8d %9.2f %9.1f %10.2f %9.1f %7.1f %9.0f %9.1f %9s %11.2f %9.2f\n", row.label, row.n,
                    Mb(m.bytes[0]), m.seconds[0] * 1e3, reply, m.seconds[1] * 1e3, m.seconds[1] / m.seconds[0],
                    reply / m.seconds[1], m.growthMb, pugixmlText, m.growthMb / reply, m.growthMb / goal);
    }
}

void PrintSummary(const Recorder& recorder) {
    std::printf("\n== Summary (median of the repetitions; a fresh connection per request on both sides)\n\n");
    std::printf("1-2. Per request                     library     raw libcurl  library/raw  (goal <= 1.05 over HTTP)\n");
    const char* const labels[] = {"RZCGIConfigGetKey, HTTP", "RZCGIConfigGetKey, HTTPS",
                                  "digest (401 + retry), HTTP", "digest (401 + retry), HTTPS"};
    for (int t = kHttp; t <= kDigestHttps; ++t) {
        const std::string base = std::string("request/") + kTransportNames[t];
        const double lib = recorder.Median(base + "/library"), raw = recorder.Median(base + "/raw_libcurl");
        std::printf("  %-32s %8.1f us  %8.1f us  %10.3f\n", labels[t], lib * 1e6, raw * 1e6, Ratio(lib, raw));
    }
    std::printf("  raw libcurl with one easy handle for both POSTs (TLS session resumed on the retry):\n");
    for (int t = kDigestHttp; t <= kDigestHttps; ++t) {
        const std::string base = std::string("request/") + kTransportNames[t];
        const double lib = recorder.Median(base + "/library"), raw = recorder.Median(base + "/raw_libcurl_one_handle");
        std::printf("  %-32s %8.1f us  %8.1f us  %10.3f\n", labels[t], lib * 1e6, raw * 1e6, Ratio(lib, raw));
    }

    const size_t mediaBytes = TotalSize(MediaReplies()), faceBytes = FaceReply().size();
    std::printf("\n3. Large replies, MB of reply per second   reply MB  library  reader alone  pugixml alone  "
                "reader/pugixml  library/pugixml  raw libcurl fetch\n");
    std::printf("   (library: the whole call over HTTP; reader alone: the XML layer and the reader on the bytes,\n"
                "   no transport; raw libcurl fetch: the same POSTs, bodies read, nothing parsed)\n");
    struct Row {
        const char* label;
        const char* library;
        const char* reader;
        const char* pugixml;
        const char* raw;
        size_t bytes;
    };
    const Row rows[] = {
        {"media search, 5000 records in 100 pages", "large/media_search/library", "large/media_search/reader",
         "large/media_search/pugixml", "large/media_search/raw_libcurl", mediaBytes},
        {"face page, 10 x 200 KB, parse + take-over", "large/face_page/library", "large/face_page/reader",
         "large/face_page/pugixml", "large/face_page/raw_libcurl", faceBytes},
        {"face page, the same + Base64 decode", "large/face_page/library_decode", nullptr, "large/face_page/pugixml",
         "large/face_page/raw_libcurl", faceBytes},
    };
    for (const Row& row : rows) {
        auto rate = [&](const char* name) { return name ? Ratio(Mb(row.bytes), recorder.Median(name)) : 0.0; };
        const double lib = rate(row.library), reader = rate(row.reader), pugi = rate(row.pugixml), raw = rate(row.raw);
        char readerText[32] = "-", readerRatio[32] = "-";
        if (row.reader) {
            std::snprintf(readerText, sizeof readerText, "%.0f", reader);
            std::snprintf(readerRatio, sizeof readerRatio, "%.2f", Ratio(reader, pugi));
        }
        std::printf("  %-41s %8.2f %8.0f %13s %14.0f %15s %16.2f %18.0f\n", row.label, Mb(row.bytes), lib, readerText,
                    pugi, readerRatio, Ratio(lib, pugi), raw);
    }

    std::printf("\n4. Peak memory of 3 (a fresh process; RSS high-water mark less RSS before the call)\n");
    std::printf("  %-44s reply MB  largest reply MB  results kept MB  peak growth MB  growth/(largest+results)\n", "");
    const size_t largestPage =
        std::max_element(MediaReplies().begin(), MediaReplies().end(),
                         [](const std::string& a, const std::string& b) { return a.size() < b.size(); })
            ->size();
    const size_t mediaResults = bench::kMediaRecords * sizeof(tag_RZ_FILE_INFO);
    struct Probe {
        const char* label;
        const char* what;
        size_t bytes;
        size_t largest;
        size_t results;
    };
    const Probe probes[] = {
        {"media search through the library", "media", mediaBytes, largestPage, mediaResults},
        {"media search pages, pugixml alone", "media-pugixml", mediaBytes, largestPage, 0},
        {"face page through the library (+ decode)", "face", faceBytes, faceBytes, 0},
        {"face page, pugixml alone", "face-pugixml", faceBytes, faceBytes, 0},
    };
    for (const Probe& probe : probes) {
        const Peak peak = RunProbe(probe.what);
        if (peak.peakKb < 0) {
            std::printf("  %-44s (probe failed)\n", probe.label);
            continue;
        }
        const double growth = static_cast<double>(peak.peakKb - peak.beforeKb) * 1024 / 1e6;
        std::printf("  %-44s %8.2f %17.3f %16.2f %15.2f %25.2f\n", probe.label, Mb(probe.bytes), Mb(probe.largest),
                    Mb(probe.results), growth, growth / Mb(probe.largest + probe.results));
    }

    PrintScaling();
    PrintReplyShapes();

    // What went over the wire, to show that like is compared with like.
    g_devices.ClearLogs();
    Session session(UrlOf(kDigestHttp));
    g_devices.ClearLogs();
    StreamKeyInfo info;
    RZCGIConfigGetKey(session.handle, &info, 5000);
    const size_t libraryPosts = g_devices.Counts()[kDigestHttp].requests;
    g_devices.ClearLogs();
    std::string reply;
    RawRequest(kDigestHttp, UrlOf(kDigestHttp),
               RequestBytes(session, "get.device.streamkey", "<content></content>"), reply);
    const bench::RequestCount raw = g_devices.Counts()[kDigestHttp];
    std::printf("\nDigest mode: the library sends %zu POSTs per request, raw libcurl %zu (%zu with the body).\n",
                libraryPosts, raw.requests, raw.withBody);
}

void Register() {
    for (int t = kHttp; t <= kDigestHttps; ++t) {
        const Transport transport = static_cast<Transport>(t);
        const std::string base = std::string("request/") + kTransportNames[t];
        benchmark::RegisterBenchmark((base + "/library").c_str(), GetKeyLibrary, transport)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/raw_libcurl").c_str(), GetKeyRaw, transport, false)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        if (IsDigest(transport))
            benchmark::RegisterBenchmark((base + "/raw_libcurl_one_handle").c_str(), GetKeyRaw, transport, true)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("large/media_search/library", MediaSearchLibrary)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/media_search/raw_libcurl", MediaSearchRaw)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/media_search/reader", MediaSearchReader)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/media_search/pugixml", MediaSearchPugixml)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/face_page/library", FacePageLibrary, false)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/face_page/library_decode", FacePageLibrary, true)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/face_page/raw_libcurl", FacePageRaw)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/face_page/reader", FacePageReader)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/face_page/pugixml", FacePagePugixml)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strncmp(argv[1], "--rss-probe=", 12) == 0) return RssProbe(argv[1] + 12, std::atoi(argv[2]));

    // Before any thread exists: the devices' process is forked.
    g_devices.Start();
    setenv("SSL_CERT_FILE", g_devices.caFile.c_str(), 1);  // the library trusts the test CA
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (argc == 3 && std::strncmp(argv[1], "--count-instructions=", 21) == 0) {
        const int rc = CountInstructions(argv[1] + 21, std::atoi(argv[2]));
        g_devices.Stop();
        return rc;
    }

    // Defaults: nine repetitions of 0.3 s each, in random order, so that a
    // drift of the machine touches both sides alike. Flags given on the
    // command line come later and win.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=9", interleave = "--benchmark_enable_random_interleaving=true",
                minTime = "--benchmark_min_time=0.3";
    args.push_back(&repetitions[0]);
    args.push_back(&interleave[0]);
    args.push_back(&minTime[0]);
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    Register();
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    PrintSummary(recorder);
    benchmark::Shutdown();
    g_devices.Stop();
    return 0;
}

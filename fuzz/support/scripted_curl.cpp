// The libcurl functions the library's HTTP client calls, answered from a
// script instead of the network. The fuzz targets link this file in place
// of libcurl, so every reply reader runs unchanged, HTTP client included,
// without a socket and without threads.

#include <curl/curl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "support/fuzz_support.h"

namespace {

using WriteCallback = size_t (*)(char*, size_t, size_t, void*);

// What the library set on one easy handle.
struct EasyHandle {
    std::string url;
    const char* postFields = nullptr;
    curl_off_t postSize = -1;
    const curl_slist* headers = nullptr;
    WriteCallback onBody = nullptr;
    void* bodyData = nullptr;
    WriteCallback onHeader = nullptr;
    void* headerData = nullptr;
    long status = 0;
};

std::map<std::string, std::deque<fuzzing::ScriptedReply>>& Queues() {
    static std::map<std::string, std::deque<fuzzing::ScriptedReply>> queues;
    return queues;
}

std::deque<fuzzing::ScriptedReply>& InOrder() {
    static std::deque<fuzzing::ScriptedReply> queue;
    return queue;
}

std::vector<fuzzing::SentRequest>& Log() {
    static std::vector<fuzzing::SentRequest> log;
    return log;
}

// The command of a request body: the text of the first <command> element,
// else the string after the first "command" key of a JSON body.
std::string CommandOf(const std::string& body) {
    size_t open = body.find("<command>");
    if (open != std::string::npos) {
        open += 9;
        size_t close = body.find("</command>", open);
        return close == std::string::npos ? std::string() : body.substr(open, close - open);
    }
    size_t key = body.find("\"command\"");
    if (key == std::string::npos) return std::string();
    size_t p = key + 9;
    while (p < body.size() && (body[p] == ' ' || body[p] == ':')) ++p;
    if (p >= body.size() || body[p] != '"') return std::string();
    size_t end = body.find('"', p + 1);
    return end == std::string::npos ? std::string() : body.substr(p + 1, end - p - 1);
}

// Hands text to a write callback in pieces as libcurl would; false when the
// callback refused a piece. *taken counts the bytes it accepted.
bool Deliver(WriteCallback callback, void* data, const std::string& text, size_t pieceSize, size_t* taken) {
    for (size_t done = 0; done < text.size();) {
        size_t n = std::min(pieceSize, text.size() - done);
        // libcurl's buffers are writable; so is this copy.
        std::string piece = text.substr(done, n);
        if (callback(&piece[0], 1, n, data) != n) return false;
        done += n;
        *taken = done;
    }
    return true;
}

bool DeliverLine(WriteCallback callback, void* data, const std::string& line) {
    std::string copy = line;
    return callback(&copy[0], 1, copy.size(), data) == copy.size();
}

}  // namespace

namespace fuzzing {

void Script(const std::string& command, ScriptedReply reply) { Queues()[command].push_back(std::move(reply)); }

void ScriptInOrder(ScriptedReply reply) { InOrder().push_back(std::move(reply)); }

void ClearScript() {
    Queues().clear();
    InOrder().clear();
    Log().clear();
}

const std::vector<SentRequest>& Sent() { return Log(); }

std::vector<std::string> Pieces(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = input.find(kSeparator, start);
        if (at == std::string::npos) break;
        pieces.push_back(input.substr(start, at - start));
        start = at + kSeparator.size();
    }
    pieces.push_back(input.substr(start));
    return pieces;
}

std::string ExpandRepeats(const std::string& piece) {
    std::string out;
    size_t pos = 0;
    while (pos < piece.size() && out.size() < kMaxExpandedBytes) {
        const size_t mark = piece.find(kRepeatMark, pos);
        size_t digits = mark == std::string::npos ? 0 : mark + 1;
        while (digits < piece.size() && digits - mark <= 8 && piece[digits] >= '0' && piece[digits] <= '9') ++digits;
        const size_t close = digits > mark + 1 && digits < piece.size() && piece[digits] == '*'
                                 ? piece.find(kRepeatMark, digits + 1)
                                 : std::string::npos;
        if (close == std::string::npos) {
            // No (further) repeat: the rest as it is, or up to the mark and on after it.
            const size_t end = mark == std::string::npos ? piece.size() : mark + 1;
            out.append(piece, pos, end - pos);
            pos = end;
            continue;
        }
        out.append(piece, pos, mark - pos);
        const size_t count = std::strtoul(piece.substr(mark + 1, digits - mark - 1).c_str(), nullptr, 10);
        const std::string chunk = piece.substr(digits + 1, close - digits - 1);
        if (chunk.size() == 1)
            out.append(std::min(count, kMaxExpandedBytes - out.size()), chunk[0]);
        else
            for (size_t i = 0; i < count && !chunk.empty() && out.size() < kMaxExpandedBytes; ++i) out += chunk;
        pos = close + 1;
    }
    if (out.size() > kMaxExpandedBytes) out.resize(kMaxExpandedBytes);
    return out;
}

ScriptedReply ReplyFromPiece(const std::string& piece) {
    ScriptedReply reply;
    reply.pieceBytes = piece.size();
    if (piece.compare(0, 5, "HTTP ") != 0) {
        reply.body = piece;
        return reply;
    }
    size_t lineEnd = piece.find('\n');
    reply.status = std::atoi(piece.substr(5, lineEnd == std::string::npos ? std::string::npos : lineEnd - 5).c_str());
    size_t pos = lineEnd == std::string::npos ? piece.size() : lineEnd + 1;
    while (pos < piece.size()) {
        size_t end = piece.find('\n', pos);
        std::string line = piece.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? piece.size() : end + 1;
        if (line.empty()) break;  // the head ends; the body follows
        reply.headerLines.push_back(line);
    }
    reply.body = piece.substr(pos);
    return reply;
}

}  // namespace fuzzing

// libcurl's own signatures name an enum as the last parameter before "...".
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long) { return CURLE_OK; }

CURL* curl_easy_init(void) { return reinterpret_cast<CURL*>(new EasyHandle()); }

void curl_easy_cleanup(CURL* curl) { delete reinterpret_cast<EasyHandle*>(curl); }

void curl_easy_reset(CURL* curl) { *reinterpret_cast<EasyHandle*>(curl) = EasyHandle(); }

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    EasyHandle* h = reinterpret_cast<EasyHandle*>(curl);
    va_list args;
    va_start(args, option);
    switch (option) {
        case CURLOPT_URL: h->url = va_arg(args, const char*); break;
        case CURLOPT_POSTFIELDS: h->postFields = va_arg(args, const char*); break;
        case CURLOPT_POSTFIELDSIZE_LARGE: h->postSize = va_arg(args, curl_off_t); break;
        case CURLOPT_HTTPHEADER: h->headers = va_arg(args, const curl_slist*); break;
        case CURLOPT_WRITEFUNCTION: h->onBody = va_arg(args, WriteCallback); break;
        case CURLOPT_WRITEDATA: h->bodyData = va_arg(args, void*); break;
        case CURLOPT_HEADERFUNCTION: h->onHeader = va_arg(args, WriteCallback); break;
        case CURLOPT_HEADERDATA: h->headerData = va_arg(args, void*); break;
        default: break;  // time-outs, TLS and protocol settings: nothing to simulate
    }
    va_end(args);
    return CURLE_OK;
}

CURLcode curl_easy_perform(CURL* curl) {
    EasyHandle* h = reinterpret_cast<EasyHandle*>(curl);
    fuzzing::SentRequest sent;
    sent.url = h->url;
    if (h->postFields)
        sent.body = h->postSize >= 0 ? std::string(h->postFields, static_cast<size_t>(h->postSize))
                                     : std::string(h->postFields);
    for (const curl_slist* item = h->headers; item; item = item->next) sent.headers.push_back(item->data);
    sent.command = CommandOf(sent.body);
    const std::string command = sent.command;
    Log().push_back(std::move(sent));

    auto queue = Queues().find(command);
    std::deque<fuzzing::ScriptedReply>* from =
        queue != Queues().end() && !queue->second.empty() ? &queue->second : &InOrder();
    if (from->empty()) return CURLE_COULDNT_CONNECT;
    fuzzing::ScriptedReply reply = std::move(from->front());
    from->pop_front();
    if (reply.curlCode != 0) return static_cast<CURLcode>(reply.curlCode);
    Log().back().status = reply.status;

    if (h->onHeader) {
        if (!DeliverLine(h->onHeader, h->headerData, "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\n"))
            return CURLE_WRITE_ERROR;
        for (const std::string& line : reply.headerLines)
            if (!DeliverLine(h->onHeader, h->headerData, line + "\r\n")) return CURLE_WRITE_ERROR;
        if (!DeliverLine(h->onHeader, h->headerData, "\r\n")) return CURLE_WRITE_ERROR;
    }
    fuzzing::SentRequest& logged = Log().back();
    if (h->onBody && !Deliver(h->onBody, h->bodyData, reply.body, CURL_MAX_WRITE_SIZE, &logged.bodyTaken))
        return CURLE_WRITE_ERROR;
    logged.bodyWhole = true;
    h->status = reply.status;
    return CURLE_OK;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    EasyHandle* h = reinterpret_cast<EasyHandle*>(curl);
    va_list args;
    va_start(args, info);
    CURLcode result = CURLE_UNKNOWN_OPTION;
    if (info == CURLINFO_RESPONSE_CODE) {
        *va_arg(args, long*) = h->status;
        result = CURLE_OK;
    }
    va_end(args);
    return result;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    curl_slist* item = static_cast<curl_slist*>(std::malloc(sizeof(curl_slist)));
    if (!item) return nullptr;
    item->data = strdup(text);
    item->next = nullptr;
    if (!item->data) {
        std::free(item);
        return nullptr;
    }
    if (!list) return item;
    curl_slist* last = list;
    while (last->next) last = last->next;
    last->next = item;
    return list;
}

void curl_slist_free_all(curl_slist* list) {
    while (list) {
        curl_slist* next = list->next;
        std::free(list->data);
        std::free(list);
        list = next;
    }
}

}  // extern "C"

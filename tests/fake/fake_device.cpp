// The fake device's server: one accept thread, one thread per connection,
// one request per connection (every reply says "Connection: close").

#include "fake/fake_device.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "fake/certificates.h"
#include "fake/digest_check.h"

namespace fake {
namespace {

constexpr size_t kMaxHeaderBytes = 1 << 20;
constexpr size_t kMaxBodyBytes = 256u << 20;
constexpr int kIoTimeoutSeconds = 10;

const char* Reason(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

std::string Trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return text.substr(b, e - b);
}

std::string RandomNonce() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("RAND_bytes failed");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Writes to a peer that has gone must not kill the test program.
void BlockSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The command of a request body: the first <command> element of an XML
// body, or "body"."command" (else a top-level "command") of a JSON body.
void FillCommand(Request& request) {
    nlohmann::json json = nlohmann::json::parse(request.body, nullptr, false);
    if (!json.is_discarded()) {
        request.json = true;
        if (!json.is_object()) return;
        auto body = json.find("body");
        if (body != json.end() && body->is_object()) {
            auto command = body->find("command");
            if (command != body->end() && command->is_string()) {
                request.command = command->get<std::string>();
                return;
            }
        }
        auto command = json.find("command");
        if (command != json.end() && command->is_string()) request.command = command->get<std::string>();
        return;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(request.body.data(), request.body.size())) return;
    pugi::xml_node command =
        doc.find_node([](const pugi::xml_node& node) { return std::strcmp(node.name(), "command") == 0; });
    if (command) request.command = command.child_value();
}

// One accepted connection, plain or TLS.
class Connection {
public:
    Connection(int fd, SSL* ssl) : m_fd(fd), m_ssl(ssl) {}

    // Bytes read, or <= 0 at the end of the stream or on an error.
    long Read(char* buffer, size_t size) {
        if (m_ssl) return SSL_read(m_ssl, buffer, static_cast<int>(size));
        for (;;) {
            ssize_t n = recv(m_fd, buffer, size, 0);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    bool WriteAll(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            long n;
            if (m_ssl) {
                n = SSL_write(m_ssl, data.data() + done, static_cast<int>(data.size() - done));
            } else {
                n = send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
            }
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int m_fd;
    SSL* m_ssl;
};

enum class ReadResult { Ok, Gone, Bad, Chunked };

ReadResult ReadRequest(Connection& connection, Request& request) {
    std::string data;
    char buffer[16384];
    size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHeaderBytes) return ReadResult::Bad;
        long n = connection.Read(buffer, sizeof buffer);
        if (n <= 0) return ReadResult::Gone;
        data.append(buffer, static_cast<size_t>(n));
    }

    // Request line.
    size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    size_t sp1 = line.find(' ');
    size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return ReadResult::Bad;
    request.method = line.substr(0, sp1);
    request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);

    // Header fields.
    size_t pos = lineEnd + 2;
    while (pos < headerEnd + 2) {
        size_t end = data.find("\r\n", pos);
        const std::string field = data.substr(pos, end - pos);
        pos = end + 2;
        size_t colon = field.find(':');
        if (colon == std::string::npos || colon == 0) return ReadResult::Bad;
        request.headers.emplace_back(field.substr(0, colon), Trim(field.substr(colon + 1)));
    }

    if (request.HasHeader("Transfer-Encoding")) return ReadResult::Chunked;
    size_t length = 0;
    if (request.HasHeader("Content-Length")) {
        const std::string text = request.Header("Content-Length");
        if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
            return ReadResult::Bad;
        length = std::strtoul(text.c_str(), nullptr, 10);
        if (length > kMaxBodyBytes) return ReadResult::Bad;
    }

    std::string body = data.substr(headerEnd + 4);
    if (body.size() < length && strcasecmp(request.Header("Expect").c_str(), "100-continue") == 0) {
        if (!connection.WriteAll("HTTP/1.1 100 Continue\r\n\r\n")) return ReadResult::Gone;
    }
    while (body.size() < length) {
        long n = connection.Read(buffer, std::min(sizeof buffer, length - body.size()));
        if (n <= 0) return ReadResult::Gone;
        body.append(buffer, static_cast<size_t>(n));
    }
    body.resize(length);
    request.body = std::move(body);
    FillCommand(request);
    return ReadResult::Ok;
}

std::string ResponseText(const Reply& reply) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& header : reply.headers) out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    out += reply.body;
    return out;
}

}  // namespace

struct FakeDevice::Impl {
    Options options;
    int listenFd = -1;
    int wakePipe[2] = {-1, -1};
    int port = 0;
    SSL_CTX* sslContext = nullptr;
    std::thread acceptThread;

    // Guards everything below up to the workers.
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    std::map<std::string, std::deque<Reply>> queues;
    std::map<std::string, Reply> defaults;
    Reply fallback{404, {}, ""};
    Responder responder;
    std::string streamKey = "0123456789abcdef", kmw = "kmw-value", synctime = "1700000000";
    std::string alarmPort = "4:2";
    DigestOptions digest;
    std::set<std::string> nonces;
    int digestAccepted = 0;
    std::vector<Request> log;

    struct Worker {
        std::thread thread;
        int fd = -1;  // closed by the worker, under workersMutex
        bool done = false;
    };
    std::mutex workersMutex;
    std::list<Worker> workers;

    void AcceptLoop();
    void Serve(std::list<Worker>::iterator worker);
    Reply Answer(Request& request);
    bool BuiltIn(const std::string& command, Reply* reply) const;
    Reply Unauthorized(bool withChallenge);
    // Waits ms milliseconds, or less when the device stops: true then.
    bool Pause(int ms);
};

bool FakeDevice::Impl::Pause(int ms) {
    if (ms <= 0) return false;
    std::unique_lock<std::mutex> lock(mutex);
    return stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

bool FakeDevice::Impl::BuiltIn(const std::string& command, Reply* reply) const {
    if (command == "get.device.streamkey") {
        *reply = Reply{200, {}, XmlReply(0, "<key>" + streamKey + "</key><kmw>" + kmw + "</kmw><synctime>" + synctime +
                                                "</synctime>")};
    } else if (command == "get.header.content") {
        *reply = Reply{200, {}, XmlReply(0, digest.mode == DigestMode::Off ? "<auth>0</auth>" : "<auth>1</auth>")};
    } else if (command == "get.system.info") {
        *reply = Reply{200, {}, XmlReply(0, "<alarmport>" + alarmPort + "</alarmport>")};
    } else {
        return false;
    }
    return true;
}

// Called with mutex held.
Reply FakeDevice::Impl::Unauthorized(bool withChallenge) {
    Reply reply{401, {}, ""};
    if (withChallenge) {
        std::string nonce = RandomNonce();
        nonces.insert(nonce);
        reply.headers.emplace_back("WWW-Authenticate", DigestChallenge(digest, nonce));
    }
    return reply;
}

// Logs the request and picks its reply.
Reply FakeDevice::Impl::Answer(Request& request) {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(request);

    bool exempt = false;
    for (const auto& command : digest.exempt) exempt = exempt || command == request.command;
    if (digest.mode != DigestMode::Off && !exempt) {
        switch (digest.mode) {
            case DigestMode::Challenge: {
                const bool right =
                    request.HasHeader("Authorization") &&
                    CheckDigest(request.Header("Authorization"), request.method, digest,
                                [this](const std::string& nonce) { return nonces.count(nonce) != 0; })
                        .empty();
                if (!right) return Unauthorized(true);
                ++digestAccepted;
                break;
            }
            case DigestMode::NoChallenge:
                return Unauthorized(false);
            case DigestMode::AlwaysReject:
                return Unauthorized(true);
            case DigestMode::Basic: {
                Reply reply{401, {}, ""};
                reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"" + digest.realm + "\"");
                return reply;
            }
            case DigestMode::Off:
                break;
        }
    }

    auto queue = queues.find(request.command);
    if (queue != queues.end() && !queue->second.empty()) {
        Reply reply = std::move(queue->second.front());
        queue->second.pop_front();
        return reply;
    }
    auto preset = defaults.find(request.command);
    if (preset != defaults.end()) return preset->second;
    Reply reply;
    if (responder && responder(request, &reply)) return reply;
    if (BuiltIn(request.command, &reply)) return reply;
    return fallback;
}

void FakeDevice::Impl::Serve(std::list<Worker>::iterator worker) {
    BlockSigpipe();
    int fd;
    {
        std::lock_guard<std::mutex> lock(workersMutex);
        fd = worker->fd;
    }
    timeval timeout{kIoTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    SSL* ssl = nullptr;
    bool handshaken = true;
    if (sslContext) {
        ssl = SSL_new(sslContext);
        handshaken = ssl && SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1;
    }

    bool replied = false;
    if (handshaken) {
        Connection connection(fd, ssl);
        Request request;
        request.tls = ssl != nullptr;
        switch (ReadRequest(connection, request)) {
            case ReadResult::Ok: {
                Reply reply = Answer(request);
                if (reply.closeWithoutReply) break;
                if (Pause(reply.delayMs)) break;
                // A client that gave up meanwhile just makes this write fail.
                replied = connection.WriteAll(reply.raw.empty() ? ResponseText(reply) : reply.raw);
                if (replied) Pause(reply.holdMs);
                break;
            }
            case ReadResult::Bad:
                replied = connection.WriteAll(ResponseText(Reply{400, {}, ""}));
                break;
            case ReadResult::Chunked:
                replied = connection.WriteAll(ResponseText(Reply{411, {}, ""}));
                break;
            case ReadResult::Gone:
                break;
        }
    }
    if (ssl) {
        if (replied) SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ERR_clear_error();
    if (replied) {
        // Let the client read the whole reply before the socket goes: drain
        // what it still sends until it closes (briefly).
        shutdown(fd, SHUT_WR);
        timeval brief{0, 500000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief);
        char sink[4096];
        while (recv(fd, sink, sizeof sink, 0) > 0) {
        }
    }
    std::lock_guard<std::mutex> lock(workersMutex);
    close(worker->fd);
    worker->fd = -1;
    worker->done = true;
}

void FakeDevice::Impl::AcceptLoop() {
    BlockSigpipe();
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;

        std::lock_guard<std::mutex> lock(workersMutex);
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->done) {
                it->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
        auto worker = workers.emplace(workers.end());
        worker->fd = fd;
        worker->thread = std::thread(&Impl::Serve, this, worker);
    }
}

FakeDevice::FakeDevice() : FakeDevice(Options{}) {}

FakeDevice::FakeDevice(Options options) : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    impl.options = options;

    if (options.tls) {
        const Certificates& certs = TestCertificates();
        const ServerIdentity& identity = options.cert == CertKind::Trusted         ? certs.trusted
                                         : options.cert == CertKind::LocalhostOnly ? certs.localhostOnly
                                                                                   : certs.untrusted;
        impl.sslContext = SSL_CTX_new(TLS_server_method());
        if (!impl.sslContext || SSL_CTX_set_min_proto_version(impl.sslContext, TLS1_2_VERSION) != 1 ||
            SSL_CTX_use_certificate(impl.sslContext, identity.cert) != 1 ||
            SSL_CTX_use_PrivateKey(impl.sslContext, identity.key) != 1) {
            SSL_CTX_free(impl.sslContext);
            throw std::runtime_error("fake device: TLS context");
        }
    }

    impl.listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(impl.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(options.port));
    socklen_t length = sizeof addr;
    if (impl.listenFd < 0 || bind(impl.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(impl.listenFd, SOMAXCONN) != 0 ||
        getsockname(impl.listenFd, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
        pipe2(impl.wakePipe, O_CLOEXEC) != 0) {
        const std::string error = std::strerror(errno);
        if (impl.listenFd >= 0) close(impl.listenFd);
        SSL_CTX_free(impl.sslContext);
        throw std::runtime_error("fake device: cannot listen on 127.0.0.1: " + error);
    }
    impl.port = ntohs(addr.sin_port);
    impl.acceptThread = std::thread(&Impl::AcceptLoop, &impl);
}

FakeDevice::~FakeDevice() {
    Impl& impl = *m_impl;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.stopping = true;
    }
    impl.stopSignal.notify_all();
    char wake = 1;
    while (write(impl.wakePipe[1], &wake, 1) < 0 && errno == EINTR) {
    }
    impl.acceptThread.join();
    {
        std::lock_guard<std::mutex> lock(impl.workersMutex);
        for (auto& worker : impl.workers)
            if (worker.fd >= 0) shutdown(worker.fd, SHUT_RDWR);
    }
    // No worker is added any more; each only touches its own entry.
    for (auto& worker : impl.workers) worker.thread.join();
    close(impl.listenFd);
    close(impl.wakePipe[0]);
    close(impl.wakePipe[1]);
    SSL_CTX_free(impl.sslContext);
}

int FakeDevice::Port() const { return m_impl->port; }

std::string FakeDevice::Url(const std::string& user, const std::string& password, const std::string& suffix) const {
    return UrlWithScheme(m_impl->options.tls ? "https" : "http", user, password, suffix);
}

std::string FakeDevice::UrlWithScheme(const std::string& scheme, const std::string& user, const std::string& password,
                                      const std::string& suffix) const {
    return scheme + "://" + user + ":" + password + "@127.0.0.1:" + std::to_string(m_impl->port) + "/kmrcgi" + suffix;
}

void FakeDevice::Queue(const std::string& command, Reply reply) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->queues[command].push_back(std::move(reply));
}

void FakeDevice::Default(const std::string& command, Reply reply) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->defaults[command] = std::move(reply);
}

void FakeDevice::Fallback(Reply reply) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->fallback = std::move(reply);
}

void FakeDevice::Respond(Responder responder) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->responder = std::move(responder);
}

void FakeDevice::SetStreamKey(const std::string& key, const std::string& kmw, const std::string& synctime) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->streamKey = key;
    m_impl->kmw = kmw;
    m_impl->synctime = synctime;
}

void FakeDevice::SetAlarmPort(const std::string& alarmport) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->alarmPort = alarmport;
}

void FakeDevice::SetDigest(DigestOptions options) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->digest = std::move(options);
}

int FakeDevice::DigestAccepted() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->digestAccepted;
}

std::vector<Request> FakeDevice::Requests() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->log;
}

size_t FakeDevice::Count() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->log.size();
}

Request FakeDevice::Last() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->log.empty() ? Request{} : m_impl->log.back();
}

std::vector<Request> FakeDevice::RequestsOf(const std::string& command) const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<Request> out;
    for (const auto& request : m_impl->log)
        if (request.command == command) out.push_back(request);
    return out;
}

void FakeDevice::ClearLog() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->log.clear();
}

std::string FakeDevice::CaFile() { return TestCertificates().caFile; }

std::string FakeDevice::CaDir() { return TestCertificates().caDir; }

}  // namespace fake

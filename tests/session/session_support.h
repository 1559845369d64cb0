// Test support for the session tests: the time-outs requests go out with, a
// port nobody listens on, and trusting the fake device's CA.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "RZBase/RZHttp.h"
#include "fake/fake_device.h"

// Records the time-out of every request sent while it lives.
class TimeoutLog {
public:
    TimeoutLog() { RZHTTPSetObserver(&TimeoutLog::Observe, this); }
    ~TimeoutLog() { RZHTTPSetObserver(nullptr, nullptr); }
    std::vector<unsigned> Values() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values;
    }

private:
    static void Observe(const char*, const char*, unsigned timeoutMs, void* context) {
        auto* self = static_cast<TimeoutLog*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_values.push_back(timeoutMs);
    }
    std::mutex m_mutex;
    std::vector<unsigned> m_values;
};

// A loopback port that was free a moment ago and has no listener now.
inline int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Makes the library trust the fake device's CA while it lives.
class TrustFakeCa {
public:
    TrustFakeCa() { setenv("SSL_CERT_FILE", fake::FakeDevice::CaFile().c_str(), 1); }
    ~TrustFakeCa() { unsetenv("SSL_CERT_FILE"); }
};

// Test support for the session tests: the time-outs requests go out with, a
// port nobody listens on, trusting the fake device's CA, and the device's
// side of the user-name-token password.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "RZBase/RZCrypto.h"
#include "RZBase/RZHttp.h"
#include "fake/fake_device.h"


using fake::Between;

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

// Points SSL_CERT_DIR at dir (and no SSL_CERT_FILE) while it lives.
class TrustDirectory {
public:
    explicit TrustDirectory(const std::string& dir) {
        unsetenv("SSL_CERT_FILE");
        setenv("SSL_CERT_DIR", dir.c_str(), 1);
    }
    ~TrustDirectory() { unsetenv("SSL_CERT_DIR"); }
};

// Decrypts a user-name-token header password as the device does: AES-256-CBC
// under SHA-256(user ":" nonce) without padding, from Base64. blocks (when
// given) receives the number of 16-byte blocks.
inline std::string DecryptHeaderPassword(const std::string& user, const std::string& nonce, const std::string& b64,
                                         size_t* blocks = nullptr) {
    size_t length = 0;
    unsigned char* cipher = RZBASE64Decode(b64.c_str(), 0, &length);
    if (!cipher) return "<not base64>";
    if (blocks) *blocks = length / 16;
    std::string keyText = user + ":" + nonce;
    unsigned char key[32];
    RZSHA256(keyText.data(), keyText.size(), key);
    std::string plain(length + 16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n1 = 0, n2 = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, RZHeaderIV());
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(&plain[0]), &n1, cipher, static_cast<int>(length));
    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&plain[0]) + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    free(cipher);
    plain.resize(static_cast<size_t>(n1 + n2));
    return plain;
}

// Certificates of the fake device, made once per process in memory: a test
// CA, a server certificate it signs, and a self-signed server certificate
// that no trust store holds.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace fake {

struct ServerIdentity {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
};

struct Certificates {
    ServerIdentity trusted;    // signed by the CA
    ServerIdentity untrusted;  // self-signed
    std::string caFile;        // PEM file of the CA certificate
};

// The process-wide certificates; made on first use (thread-safe). Aborts the
// process when OpenSSL cannot make them: no test could run without them.
const Certificates& TestCertificates();

}  // namespace fake

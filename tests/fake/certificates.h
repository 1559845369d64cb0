// Certificates of the fake device, made once per process in memory: a test
// CA, two server certificates it signs (one for 127.0.0.1 and localhost, one
// for the name localhost alone), and a self-signed server certificate that
// no trust store holds.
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
    ServerIdentity trusted;        // signed by the CA, for IP 127.0.0.1 and DNS localhost
    ServerIdentity localhostOnly;  // signed by the CA, for DNS localhost alone
    ServerIdentity untrusted;      // self-signed
    std::string caFile;            // PEM file of the CA certificate
    std::string caDir;             // directory with the CA as "<subject hash>.0"
};

// The process-wide certificates; made on first use (thread-safe). Aborts the
// process when OpenSSL cannot make them: no test could run without them.
const Certificates& TestCertificates();

}  // namespace fake

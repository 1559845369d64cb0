/*
 * Builds a test CA and three server certificates with OpenSSL, and writes the CA certificate to
 * disk both as a PEM file and inside a hashed directory. The first call of TestCertificates
 * constructs a static Holder, which makes the CA before anything else because its certificate and
 * key sign two of the server certificates; the third signs itself. Steps that check their result
 * end in Die, which aborts the process. The Holder owns the keys, certificates and paths, and its
 * destructor releases them at normal process exit.
 */
#include "fake/certificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fake {
namespace {

// Prints the OpenSSL error queue after the message, since that queue holds the library's own
// reason for the failure.
[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "fake device: cannot make the test certificates (%s)\n", what);
    ERR_print_errors_fp(stderr);
    std::abort();
}

EVP_PKEY* NewKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) Die("key");
    return key;
}

// The extension is appended (-1) as a copy, so ext still belongs to this function and is freed
// here. ctx supplies the subject and issuer certificates from which values such as "hash" and
// "keyid:always" are computed.
void AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    if (!ext || !X509_add_ext(cert, ext, -1)) Die("extension");
    X509_EXTENSION_free(ext);
}

// A certificate for key; signed by issuer/issuerKey, or self-signed when
// issuer is null. A server certificate names altNames.
X509* NewCertificate(EVP_PKEY* key, const char* commonName, bool ca, X509* issuer, EVP_PKEY* issuerKey,
                     const char* altNames = "IP:127.0.0.1,DNS:localhost") {
    X509* cert = X509_new();
    if (!cert) Die("certificate");
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    unsigned char random[4];
    if (RAND_bytes(random, sizeof random) != 1) Die("serial");
    // Masking the top byte with 0x7f keeps the serial within 31 bits and so never negative. A draw
    // of zero becomes 1 below, as a serial must be positive.
    long serial = ((random[0] & 0x7f) << 24) | (random[1] << 16) | (random[2] << 8) | random[3];
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial ? serial : 1);
    // Starting an hour in the past tolerates a small clock difference between the two sides of a
    // connection.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600L);
    X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert, key);

    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("rzcgi tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context must point at the real issuer, or at cert itself when self-signed. The public
    // key has to be set already, because the subject key identifier is a hash of it.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    if (ca) {
        AddExtension(cert, &ctx, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(cert, &ctx, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(cert, &ctx, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, &ctx, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert, &ctx, NID_ext_key_usage, "serverAuth");
        AddExtension(cert, &ctx, NID_subject_alt_name, altNames);
        AddExtension(cert, &ctx, NID_subject_key_identifier, "hash");
        // Copies the issuer's subject key identifier, which exists because the CA branch above
        // adds one.
        if (issuer) AddExtension(cert, &ctx, NID_authority_key_identifier, "keyid:always");
    }
    // The signature covers the name, dates, key and extensions, so signing has to be the last
    // change to the certificate.
    if (!X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256())) Die("signature");
    return cert;
}

std::string TempDir() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// Writes cert as PEM to fd and closes it.
void WritePemTo(int fd, X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio || !PEM_write_bio_X509(bio, cert)) Die("PEM");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    long written = 0;
    // write may accept fewer bytes than asked, so the loop continues from the first unwritten
    // byte.
    while (written < size) {
        ssize_t n = write(fd, data + written, static_cast<size_t>(size - written));
        if (n <= 0) Die("CA file");
        written += n;
    }
    close(fd);
    BIO_free(bio);
}

std::string WritePem(X509* cert) {
    std::string path = TempDir() + "/rzcgi-fake-ca-XXXXXX.pem";
    // mkstemps replaces the X characters in place, so path afterwards holds the real name. The 4
    // is the length of the suffix ".pem" that it leaves alone.
    int fd = mkstemps(&path[0], 4);
    if (fd < 0) Die("CA file");
    WritePemTo(fd, cert);
    return path;
}

// A new directory holding cert as "<subject-name hash>.0", the name
// OpenSSL looks a CA up by in a trust directory.
std::string WriteHashedDir(X509* cert, std::string* file) {
    std::string dir = TempDir() + "/rzcgi-fake-certs-XXXXXX";
    if (!mkdtemp(&dir[0])) Die("CA directory");
    char name[16];
    // Eight hex digits, ".0" and the terminator take 11 of the 16 bytes.
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(cert));
    *file = dir + "/" + name;
    int fd = open(file->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) Die("CA directory");
    WritePemTo(fd, cert);
    return dir;
}

struct Holder {
    Certificates certs;
    X509* caCert = nullptr;
    EVP_PKEY* caKey = nullptr;
    std::string caDirFile;

    Holder() {
        caKey = NewKey();
        caCert = NewCertificate(caKey, "rzcgi test CA", true, nullptr, nullptr);
        certs.trusted.key = NewKey();
        certs.trusted.cert = NewCertificate(certs.trusted.key, "localhost", false, caCert, caKey);
        certs.localhostOnly.key = NewKey();
        certs.localhostOnly.cert =
            NewCertificate(certs.localhostOnly.key, "localhost", false, caCert, caKey, "DNS:localhost");
        certs.untrusted.key = NewKey();
        certs.untrusted.cert = NewCertificate(certs.untrusted.key, "localhost", false, nullptr, nullptr);
        certs.caFile = WritePem(caCert);
        certs.caDir = WriteHashedDir(caCert, &caDirFile);
    }
    // The file goes before its directory, because rmdir removes only an empty one.
    ~Holder() {
        unlink(certs.caFile.c_str());
        unlink(caDirFile.c_str());
        rmdir(certs.caDir.c_str());
        X509_free(certs.trusted.cert);
        EVP_PKEY_free(certs.trusted.key);
        X509_free(certs.localhostOnly.cert);
        EVP_PKEY_free(certs.localhostOnly.key);
        X509_free(certs.untrusted.cert);
        EVP_PKEY_free(certs.untrusted.key);
        X509_free(caCert);
        EVP_PKEY_free(caKey);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
};

}  // namespace

// Callers share the pointers inside the returned reference and must not free them, since the
// Holder does so.
const Certificates& TestCertificates() {
    static Holder holder;
    return holder.certs;
}

}  // namespace fake

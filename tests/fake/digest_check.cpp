/*
 * Plays the server's part in HTTP digest authentication: it writes a challenge and later checks
 * the client's answer to it. CheckDigest splits the header with ParseAuthValue, compares the
 * parameters with the options, then recomputes the response through DigestHash and compares the
 * two. The code here keeps no state between calls, so whether a nonce was issued is asked of the
 * caller's knownNonce function. An empty string means the answer is accepted, and other results
 * give the first reason found against it.
 */
#include "fake/digest_check.h"

#include <openssl/evp.h>

#include <cctype>

namespace fake {
namespace {

// The URI every digest answer of this system is computed for.
const char kDigestUri[] = "/kmrcgi";

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The length test demands a name before the suffix, so "MD5-sess" matches but "-sess" alone does
// not.
bool IsSess(const std::string& algorithm) {
    const std::string a = Lower(algorithm);
    return a.size() > 5 && a.compare(a.size() - 5, 5, "-sess") == 0;
}

}  // namespace

// Reads a scheme, then name=value pairs separated by commas or blanks. For example, Digest NC=1,
// realm="a b" gives scheme "Digest", nc "1" and realm "a b". On false, *out may already hold the
// parts read before the error, so callers should use it only after true.
bool ParseAuthValue(const std::string& text, AuthValue* out) {
    *out = AuthValue{};
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    out->scheme = text.substr(start, i - start);
    if (out->scheme.empty()) return false;
    while (i < text.size()) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        start = i;
        while (i < text.size() && text[i] != '=' && text[i] != ',' && !IsSpace(text[i])) ++i;
        std::string name = Lower(text.substr(start, i - start));
        while (i < text.size() && IsSpace(text[i])) ++i;
        // A name with no equals sign makes the whole value invalid instead of counting as an empty
        // parameter.
        if (i >= text.size() || text[i] != '=') return false;
        ++i;
        while (i < text.size() && IsSpace(text[i])) ++i;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                // A backslash in a quoted value is dropped and the next character is taken
                // literally, so an escaped quote does not end the value.
                if (c == '\\' && i < text.size()) {
                    value += text[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) return false;
        } else {
            start = i;
            while (i < text.size() && text[i] != ',' && !IsSpace(text[i])) ++i;
            value = text.substr(start, i - start);
        }
        if (name.empty() || out->params.count(name)) return false;  // a parameter given twice is no answer
        out->params[name] = value;
    }
    return true;
}

std::string DigestHash(const std::string& algorithm, const std::string& text) {
    std::string base = Lower(algorithm);
    // "SHA-256-sess" becomes "sha-256" here: the session variant uses the same hash and differs
    // only in how CheckDigest builds HA1.
    if (IsSess(base)) base.resize(base.size() - 5);
    const EVP_MD* md = base == "md5" ? EVP_md5() : base == "sha-256" ? EVP_sha256() : nullptr;
    if (!md) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, md, nullptr) != 1) return "";
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, then low four, so byte 0xa7 gives "a7".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string DigestChallenge(const DigestOptions& options, const std::string& nonce) {
    std::string value = "Digest realm=\"" + options.realm + "\", nonce=\"" + nonce + "\", algorithm=" + options.algorithm;
    // Empty qop and opaque options are left out entirely, and CheckDigest then does not expect the
    // client to return them.
    if (!options.qop.empty()) value += ", qop=\"" + options.qop + "\"";
    if (!options.opaque.empty()) value += ", opaque=\"" + options.opaque + "\"";
    return value;
}

// The order of the checks decides which reason is reported when several things are wrong. It also
// guarantees that the pointers used in the hashing at the end are not null.
std::string CheckDigest(const std::string& authorization, const std::string& method, const DigestOptions& options,
                        const std::function<bool(const std::string&)>& knownNonce) {
    AuthValue auth;
    if (!ParseAuthValue(authorization, &auth)) return "unparsable Authorization";
    if (!EqualNoCase(auth.scheme, "Digest")) return "scheme is not Digest";
    auto param = [&](const char* name) -> const std::string* {
        auto it = auth.params.find(name);
        return it == auth.params.end() ? nullptr : &it->second;
    };
    const std::string* username = param("username");
    const std::string* realm = param("realm");
    const std::string* nonce = param("nonce");
    const std::string* uri = param("uri");
    const std::string* response = param("response");
    if (!username) return "wrong username";
    const std::string* password = nullptr;
    // options.user takes precedence, so an entry of the same name in accounts is not consulted.
    if (*username == options.user) {
        password = &options.password;
    } else if (auto account = options.accounts.find(*username); account != options.accounts.end()) {
        password = &account->second;
    } else {
        return "wrong username";
    }
    if (!realm || *realm != options.realm) return "wrong realm";
    if (!nonce || !knownNonce(*nonce)) return "nonce not issued";
    if (!uri || *uri != kDigestUri) return "uri is not /kmrcgi";
    if (!response) return "no response";

    const std::string* algorithm = param("algorithm");
    // An answer that names no algorithm counts as MD5, so it passes only when the options ask for
    // MD5.
    if (algorithm ? !EqualNoCase(*algorithm, options.algorithm) : !EqualNoCase(options.algorithm, "MD5"))
        return "wrong algorithm";
    if (!options.opaque.empty()) {
        const std::string* opaque = param("opaque");
        if (!opaque || *opaque != options.opaque) return "opaque not returned";
    }
    const std::string* qop = param("qop");
    const std::string* cnonce = param("cnonce");
    const std::string* nc = param("nc");
    if (options.qop.empty()) {
        if (qop) return "qop given though none was offered";
    } else if (!qop || *qop != options.qop || !cnonce || !nc) {
        return "qop, nc or cnonce missing";
    }
    const bool sess = IsSess(options.algorithm);
    // Needed when no qop was offered: the check above did not require cnonce then, but the session
    // form of HA1 uses it.
    if (sess && !cnonce) return "cnonce missing";

    auto H = [&](const std::string& text) { return DigestHash(options.algorithm, text); };
    std::string ha1 = H(*username + ":" + options.realm + ":" + *password);
    // DigestHash returns an empty string for a name it does not know, which would otherwise go on
    // into the next hash.
    if (ha1.empty()) return "unknown algorithm";
    if (sess) ha1 = H(ha1 + ":" + *nonce + ":" + *cnonce);
    const std::string ha2 = H(method + ":" + *uri);
    // A non-null qop implies that nc and cnonce were found above, so dereferencing them is valid.
    // Without qop the shorter form with nonce alone applies.
    const std::string expected = qop ? H(ha1 + ":" + *nonce + ":" + *nc + ":" + *cnonce + ":" + *qop + ":" + ha2)
                                     : H(ha1 + ":" + *nonce + ":" + ha2);
    // The comparison is exact, so the client's hex digits must be in lower case.
    if (*response != expected) return "wrong response";
    return "";
}

}  // namespace fake

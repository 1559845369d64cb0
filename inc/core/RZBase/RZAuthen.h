// HTTP digest access authentication (RFC 7616), client side: MD5 and
// SHA-256 (and their -sess forms), qop "auth" or none, opaque, nc, cnonce.
#pragma once

#include <string>

#include "RZBase/RZString.h"

class CRZHTTPAuthen {
public:
    CRZHTTPAuthen() = default;
    CRZHTTPAuthen(const CRZHTTPAuthen&) = default;
    CRZHTTPAuthen& operator=(const CRZHTTPAuthen&) = default;
    // Overwrites the password before releasing it.
    ~CRZHTTPAuthen();

    // Parses a WWW-Authenticate value. 0 for a Digest challenge with a realm
    // and a nonce whose algorithm is known; -1 otherwise (state unchanged).
    int ParseRespDigest(const char* challenge);
    void SetUser(const char* user, const char* password);
    // The value of the Authorization header for method and uri (without the
    // "Authorization: " name). Counts nc up per nonce and draws a new cnonce.
    CRZString GetRequDigestResult(const char* method, const char* uri);

    // Fixes the next cnonce (tests against published examples).
    void SetNextCnonce(const char* cnonce) { m_fixedCnonce = cnonce ? cnonce : ""; }
    bool HasChallenge() const { return !m_nonce.empty(); }

private:
    std::string m_realm, m_nonce, m_opaque, m_algorithm, m_qop, m_user, m_password, m_fixedCnonce;
    bool m_hasOpaque = false;
    bool m_userhash = false;
    unsigned m_nc = 0;
};

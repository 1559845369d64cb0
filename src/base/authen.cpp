// HTTP digest access authentication, client side (RFC 7616).
#include "RZBase/RZAuthen.h"

#include <cstdio>
#include <map>
#include <string>

#include "RZBase/RZCrypto.h"
#include "base/text.h"

namespace {

using rzbase::EqualNoCase;
using rzbase::Lower;

using rzbase::IsBlank;
using rzbase::Wipe;

// Parameters of the first Digest challenge in a WWW-Authenticate value (the
// value may hold several challenges), names in lower case. False when there
// is none or it is malformed.
bool ParseDigestParams(const char* text, std::map<std::string, std::string>& params) {
    const std::string s(text);
    const size_t n = s.size();
    size_t i = 0;
    bool inDigest = false, seenDigest = false;
    while (true) {
        while (i < n && (IsBlank(s[i]) || s[i] == ',')) ++i;
        if (i >= n) break;
        size_t start = i;
        while (i < n && !IsBlank(s[i]) && s[i] != ',' && s[i] != '=' && s[i] != '"') ++i;
        std::string token = s.substr(start, i - start);
        if (token.empty()) {  // a stray '=' or '"'
            if (inDigest) return false;
            ++i;
            continue;
        }
        // The character after the token decides its role, and i stays put until that is known. In
        // `Basic realm="a", Digest realm="b"`, "Basic" is followed by 'r' and is a scheme; the
        // first realm is parsed but dropped, and only the second is stored.
        size_t k = i;
        while (k < n && IsBlank(s[k])) ++k;
        if (k < n && s[k] == '=') {
            // name=value, the value a token or a quoted string
            i = k + 1;
            while (i < n && IsBlank(s[i])) ++i;
            std::string value;
            if (i < n && s[i] == '"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    char c = s[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    // A backslash makes the next character literal, so an escaped quote does not
                    // end the value.
                    if (c == '\\' && i < n) c = s[i++];
                    value.push_back(c);
                }
                if (!closed) {
                    if (inDigest) return false;
                    break;
                }
            } else {
                size_t vs = i;
                while (i < n && !IsBlank(s[i]) && s[i] != ',') ++i;
                value = s.substr(vs, i - vs);
            }
            if (inDigest) {
                std::string name;
                for (char c : token) name.push_back(Lower(c));
                params.emplace(name, value);  // the first of a repeated name holds
            }
        } else {
            // an auth-scheme starts the next challenge
            if (seenDigest) break;
            inDigest = EqualNoCase(token, "Digest");
            seenDigest = inDigest;
        }
    }
    return seenDigest;
}

// Quoted-string form of value: '"' and '\' escaped.
std::string Quoted(const std::string& value) {
    // Reverses the unescaping done in ParseDigestParams: the hashes use the plain text, the header
    // carries the escaped one.
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

}  // namespace

// Returns 0 when the challenge can be answered, else -1. Members are assigned only after every
// check has passed, so a refused challenge leaves the previous state usable.
int CRZHTTPAuthen::ParseRespDigest(const char* challenge) {
    if (!challenge) return -1;
    std::map<std::string, std::string> params;
    if (!ParseDigestParams(challenge, params)) return -1;

    auto realm = params.find("realm");
    auto nonce = params.find("nonce");
    // An empty nonce is refused because GetRequDigestResult takes an empty m_nonce to mean that
    // there is no challenge yet.
    if (realm == params.end() || nonce == params.end() || nonce->second.empty()) return -1;

    std::string algorithm = "MD5";
    if (auto it = params.find("algorithm"); it != params.end()) {
        static const char* const kKnown[] = {"MD5", "MD5-sess", "SHA-256", "SHA-256-sess"};
        // The table's spelling is stored instead of the server's, because GetRequDigestResult
        // compares case-sensitively: "md5-SESS" becomes "MD5-sess".
        algorithm.clear();
        for (const char* known : kKnown)
            if (EqualNoCase(it->second, known)) algorithm = known;
        if (algorithm.empty()) return -1;
    }

    std::string qop;
    if (auto it = params.find("qop"); it != params.end()) {
        // a list of options; this client answers "auth" only
        const std::string& list = it->second;
        size_t pos = 0;
        // For "auth-int, auth" the first pass ends at comma 8 without a match; the second starts
        // at 9, trims the blank and finds "auth". After the last option pos is size + 1, which
        // ends the loop.
        while (pos <= list.size() && qop.empty()) {
            size_t comma = list.find(',', pos);
            if (comma == std::string::npos) comma = list.size();
            size_t b = pos, e = comma;
            while (b < e && IsBlank(list[b])) ++b;
            while (e > b && IsBlank(list[e - 1])) --e;
            if (EqualNoCase(list.substr(b, e - b), "auth")) qop = "auth";
            pos = comma + 1;
        }
        if (qop.empty()) return -1;
    }

    // The count goes on while the server repeats its nonce and restarts for a new one, so this
    // comparison must come before m_nonce is overwritten.
    if (nonce->second != m_nonce) m_nc = 0;
    m_realm = realm->second;
    m_nonce = nonce->second;
    m_algorithm = algorithm;
    m_qop = qop;
    auto opaque = params.find("opaque");
    // Kept apart from the text so that an empty opaque is still sent back, while an absent one is
    // not.
    m_hasOpaque = opaque != params.end();
    m_opaque = m_hasOpaque ? opaque->second : std::string();
    auto userhash = params.find("userhash");
    m_userhash = userhash != params.end() && EqualNoCase(userhash->second, "true");
    return 0;
}

CRZHTTPAuthen::~CRZHTTPAuthen() { Wipe(m_password); }

void CRZHTTPAuthen::SetUser(const char* user, const char* password) {
    m_user = user ? user : "";
    // Must precede the assignment, which may release the old buffer with the password still in it.
    Wipe(m_password);
    m_password = password ? password : "";
}

// Builds the Authorization value for one request from the challenge ParseRespDigest stored; empty
// without a challenge or when random bytes fail. A null method counts as POST. With qop, each
// successful call uses up one nonce count.
CRZString CRZHTTPAuthen::GetRequDigestResult(const char* method, const char* uri) {
    CRZString result;
    if (m_nonce.empty()) return result;
    const std::string methodText = method ? method : "POST";
    const std::string uriText = uri ? uri : "";
    const bool sha256 = m_algorithm.compare(0, 7, "SHA-256") == 0;
    // The size test keeps the subtraction from wrapping for "MD5", which is shorter than the
    // suffix.
    const bool sess = m_algorithm.size() > 5 && m_algorithm.compare(m_algorithm.size() - 5, 5, "-sess") == 0;
    auto hash = [sha256](const std::string& text) {
        unsigned char digest[32];
        if (sha256) {
            RZSHA256(text.data(), text.size(), digest);
            return RZHexText(digest, 32);
        }
        RZMD5(text.data(), text.size(), digest);
        return RZHexText(digest, 16);
    };

    std::string cnonce;
    if (!m_qop.empty() || sess) {
        if (!m_fixedCnonce.empty()) {
            // The swap empties m_fixedCnonce, so a preset value serves one call and the next draws
            // random bytes.
            cnonce.swap(m_fixedCnonce);
        } else {
            unsigned char bytes[16];
            if (RZRandomBytes(bytes, sizeof bytes) != 0) return result;
            cnonce = RZHexText(bytes, sizeof bytes);
        }
    }
    char nc[16] = "";
    // Incremented before use, as eight hex digits: the first request on a nonce sends 00000001,
    // the tenth 0000000a.
    if (!m_qop.empty()) std::snprintf(nc, sizeof nc, "%08x", ++m_nc);

    std::string ha1 = hash(m_user + ":" + m_realm + ":" + m_password);
    if (sess) ha1 = hash(ha1 + ":" + m_nonce + ":" + cnonce);
    const std::string ha2 = hash(methodText + ":" + uriText);
    // Without qop the response takes the older form, which leaves out nc, cnonce and qop.
    const std::string response = m_qop.empty()
                                     ? hash(ha1 + ":" + m_nonce + ":" + ha2)
                                     : hash(ha1 + ":" + m_nonce + ":" + nc + ":" + cnonce + ":" + m_qop + ":" + ha2);

    std::string& out = result.str();
    out = "Digest username=";
    // Only the name sent is hashed; ha1 above still uses the plain user name.
    out += Quoted(m_userhash ? hash(m_user + ":" + m_realm) : m_user);
    out += ", realm=" + Quoted(m_realm);
    out += ", nonce=" + Quoted(m_nonce);
    out += ", uri=" + Quoted(uriText);
    out += ", algorithm=" + m_algorithm;
    out += ", response=\"" + response + "\"";
    if (!m_qop.empty()) {
        out += ", qop=" + m_qop;
        out += ", nc=";
        out += nc;
    }
    // A "-sess" algorithm without qop also gets here, as the server needs the cnonce to work out
    // ha1.
    if (!cnonce.empty()) out += ", cnonce=" + Quoted(cnonce);
    if (m_hasOpaque) out += ", opaque=" + Quoted(m_opaque);
    if (m_userhash) out += ", userhash=true";
    return result;
}

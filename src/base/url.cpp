// CRZUrl: scheme://[user[:password]@]host[:port][/path][?query][#fragment].
#include "RZBase/RZUrl.h"

#include <cstdint>
#include <string>

#include "base/text.h"

using rzbase::Wipe;

CRZUrl::~CRZUrl() {
    Wipe(m_full);
    Wipe(m_password);
}

CRZUrl& CRZUrl::operator=(const char* url) {
    const auto given = reinterpret_cast<std::uintptr_t>(url);
    const auto own = reinterpret_cast<std::uintptr_t>(m_full.data());
    if (url && given >= own && given <= own + m_full.size()) {  // a text of this URL's own: parse a copy
        std::string copy(url);
        *this = copy.c_str();
        Wipe(copy);
        return *this;
    }
    Wipe(m_full);
    m_scheme.clear();
    m_user.clear();
    Wipe(m_password);
    m_host.clear();
    m_authority.clear();
    m_path.clear();
    m_target.clear();
    m_port = 0;
    m_hasUserInfo = false;
    if (!url) return *this;

    m_full = url;
    std::string rest = m_full;
    // a scheme only when "://" comes before any '/', '?' or '#'
    size_t sep = rest.find("://");
    if (sep != std::string::npos && rest.find_first_of("/?#") < sep) sep = std::string::npos;
    if (sep != std::string::npos) {
        m_scheme = rest.substr(0, sep);
        rest.erase(0, sep + 3);
    }

    // A password may hold '/', ':' or '@': the credentials end at the last
    // '@' before the query or fragment, whose '@' never names a host.
    const size_t query = rest.find_first_of("?#");
    size_t at = query == 0 ? std::string::npos : rest.rfind('@', query == std::string::npos ? query : query - 1);
    if (at != std::string::npos) {
        m_hasUserInfo = true;
        std::string userinfo = rest.substr(0, at);
        rest.erase(0, at + 1);
        size_t colon = userinfo.find(':');
        if (colon == std::string::npos) {
            m_user = userinfo;
        } else {
            m_user = userinfo.substr(0, colon);
            m_password = userinfo.substr(colon + 1);
        }
        Wipe(userinfo);
    }

    // The host ends at the path, the query or the fragment.
    size_t slash = rest.find_first_of("/?#");
    m_authority = rest.substr(0, slash);
    if (slash != std::string::npos) m_path = rest.substr(slash);

    size_t portSep = std::string::npos;
    if (!m_authority.empty() && m_authority[0] == '[') {
        size_t close = m_authority.find(']');
        if (close == std::string::npos) {
            m_host = m_authority;
        } else {
            m_host = m_authority.substr(0, close + 1);
            if (close + 1 < m_authority.size() && m_authority[close + 1] == ':') portSep = close + 1;
        }
    } else {
        portSep = m_authority.find(':');
        m_host = m_authority.substr(0, portSep);
    }
    if (portSep != std::string::npos) {
        std::string digits = m_authority.substr(portSep + 1);
        long port = 0;
        bool valid = !digits.empty() && digits.size() <= 5;
        for (char c : digits) {
            if (!valid) break;  // more than five digits: never read as a number
            if (c < '0' || c > '9') {
                valid = false;
                break;
            }
            port = port * 10 + (c - '0');
        }
        if (valid && port <= 65535) m_port = static_cast<int>(port);
    }

    // The address as written: a port that is no valid number is left for
    // the HTTP client to refuse, never replaced by the scheme's default.
    if (!m_scheme.empty() || sep != std::string::npos) m_target = m_scheme + "://";
    m_target += m_authority;
    m_target += m_path;
    Wipe(rest);
    return *this;
}

std::string CRZUrl::GetTarget(bool tls) const {
    std::string target = tls ? "https://" : "http://";
    target += m_authority;
    target += m_path;
    return target;
}

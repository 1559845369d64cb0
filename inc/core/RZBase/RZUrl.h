// Device URL: scheme://user:password@host:port/path?query. The credentials
// end at the last '@' before the first '?' or '#', so a password may hold
// '/', ':' and '@' (taken as written, never percent-decoded), but not '?' or
// '#'; an '@' in the query or fragment never changes the host. The host
// ends at the first '/', '?' or '#' after the credentials; a scheme is read
// only when "://" comes before any '/', '?' or '#'. This is the one reading
// of a device URL: where requests go is taken from it, never from the text.
#pragma once

#include <string>

class CRZUrl {
public:
    CRZUrl() = default;
    CRZUrl(const CRZUrl&) = default;
    CRZUrl& operator=(const CRZUrl&) = default;
    // Overwrites the texts that hold the password before releasing them.
    ~CRZUrl();
    CRZUrl& operator=(const char* url);  // parses; a null text empties

    bool IsEmpty() const { return m_full.empty(); }
    const char* GetProtocol() const { return m_scheme.c_str(); }  // as written
    // The URL without its credentials, its scheme as written.
    const char* GetURL() const { return m_target.c_str(); }
    // The POST target over the given transport: "https://" with TLS, else
    // "http://", then the authority and the path exactly as parsed. A text
    // built so reads back with the same host, port and path.
    std::string GetTarget(bool tls) const;
    // The URL as given, credentials included.
    const char* GetURLFull() const { return m_full.c_str(); }
    const char* GetUsername() const { return m_user.c_str(); }
    const char* GetPassword() const { return m_password.c_str(); }
    const char* GetHost() const { return m_host.c_str(); }
    // True when the URL holds credentials (an '@' before the host), also
    // empty ones.
    bool HasUserInfo() const { return m_hasUserInfo; }
    int GetPort() const { return m_port; }  // 0 when the URL gives none
    const char* GetPath() const { return m_path.c_str(); }  // with the query and fragment

private:
    std::string m_full, m_scheme, m_user, m_password, m_host, m_authority, m_path, m_target;
    int m_port = 0;
    bool m_hasUserInfo = false;
};

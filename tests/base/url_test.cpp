// CRZUrl parsing.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "RZBase/RZUrl.h"

TEST(Url, ParsesTable) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* user;
        const char* password;
        const char* host;
        int port;
        const char* path;
        const char* target;
    } cases[] = {
        {"http://admin:secret@192.168.1.10:8080/kmrcgi", "http", "admin", "secret", "192.168.1.10", 8080, "/kmrcgi",
         "http://192.168.1.10:8080/kmrcgi"},
        {"http://192.168.1.10/kmrcgi", "http", "", "", "192.168.1.10", 0, "/kmrcgi", "http://192.168.1.10/kmrcgi"},
        {"https://admin:pw@cam.local", "https", "admin", "pw", "cam.local", 0, "", "https://cam.local"},
        {"HTTPS://u:p@h:443", "HTTPS", "u", "p", "h", 443, "", "HTTPS://h:443"},
        {"http://admin@h/x", "http", "admin", "", "h", 0, "/x", "http://h/x"},
        {"http://u:p@[::1]:8443/kmrcgi", "http", "u", "p", "[::1]", 8443, "/kmrcgi", "http://[::1]:8443/kmrcgi"},
        {"http://[fe80::1]/a", "http", "", "", "[fe80::1]", 0, "/a", "http://[fe80::1]/a"},
        // a password holding '@', ':' and '/'
        {"http://admin:p@s:s/w@rd@10.0.0.1:80/kmrcgi", "http", "admin", "p@s:s/w@rd", "10.0.0.1", 80, "/kmrcgi",
         "http://10.0.0.1:80/kmrcgi"},
        {"http://a%40b:p%3A@h/", "http", "a%40b", "p%3A", "h", 0, "/", "http://h/"},  // no decoding
        // the credentials end before the query or fragment: an '@' there
        // never names the host
        {"http://u:p@device.example/kmrcgi?next=a@other.example", "http", "u", "p", "device.example", 0,
         "/kmrcgi?next=a@other.example", "http://device.example/kmrcgi?next=a@other.example"},
        {"http://device.example/kmrcgi?next=a@other.example", "http", "", "", "device.example", 0,
         "/kmrcgi?next=a@other.example", "http://device.example/kmrcgi?next=a@other.example"},
        {"http://u:p@s/w@rd@h:81/kmrcgi#x@y", "http", "u", "p@s/w@rd", "h", 81, "/kmrcgi#x@y",
         "http://h:81/kmrcgi#x@y"},
        {"http://u:p@h:82?next=a@b", "http", "u", "p", "h", 82, "?next=a@b", "http://h:82?next=a@b"},
        {"http://h#a@b", "http", "", "", "h", 0, "#a@b", "http://h#a@b"},
        {"http://?@h", "http", "", "", "", 0, "?@h", "http://?@h"},
        // '?' or '#' in a password: the query starts there, so no credentials
        {"http://u:p?w@h/", "http", "", "", "u", 0, "?w@h/", "http://u:p?w@h/"},
        {"http://u:@h", "http", "u", "", "h", 0, "", "http://h"},
        {"http://admin:pw@127.0.0.1/passwordencryption/kmrcgi", "http", "admin", "pw", "127.0.0.1", 0,
         "/passwordencryption/kmrcgi", "http://127.0.0.1/passwordencryption/kmrcgi"},
        // no scheme: the whole text is host and path
        {"192.168.1.10:81/kmrcgi", "", "", "", "192.168.1.10", 81, "/kmrcgi", "192.168.1.10:81/kmrcgi"},
        {"u:p@host", "", "u", "p", "host", 0, "", "host"},
        {"host/cgi?next=http://x", "", "", "", "host", 0, "/cgi?next=http://x", "host/cgi?next=http://x"},
        {"host?next=http://u:p@x", "", "", "", "host", 0, "?next=http://u:p@x", "host?next=http://u:p@x"},
        // no valid port: the target keeps it as written, for the HTTP client
        // to refuse (never the scheme's default port instead)
        {"http://h:99999/x", "http", "", "", "h", 0, "/x", "http://h:99999/x"},
        {"http://h:8a/x", "http", "", "", "h", 0, "/x", "http://h:8a/x"},
        {"http://h:66333333333333333333/x", "http", "", "", "h", 0, "/x", "http://h:66333333333333333333/x"},
        {"http://u:p@h:08080/x", "http", "u", "p", "h", 8080, "/x", "http://h:08080/x"},
        {"", "", "", "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        CRZUrl url;
        url = c.text;
        EXPECT_STREQ(url.GetProtocol(), c.scheme) << c.text;
        EXPECT_STREQ(url.GetUsername(), c.user) << c.text;
        EXPECT_STREQ(url.GetPassword(), c.password) << c.text;
        EXPECT_STREQ(url.GetHost(), c.host) << c.text;
        EXPECT_EQ(url.GetPort(), c.port) << c.text;
        EXPECT_STREQ(url.GetPath(), c.path) << c.text;
        EXPECT_STREQ(url.GetURL(), c.target) << c.text;
        EXPECT_STREQ(url.GetURLFull(), c.text) << c.text;
        EXPECT_EQ(url.IsEmpty(), *c.text == '\0') << c.text;
    }
}

TEST(Url, NullEmptiesAndReassignReplaces) {
    CRZUrl url;
    url = "http://u:p@h:1/x";
    url = "http://other/y";
    EXPECT_STREQ(url.GetUsername(), "");
    EXPECT_STREQ(url.GetPassword(), "");
    EXPECT_EQ(url.GetPort(), 0);
    EXPECT_STREQ(url.GetURL(), "http://other/y");
    url = nullptr;
    EXPECT_TRUE(url.IsEmpty());
    EXPECT_STREQ(url.GetURL(), "");
    EXPECT_STREQ(url.GetHost(), "");
}

TEST(Url, AssigningItsOwnTextReparses) {
    CRZUrl url;
    url = "http://u:p@h:1/x";
    url = url.GetURLFull();
    EXPECT_STREQ(url.GetURLFull(), "http://u:p@h:1/x");
    EXPECT_STREQ(url.GetPassword(), "p");
    url = url.GetURLFull() + 11;  // a tail of its own text
    EXPECT_STREQ(url.GetURLFull(), "h:1/x");
    EXPECT_STREQ(url.GetHost(), "h");
}

// The POST target: the TLS switch's scheme, then the authority and path as
// parsed, never the credentials. It reads back with the same host, port and
// path, and libcurl reads the same host and port out of it (or refuses it
// where the port is no number); a URL without a host has none to read.
TEST(Url, TargetReadsBackAsParsed) {
    struct Case {
        const char* text;
        const char* target;  // over plain HTTP
        bool userInfo;
        const char* port;  // as libcurl reads it: "" none, nullptr refused
    } cases[] = {
        {"http://admin:secret@192.168.1.10:8080/kmrcgi", "http://192.168.1.10:8080/kmrcgi", true, "8080"},
        {"HTTPS://u:p@h:443", "http://h:443", true, "443"},
        {"admin:SecretPw@127.0.0.1:8000?x=http://127.0.0.1:9000/kmrcgi",
         "http://127.0.0.1:8000?x=http://127.0.0.1:9000/kmrcgi", true, "8000"},
        {"127.0.0.1:8000#x=https://127.0.0.1:9000/kmrcgi", "http://127.0.0.1:8000#x=https://127.0.0.1:9000/kmrcgi",
         false, "8000"},
        {"127.0.0.1:8000?cb=https://u:p@127.0.0.1:9000/", "http://127.0.0.1:8000?cb=https://u:p@127.0.0.1:9000/", false,
         "8000"},
        {"http://u:p@s/w@rd@h:81/kmrcgi#x@y", "http://h:81/kmrcgi#x@y", true, "81"},
        {"http://@h/x", "http://h/x", true, ""},
        {"http://u:p@[::1]:8443/kmrcgi", "http://[::1]:8443/kmrcgi", true, "8443"},
        {"u:p@host", "http://host", true, ""},
        {"http://h:99999/x", "http://h:99999/x", false, nullptr},
        {"http:///evil.example/kmrcgi", "http:///evil.example/kmrcgi", false, nullptr},
        {"", "http://", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRZUrl url;
        url = c.text;
        EXPECT_EQ(url.HasUserInfo(), c.userInfo);
        EXPECT_EQ(url.GetTarget(false), c.target);
        EXPECT_EQ(url.GetTarget(true), "https" + std::string(c.target + 4));
        if (!*url.GetHost()) continue;  // the HTTP client refuses it: nothing to read back

        CRZUrl back;
        back = url.GetTarget(true).c_str();
        EXPECT_FALSE(back.HasUserInfo());
        EXPECT_STREQ(back.GetHost(), url.GetHost());
        EXPECT_EQ(back.GetPort(), url.GetPort());
        EXPECT_STREQ(back.GetPath(), url.GetPath());
        EXPECT_EQ(back.GetTarget(true), url.GetTarget(true));

        CURLU* curl = curl_url();
        ASSERT_NE(curl, nullptr);
        const CURLUcode rc = curl_url_set(curl, CURLUPART_URL, url.GetTarget(false).c_str(), 0);
        char* host = nullptr;
        char* port = nullptr;
        if (rc == CURLUE_OK) {
            curl_url_get(curl, CURLUPART_HOST, &host, 0);
            curl_url_get(curl, CURLUPART_PORT, &port, 0);
        }
        if (c.port) {
            EXPECT_EQ(rc, CURLUE_OK);
            EXPECT_STREQ(host, url.GetHost());
            EXPECT_STREQ(port ? port : "", c.port);
        } else {
            EXPECT_NE(rc, CURLUE_OK);
        }
        curl_free(host);
        curl_free(port);
        curl_url_cleanup(curl);
    }
}

// CRZUrl parsing.
#include <gtest/gtest.h>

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

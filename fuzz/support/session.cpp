// Sessions of the fuzz targets, created on the scripted transport.

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace fuzzing {

namespace {

IRZCGIConfig* Create(bool digest) {
    ClearScript();
    Script("get.device.streamkey",
           "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header></header><body>"
           "<command>get.device.streamkey</command><error>0</error><content><key>0123456789abcdef</key>"
           "<kmw>kmw-value</kmw><synctime>1700000000</synctime></content></body></envelope>");
    Script("get.header.content", std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header></header>"
                                             "<body><command>get.header.content</command><error>0</error>"
                                             "<content><auth>") +
                                     (digest ? "1" : "0") + "</auth></content></body></envelope>");
    IRZCGIConfig* session = new IRZCGIConfig("http://admin:123456@127.0.0.1:80/kmrcgi");
    ClearScript();
    return session;
}

}  // namespace

IRZCGIConfig& Session(bool digest) {
    // Kept for the whole run, like an application's handle.
    static IRZCGIConfig* plain = Create(false);
    static IRZCGIConfig* withDigest = Create(true);
    return digest ? *withDigest : *plain;
}

}  // namespace fuzzing

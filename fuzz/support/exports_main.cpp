// The fuzz entry of every exports_<group> target: picks the export named by
// the first line, scripts the replies, runs it on a fresh handle.

#include <string>
#include <vector>

#include "support/exports.h"

namespace fuzzing {

namespace {

std::vector<ExportCase>& Cases() {
    static std::vector<ExportCase> cases;
    return cases;
}

const char kStreamKeyReply[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header></header><body>"
    "<command>get.device.streamkey</command><error>0</error><content><key>0123456789abcdef</key>"
    "<kmw>kmw-value</kmw><synctime>1700000000</synctime></content></body></envelope>";

std::string HeaderReply(bool digest) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header></header><body>"
                       "<command>get.header.content</command><error>0</error><content><auth>") +
           (digest ? "1" : "0") + "</auth></content></body></envelope>";
}

// A handle in credential mode 0 (user name), 1 (user-name token) or 2
// (digest: a 401 is answered once). Its creation requests are answered here.
RZCGIHandle Open(unsigned mode) {
    ClearScript();
    Script("get.device.streamkey", kStreamKeyReply);
    Script("get.header.content", HeaderReply(mode == 2));
    const char* url = mode == 1 ? "http://admin:123456@127.0.0.1:80/kmrcgi/passwordencryption"
                                : "http://admin:123456@127.0.0.1:80/kmrcgi";
    RZCGIHandle handle = nullptr;
    FUZZ_CHECK(RZCGIConfigCreate(&handle, url) == 0 && handle);
    // The device-kind object, for the media search and motion detection.
    Script("get.device.streamkey", kStreamKeyReply);
    Script("get.header.content", HeaderReply(mode == 2));
    int arg = 0;
    FUZZ_CHECK(RZCGIGetDeviceSpecialInfo(handle, &arg) == 0);
    ClearScript();
    return handle;
}

}  // namespace

Registrar::Registrar(const char* name, ExportRun run) { Cases().push_back({name, run}); }

}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzing;
    const std::vector<ExportCase>& cases = Cases();
    if (cases.empty()) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string name = input.substr(0, lineEnd);
    const ExportCase* chosen = nullptr;
    for (const ExportCase& c : cases)
        if (name == c.name) chosen = &c;
    if (!chosen) chosen = &cases[std::hash<std::string>()(name) % cases.size()];

    const std::string rest = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
    const std::vector<std::string> pieces =
        Pieces(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    Args args(pieces[0].data(), pieces[0].size());
    RZCGIHandle handle = Open(args.Byte() % 3);
    for (size_t i = 1; i < pieces.size(); ++i) ScriptInOrder(ReplyFromPiece(pieces[i]));
    chosen->run(handle, args);
    RZCGIConfigDelete(handle);
    ClearScript();
    return 0;
}

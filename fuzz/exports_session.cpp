// The session's exports under the fuzzer: creating a handle (its stream-key
// request and header probe take the input's replies), the device-kind
// object (which creates a session of its own the same way) and the stream
// key read.
//
// Arguments: the credential byte of the run's handle, then per export:
//   RZCGIConfigCreate          the URL form (below), the time-out of a key
//                              read on the new handle (4 bytes)
//   RZCGIGetDeviceSpecialInfo  1 in the low bit: create it a second time
//   RZCGIConfigGetKey          the time-out (4 bytes)

#include <cstdlib>
#include <cstring>

#include "RZCGI.h"
#include "support/exports.h"

FUZZ_TEXTS(StreamKeyInfo, f(r.key), f(r.kmw), f(r.synctime));

namespace {

// The URLs a caller opens a session with: each credential marker, both,
// HTTPS, and the local service whose digest user is derived from the key.
const char* const kUrls[] = {
    "http://admin:123456@127.0.0.1:80/kmrcgi",
    "http://admin:123456@127.0.0.1:80/kmrcgi/passwordencryption",
    "http://admin:123456@127.0.0.1:80/kmrcgi/pwdencryp",
    "http://admin:123456@127.0.0.1:80/kmrcgi/passwordencryption/pwdencryp",
    "https://admin:123456@127.0.0.1:443/kmrcgi",
    "http://adminapp:secret@127.0.0.1:80/kmrcgi",
};

// Reads the stream key into a record and checks its texts.
int ReadKey(RZCGIHandle handle, uint32_t timeoutMs) {
    fuzzing::Record<StreamKeyInfo> info;
    const int rc = RZCGIConfigGetKey(handle, info.get(), timeoutMs);
    info.CheckTexts();
    if (rc != 0) FUZZ_CHECK(fuzzing::AllZero(*info));
    return rc;
}

}  // namespace

FUZZ_EXPORT(RZCGIConfigCreate) {
    const char* url = kUrls[args.Byte() % (sizeof kUrls / sizeof kUrls[0])];
    const uint32_t timeoutMs = args.U32();
    RZCGIHandle created = reinterpret_cast<RZCGIHandle>(1);
    FUZZ_CHECK(RZCGIConfigCreate(&created, url) == 0 && created);
    // The key the session kept fits the caller's 36 characters.
    char* key = static_cast<char*>(std::malloc(36));
    FUZZ_CHECK(key);
    std::memset(key, fuzzing::kPattern, 36);
    const int rc = RZCGIConfigGetExistKey(created, key);
    FUZZ_CHECK(rc == 0 || rc == RZCGI_ERR_FAILED);
    FUZZ_CHECK(strnlen(key, 36) < 36);
    std::free(key);
    ReadKey(created, timeoutMs);
    FUZZ_CHECK(RZCGIConfigDelete(created) == 0);
}

FUZZ_EXPORT(RZCGIGetDeviceSpecialInfo) {
    const bool twice = args.Flag();
    FUZZ_CHECK(RZCGIGetDeviceSpecialInfo(handle, nullptr) == RZCGI_ERR_ARGUMENT);
    FUZZ_CHECK(fuzzing::Sent().empty());
    int arg = 0;
    FUZZ_CHECK(RZCGIGetDeviceSpecialInfo(handle, &arg) == 0);
    // A second one replaces the first, which is released.
    if (twice) FUZZ_CHECK(RZCGIGetDeviceSpecialInfo(handle, &arg) == 0);
}

FUZZ_EXPORT(RZCGIConfigGetKey) { ReadKey(handle, args.U32()); }

// A program built against the installed package, as an integrator builds
// one: it calls a few exports and checks their codes and what they filled.
//
//   rzcgi_consumer [--version X.Y.Z] [DEVICE_URL]
//
// Without a device it checks the codes that need none: a null handle, a null
// URL, and a session on a port nobody listens on. With the URL of the fake
// device (serving tests/consumer/replies.json) it also reads the stream key
// over XML and the output volume over JSON. With --version it checks that
// the version macros of the headers name that version. Exits 0 when every
// check passed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <RZCGI.h>

namespace {

int g_passed = 0, g_failed = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    ++(ok ? g_passed : g_failed);
}

// A loopback port that was free a moment ago and has no listener now.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        if (fd >= 0) close(fd);
        return 9;  // discard: nobody listens there either
    }
    close(fd);
    return ntohs(addr.sin_port);
}

void WithoutDevice() {
    char key[36] = "stale";
    Check(RZCGIConfigDelete(nullptr) == RZCGI_ERR_HANDLE, "RZCGIConfigDelete(null) gives -5");
    Check(RZCGIConfigGetExistKey(nullptr, key) == RZCGI_ERR_HANDLE, "RZCGIConfigGetExistKey(null) gives -5");
    RZCGIHandle handle = reinterpret_cast<RZCGIHandle>(1);
    Check(RZCGIConfigCreate(&handle, nullptr) == RZCGI_ERR_ARGUMENT && handle == nullptr,
          "RZCGIConfigCreate with a null URL gives -4 and a null handle");

    const std::string url = "http://admin:123456@127.0.0.1:" + std::to_string(ClosedPort()) + "/kmrcgi";
    Check(RZCGIConfigCreate(&handle, url.c_str()) == 0 && handle != nullptr,
          "RZCGIConfigCreate on a closed port gives 0 and a handle");
    if (!handle) return;
    StreamKeyInfo info;
    Check(RZCGIConfigGetKey(handle, &info, 1000) == RZCGI_ERR_HTTP_CLIENT_BASE - 7,
          "RZCGIConfigGetKey on a closed port gives -1007");
    Check(RZCGIConfigGetExistKey(handle, key) == RZCGI_ERR_FAILED && key[0] == '\0',
          "RZCGIConfigGetExistKey without a key gives -1 and an empty text");
    Check(RZCGIConfigDelete(handle) == 0, "RZCGIConfigDelete gives 0");
}

void WithDevice(const char* url) {
    RZCGIHandle handle = nullptr;
    Check(RZCGIConfigCreate(&handle, url) == 0 && handle != nullptr, "RZCGIConfigCreate on the device");
    if (!handle) return;
    char key[36];
    Check(RZCGIConfigGetExistKey(handle, key) == 0 && std::strcmp(key, "0123456789abcdef") == 0,
          "the stream key kept at creation");
    StreamKeyInfo info;
    Check(RZCGIConfigGetKey(handle, &info, 3000) == 0 && std::strcmp(info.key, "0123456789abcdef") == 0 &&
              std::strcmp(info.kmw, "kmw-value") == 0 && std::strcmp(info.synctime, "1700000000") == 0,
          "RZCGIConfigGetKey (XML) fills key, kmw and synctime");
    AudioVolumeConfig volume{77, 77, 77};
    Check(RZCGIIOTConfigGetDeviceAudioVolume(handle, &volume) == 0 && volume.min_level == 1 &&
              volume.max_level == 10 && volume.level == 6,
          "RZCGIIOTConfigGetDeviceAudioVolume (JSON) fills the three levels");
    Check(RZCGIConfigDelete(handle) == 0, "RZCGIConfigDelete gives 0");
}

// The version macros, usable in #if, against the version of the package.
#if !defined(RZCGI_VERSION) || RZCGI_VERSION != RZCGI_VERSION_MAJOR * 10000 + RZCGI_VERSION_MINOR * 100 + RZCGI_VERSION_PATCH
#error "RZCGI_VERSION is not major * 10000 + minor * 100 + patch"
#endif
void Version(const char* expected) {
    char version[64];
    std::snprintf(version, sizeof version, "%d.%d.%d", RZCGI_VERSION_MAJOR, RZCGI_VERSION_MINOR,
                  RZCGI_VERSION_PATCH);
    std::printf("RZCGI_VERSION %d, %s\n", RZCGI_VERSION, version);
    Check(std::strcmp(version, expected) == 0, "RZCGI_VERSION_MAJOR, _MINOR and _PATCH name the package version");
}

}  // namespace

int main(int argc, char** argv) {
    const char* version = nullptr;
    int first = 1;
    if (argc >= 3 && std::strcmp(argv[1], "--version") == 0) {
        version = argv[2];
        first = 3;
    }
    if (argc - first > 1) {
        std::fprintf(stderr, "usage: %s [--version X.Y.Z] [DEVICE_URL]\n", argv[0]);
        return 2;
    }
    if (version) Version(version);
    WithoutDevice();
    if (first < argc) WithDevice(argv[first]);
    std::printf("consumer: %d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}

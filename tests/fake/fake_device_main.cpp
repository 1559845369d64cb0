// rzcgi_fake_device: the test suite's fake device as a program of its own,
// for demonstrations and manual tries.
//
//   rzcgi_fake_device [--port N] [--tls] [--replies FILE] [--stdin-lifetime]
//
// Prints "port N" as its first line (and "ca PATH", the CA file to trust,
// with --tls), then serves until SIGTERM or SIGINT, or until its standard
// input closes with --stdin-lifetime. FILE is a JSON object that maps a
// command to the body of the reply it always gets.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "fake/fake_device.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: rzcgi_fake_device [--port N] [--tls] [--replies FILE] [--stdin-lifetime]\n");
    return 2;
}

bool LoadReplies(const std::string& path, fake::FakeDevice& device) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "rzcgi_fake_device: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json replies = nlohmann::json::parse(text.str(), nullptr, false);
    if (replies.is_discarded() || !replies.is_object()) {
        std::fprintf(stderr, "rzcgi_fake_device: %s is no JSON object\n", path.c_str());
        return false;
    }
    for (const auto& item : replies.items()) {
        if (!item.value().is_string()) {
            std::fprintf(stderr, "rzcgi_fake_device: the reply of \"%s\" is no string\n", item.key().c_str());
            return false;
        }
        device.Default(item.key(), item.value().get<std::string>());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fake::FakeDevice::Options options;
    std::string repliesFile;
    bool stdinLifetime = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) return Usage();
            options.port = static_cast<int>(port);
        } else if (arg == "--tls") {
            options.tls = true;
        } else if (arg == "--replies" && i + 1 < argc) {
            repliesFile = argv[++i];
        } else if (arg == "--stdin-lifetime") {
            stdinLifetime = true;
        } else {
            return Usage();
        }
    }

    // Every thread, the server's included, leaves these signals to sigwait.
    // A shell starts background programs with SIGINT ignored, and an ignored
    // signal never reaches sigwait: take the default disposition back.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        fake::FakeDevice device(options);
        if (!repliesFile.empty() && !LoadReplies(repliesFile, device)) return 1;
        std::printf("port %d\n", device.Port());
        if (options.tls) std::printf("ca %s\n", fake::FakeDevice::CaFile().c_str());
        std::fflush(stdout);

        if (stdinLifetime) {
            std::thread([] {
                char buffer[256];
                while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                }
                kill(getpid(), SIGTERM);
            }).detach();
        }
        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rzcgi_fake_device: %s\n", e.what());
        return 1;
    }
    return 0;
}

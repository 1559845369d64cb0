// The replay driver of an exports target: a program of its own, built with
// the normal toolchain instead of libFuzzer (tests/CMakeLists.txt), that
// runs the given seeds once each through the same entry and checks, with
// every check of the harness, that each export of the target reads a reply
// on at least one of its seeds.
//
//   fuzz_replay_<group> <seed file or folder> ...
//
// A seed reads a reply when a request of its run is answered with 200 and a
// body that the library takes whole (RunReport): the export got past its
// argument checks (-4, -5) and its request went out. Prints each export
// none of whose seeds does, and exits 1 when there is one.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/exports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The files of path: itself, or those of the folder, in name order.
void AddFiles(const std::string& path, std::vector<std::string>& files) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "replay: no such seed or folder: %s\n", path.c_str());
        std::exit(2);
    }
    if (!S_ISDIR(info.st_mode)) {
        files.push_back(path);
        return;
    }
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) files.push_back(path + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) AddFiles(argv[i], files);

    struct Seeds {
        int count = 0;
        int read = 0;
    };
    std::map<std::string, Seeds> byExport;
    for (const fuzzing::ExportCase& c : fuzzing::Exports()) byExport[c.name];
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        const fuzzing::RunReport& run = fuzzing::LastRun();
        if (!run.exportName) continue;  // a kept input that names no export: run for its checks only
        Seeds& seeds = byExport[run.exportName];
        ++seeds.count;
        if (run.readReply) ++seeds.read;
    }

    int unread = 0;
    for (const auto& [name, seeds] : byExport) {
        if (seeds.read > 0) continue;
        std::printf("%s: none of its %d seeds reads a reply\n", name.c_str(), seeds.count);
        ++unread;
    }
    std::printf("%zu seeds, %zu exports, %d without a seed that reads a reply\n", files.size(), byExport.size(),
                unread);
    return unread ? 1 : 0;
}

// The media search on arbitrary replies: the search-session reply and any
// number of result pages.
//
// Input: the "get.record.session" reply, then the "get.record.message"
// pages, separated by separator lines; once the pages run out the device
// stops answering. A piece may start with an "HTTP <status>" head
// (fuzz_support.h). The first byte of the input also picks the file limit.

#include <cstring>
#include <string>
#include <vector>

#include "rzcgi/device/media_search.h"
#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace {

RZCGIHandle Handle() {
    static RZCGIHandle handle = [] {
        IRZCGIConfig* session = &fuzzing::Session();
        int arg = 0;
        FUZZ_CHECK(RZCGIGetDeviceSpecialInfo(session, &arg) == 0);
        return static_cast<RZCGIHandle>(session);
    }();
    return handle;
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    RZCGIHandle handle = Handle();
    const std::vector<std::string> pieces = fuzzing::Pieces(data, size);
    fuzzing::ClearScript();
    fuzzing::Script("get.record.session", fuzzing::ReplyFromPiece(pieces[0]));
    for (size_t i = 1; i < pieces.size(); ++i) fuzzing::Script("get.record.message", fuzzing::ReplyFromPiece(pieces[i]));

    FileSearchRequest request;
    std::memset(&request, 0, sizeof request);
    request.fileType = 1;
    request.occurrenceMask = 255;
    request.channels.low = 0xF;
    request.start = CGITime{2024, 1, 1, 0, 0, 0, 0, 0};
    request.end = CGITime{2024, 1, 2, 0, 23, 59, 59, 0};
    const uint32_t maxCount = size > 0 ? data[0] % 8 : 0;  // 0: no limit

    tag_RZ_FILE_INFO* files = nullptr;
    uint32_t count = 12345;
    const int rc = RZCGIMediaSearch(handle, &request, maxCount, &files, &count);
    if (rc != 0) {
        FUZZ_CHECK(count == 0);
        return 0;
    }
    FUZZ_CHECK(files != nullptr);
    if (maxCount != 0) FUZZ_CHECK(count <= maxCount);
    for (uint32_t i = 0; i < count; ++i) {
        FUZZ_CHECK(strnlen(files[i].fileName, sizeof files[i].fileName) < sizeof files[i].fileName);
        FUZZ_CHECK(strnlen(files[i].description, sizeof files[i].description) < sizeof files[i].description);
        FUZZ_CHECK(files[i].fileType <= 2 && files[i].occurrenceType <= 2 && files[i].codec <= 2);
    }
    // One request per page the device answered, and no page past them.
    size_t pages = 0;
    for (const fuzzing::SentRequest& sent : fuzzing::Sent()) pages += sent.command == "get.record.message";
    FUZZ_CHECK(pages <= pieces.size() - 1);
    return 0;
}

// Media search: the recordings and pictures a device stored for a set of
// channels and a time span, fetched page by page and handed over as one
// array that the library keeps.
//
// RZCGIMediaSearch sends one request to open the search ("get.record.session")
// and then one for each page of results ("get.record.message"), at most
// RZCGI_MEDIA_SEARCH_MAX_PAGES of them. Each request waits at most 5000 ms;
// the search as a whole has no time limit beyond that number of pages (a
// device that stops answering ends it with -1028 when that request's time
// is up). The requests go out from the device-kind object, with its own
// digest state; none is sent before RZCGIGetDeviceSpecialInfo.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Media search -------------------------------------------------------------

// Most result pages one search fetches; a device that still announces more
// pages after them ends the search with -1.
#define RZCGI_MEDIA_SEARCH_MAX_PAGES 1000
// Most files one search keeps (about 30 MB of records): a maxCount of 0 ("no
// limit") or above it keeps at most this many. Past it the search goes on as
// past any maxCount: no further file is kept, the remaining pages are still
// fetched, and the search succeeds with this many files. So a *count of
// exactly RZCGI_MEDIA_SEARCH_MAX_RECORDS, with maxCount 0 or above it, may
// mean the search was cut: search a shorter span or fewer channels for the
// rest.
#define RZCGI_MEDIA_SEARCH_MAX_RECORDS 100000

// What to search for (RZCGIMediaSearch); only read.
struct FileSearchRequest {
    uint8_t fileType;          // 1 video, 2 picture (anything else: an empty "filetype" is sent)
    uint8_t occurrenceMask;    // 255 all; else the first set of bit 0 timing, bit 1 manual, bit 2 event
                               // (none of them: an empty "occurtype" is sent)
    ChannelMaskPair channels;  // channels 1 to 128
    uint8_t stream;            // 0 main, 1 sub, 2 all (anything else: an empty "stream" is sent)
    CGITime start;             // start of the time span
    CGITime end;               // end of the time span
};

// One file found; every text is terminated within its field.
struct tag_RZ_FILE_INFO {
    uint8_t fileType;         // 1 "video", 2 "picture", else 0
    uint8_t occurrenceType;   // 0 "timing" (also when unknown), 1 "manual", 2 "event"
    uint8_t channel;          // the device's channel number (1-based), low 8 bits
    uint8_t codec;            // 1 "H.264", 2 "H.265", else 0
    CGITime start;            // start of the file ("starttime")
    CGITime end;              // end of the file ("endtime")
    int64_t fileSize;         // size in bytes, 64-bit
    int32_t index;            // the device's index of the file ("idx")
    char fileName[80];        // "filename"; left empty when 80 characters or longer
    char description[128];    // "describe"; left empty when 128 characters or longer
};

// Searches the files of request on the device-kind object: opens the
// device's search and fetches every page, keeping at most maxCount files (0:
// no limit but RZCGI_MEDIA_SEARCH_MAX_RECORDS; the remaining pages are still
// fetched). On success *files points to an array of *count files (an array
// of no file when nothing was found) that the library owns: the caller never
// frees it, and it stays valid until the next successful search, the next
// RZCGIGetDeviceSpecialInfo or RZCGIConfigDelete, whichever comes first.
// -1 before RZCGIGetDeviceSpecialInfo has created the device-kind object
// (whatever the arguments), else -4 for a null request, files or count: in
// both cases nothing is sent and *files and *count are left as they were.
// On any other failure *count is 0 and *files is left as it was (the
// previous results stay valid): the transport's code, or -1 for a reply that
// is no XML, has no "error" or a non-zero one, a search without "id" (or
// with an empty one), or more than RZCGI_MEDIA_SEARCH_MAX_PAGES pages; -1
// with *files set to null when memory for the results ran out. What a failed
// search collected is freed.
RZCGI_API int RZCGIMediaSearch(RZCGIHandle handle, FileSearchRequest* request, uint32_t maxCount,
                               tag_RZ_FILE_INFO** files, uint32_t* count);

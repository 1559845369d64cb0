// Recording calendar and status: on which days of a month a recorder holds
// recordings (two forms of one query), and what each channel records now.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/RZString.h"
#include "rzcgi/session.h"

// ---- Recording calendar and status ----------------------------------------------

// Slots of RecordCalendar::days and flags of AvDaysMask::day.
#define RZCGI_RECORD_DAYS 32

// Stream codes of RecordCalendar::stream.
#define RZCGI_RECORD_STREAM_MAIN 1u           // "main"
#define RZCGI_RECORD_STREAM_SUB 2u            // "sub"
#define RZCGI_RECORD_STREAM_ALL 0xffffffffu   // "all" (-1)

// The calendar query with numeric codes (RZCGIConfigGetRecordSearch).
struct RecordCalendar {
    uint64_t channels;               // channels 1 to 64: channel n is bit n - 1
    uint32_t stream;                 // RZCGI_RECORD_STREAM_*; any other value sends an empty stream
    int32_t year;                    // e.g. 2026
    int32_t month;                   // 1 to 12
    uint32_t days[RZCGI_RECORD_DAYS];  // written: the reply's day numbers in reply order from slot 0;
                                       // slots beyond them keep what the caller put there
};

// The calendar query with the device's texts (RZCGIGetAVDaysInMonth); only read.
struct AvDaysQuery {
    int32_t year;           // e.g. 2026
    int32_t month;          // 1 to 12
    CRZString stream;       // stream text as the device expects it ("main", "sub", "all")
    CRZString channelmask;  // channel list text as the device expects it ("1,3")
};

// Days with recordings (RZCGIGetAVDaysInMonth).
struct AvDaysMask {
    uint8_t day[RZCGI_RECORD_DAYS];  // day[d] is 1 when day d (1 to 31) has recordings; day[0] stays 0
};

// What one channel records now: each field the decimal value of the
// element of its name, passed on as the device sent it (their values are
// the device's). "id" is the first below the channel's entry, the others
// below its first "record"; a missing element leaves its field 0.
struct RecordStatusInfo {
    int32_t id;          // "id": the device's channel id
    int32_t status;      // "status": the device's recording-state number, passed on as sent
    int32_t streamtype;  // "streamtype": the stream being recorded, the device's number
    int32_t framerate;   // "framerate": frames per second
    int32_t bitrate;     // "bitrate": bit rate
    int32_t resomod;     // "resomod": the device's resolution-mode number
    int32_t redundancy;  // "redundancy": the device's redundant-recording number
};

// Most entries one status read gives, far more than the one entry per
// channel (1 to 128) a recorder reports: a reply with more children under
// "content" fills the first RZCGI_RECORD_STATUS_MAX and the rest are
// ignored, so a count of exactly this many may have been cut.
#define RZCGI_RECORD_STATUS_MAX 1024

// Every channel's recording status (RZCGIGetRecordStatus).
struct RecordStatusList {
    uint32_t count;              // entries
    RecordStatusInfo* entries;   // first of count entries, null when there are none
};

// Asks for the days of calendar's year and month that hold recordings of
// its channels and stream ("get.record.search"); the reply's "daymask" list
// fills days from slot 0 (at most RZCGI_RECORD_DAYS values; a reply without
// a list leaves days as they were). -4 for a null calendar.
RZCGI_API int RZCGIConfigGetRecordSearch(RZCGIHandle handle, RecordCalendar* calendar);
// The same query with the device's own stream and channel texts; clears
// days and sets the flag of every day 1 to 31 the reply's "daymask" lists.
// -1 for a reply without "daymask" (days untouched). -4 for a null query or
// days.
RZCGI_API int RZCGIGetAVDaysInMonth(RZCGIHandle handle, AvDaysQuery* query, AvDaysMask* days);
// Reads every channel's recording status ("get.record.status") into a new
// array that the library owns: the caller never frees it, it stays valid
// and unchanged until RZCGIConfigDelete. Every read that finds an entry
// makes an array of its own, and the session keeps them all until
// RZCGIConfigDelete, so its memory grows with every such read. At most
// RZCGI_RECORD_STATUS_MAX entries (one per child of "content", whatever its
// name). The entries are filled also
// when the device refuses: the result is then its non-zero "error" (-1 for
// an "error" that is no whole number); a reply without "error" gives 0, and
// -1 one without "content". A null list gives -1; on a failure before the
// entries are read count is 0 and entries null.
RZCGI_API int RZCGIGetRecordStatus(RZCGIHandle handle, RecordStatusList* list);

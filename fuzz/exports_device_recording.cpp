// Media search, motion detection, storage and RAID, the recording calendar
// and status, and the encoding and audio settings under the fuzzer (all XML).
//
// Caller records come from the argument bytes and sit in heap blocks of
// exactly their size, filled with a pattern: after each call the bytes an
// export does not own must still hold what the caller put there, the fields
// it fills must be terminated within their widths and every count must stay
// within its array. What the library keeps (search results, status arrays)
// is read whole, so that the address sanitizer sees an array shorter than
// its count, and is released with the handle.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "rzcgi/device/encoding_audio.h"
#include "rzcgi/device/media_search.h"
#include "rzcgi/device/motion_detection.h"
#include "rzcgi/device/recording_status.h"
#include "rzcgi/device/storage_raid.h"
#include "support/exports.h"

// The second argument runs f on the text fields of a record r. CheckTexts and FillTexts work from
// this list, so a text field added to the struct must be added here too, or its termination goes
// unchecked. FUZZ_NO_TEXTS marks a record that has nothing to visit.
FUZZ_TEXTS(tag_RZ_FILE_INFO, f(r.fileName), f(r.description));
FUZZ_NO_TEXTS(FileSearchRequest);
FUZZ_NO_TEXTS(MotionDetectionConfig);
// The loop covers the whole array, not just the first count disks, so entries past the count must
// hold terminated texts as well. They do when they are zero, since a zero first byte is an empty
// text.
FUZZ_TEXTS(HddList, for (HddInfo& e : r.hdd) f(e.capacity), f(e.type), f(e.status), f(e.modelname));
FUZZ_TEXTS(RaidList, f(r.version); for (RaidInfo& e : r.raid) f(e.capacity), f(e.type), f(e.status), f(e.spare));
FUZZ_NO_TEXTS(RecordCalendar);
FUZZ_NO_TEXTS(AvDaysQuery);
FUZZ_NO_TEXTS(AvDaysMask);
FUZZ_NO_TEXTS(RecordStatusList);
FUZZ_NO_TEXTS(ChannelTypeList);
FUZZ_NO_TEXTS(CoaxAudioConfig);
FUZZ_NO_TEXTS(MjpegBitrateQuery);
FUZZ_NO_TEXTS(MjpegBitrateEntry);
FUZZ_NO_TEXTS(MjpegBitrateTable);
FUZZ_NO_TEXTS(VideoInfo);
FUZZ_TEXTS(OutputVolumeConfig, f(r.currvalue), f(r.input), f(r.alarmaudiovolume), f(r.maxoutvolume), f(r.noisereduce));

namespace {

using fuzzing::Args;
using fuzzing::FillText;
using fuzzing::FillTexts;
using fuzzing::NothingSent;
using fuzzing::RequestsChecked;
using fuzzing::Free;
using fuzzing::CopyOf;
using fuzzing::Same;
using fuzzing::AllZero;
using fuzzing::SameBytes;

// A caller's array of n values in a heap block of exactly that size.
template <class T>
std::unique_ptr<T[], Free> Block(size_t n) {
    // Asking for one byte when n is 0 avoids malloc(0), which may return null and would then abort
    // the run as if memory had run out. No constructor runs, so T must be a type that is usable as
    // raw bytes.
    std::unique_ptr<T[], Free> block(static_cast<T*>(std::malloc(n ? n * sizeof(T) : 1)));
    if (!block) std::abort();
    std::memset(block.get(), fuzzing::kPattern, n * sizeof(T));
    return block;
}

// Nothing is brought into range: month 0 or 200, hour 99 and negative years all reach the library.
// Each value is read in its own statement, so the same input bytes give the same time on every
// run.
CGITime TimeFromArgs(Args& args) {
    CGITime t;
    t.year = args.I32();
    t.month = args.Byte();
    t.day = args.Byte();
    t.unused1 = 0;
    t.hour = args.Byte();
    t.minute = args.Byte();
    t.second = args.Byte();
    t.unused2 = 0;
    return t;
}

}  // namespace

// ---- Media search and motion detection -------------------------------------------

FUZZ_EXPORT(RZCGIMediaSearch) {
    // Never used by name, so its work is done in its constructor and destructor. Being declared
    // first, it is destroyed last, after the records, and on the early returns too. Keep it as the
    // first line of a test.
    const RequestsChecked checked;
    fuzzing::Record<FileSearchRequest> request;
    request->fileType = args.Byte() % 4;
    request->occurrenceMask = args.Byte();
    request->channels.low = args.U64();
    request->channels.high = args.U64();
    request->stream = args.Byte() % 4;
    request->start = TimeFromArgs(args);
    request->end = TimeFromArgs(args);
    const auto requestBefore = CopyOf(*request);
    const uint32_t maxCount = args.Byte() % 8;  // 0: no limit
    // Only the address matters. If files still equals marker after the call, the export did not
    // touch the caller's pointer; the element itself is never read as a result.
    tag_RZ_FILE_INFO marker[1];
    tag_RZ_FILE_INFO* files = marker;
    // A start value other than zero separates "left alone" from "set to 0", which the checks below
    // treat as different outcomes.
    uint32_t count = 0xA5A5A5A5u;

    const int rc = RZCGIMediaSearch(handle, request.get(), maxCount, &files, &count);
    FUZZ_CHECK(Same(*request, *requestBefore));
    // Without the device-kind object: -1, nothing sent, the results as they were.
    if (!fuzzing::HasDeviceKind()) {
        FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent() && files == marker);
        FUZZ_CHECK(count == 0 || count == 0xA5A5A5A5u);
        return;
    }
    if (rc != 0) {
        // The previous results (none here) stay, or null when memory ran out.
        FUZZ_CHECK(count == 0 && (files == marker || !files));
        return;
    }
    // Success must hand over an array of the library's own, even when count is 0. An empty result
    // is therefore a non-null pointer with nothing to read behind it.
    FUZZ_CHECK(files && files != marker);
    // With maxCount 0 there is no bound to compare against. The loop below still reads every entry
    // up to count, so a count larger than the array shows as a read past its end.
    if (maxCount != 0) FUZZ_CHECK(count <= maxCount);
    for (uint32_t i = 0; i < count; ++i) {
        fuzzing::CheckTexts(files[i]);
        FUZZ_CHECK(files[i].fileType <= 2 && files[i].occurrenceType <= 2 && files[i].codec <= 2);
    }
}

FUZZ_EXPORT(RZCGIConfigGetMotionDetection) {
    const RequestsChecked checked;
    // Half of the choices are small channels, 0 to 7, that get past the argument check; the other
    // half use all 32 bits, so that values such as 0x80000000, which do not fit a signed int, are
    // tried as well.
    const uint32_t channel = args.Flag() ? args.U32() : args.Byte() % 8;
    fuzzing::Record<MotionDetectionConfig> config;
    const auto before = CopyOf(*config);
    const int rc = RZCGIConfigGetMotionDetection(handle, channel, config.get());
    // Tested before the device kind, because a refused channel can occur with or without that
    // object. The check runs one way: -4 is allowed only for a channel above INT32_MAX.
    if (rc == -4) {
        FUZZ_CHECK(channel > INT32_MAX && NothingSent() && Same(*config, *before));
        return;
    }
    // Without the device-kind object: -1, the record untouched.
    if (!fuzzing::HasDeviceKind()) {
        FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent() && Same(*config, *before));
        return;
    }
    // Cleared first: what this device kind does not exchange stays zero.
    FUZZ_CHECK(config->enabled <= 1);
    // Everything from grid to the end of the struct is compared with zero, whether the read
    // succeeded or failed. A field added after grid falls under this check as well; one placed
    // before it does not.
    const size_t rest = offsetof(MotionDetectionConfig, grid);
    static const MotionDetectionConfig zero{};
    FUZZ_CHECK(SameBytes(config.get(), &zero, rest, sizeof zero - rest));
}

FUZZ_EXPORT(RZCGIConfigSetMotionDetection) {
    const RequestsChecked checked;
    const uint32_t channel = args.Flag() ? args.U32() : args.Byte() % 8;
    fuzzing::Record<MotionDetectionConfig> config;
    // Any 32-bit value is passed, not just 0 and 1, so the writer has to cope with odd flags. The
    // fields not set here keep the filling of the record.
    config->enabled = args.U32();
    config->sensitivity = args.I32();
    const auto before = CopyOf(*config);
    const int rc = RZCGIConfigSetMotionDetection(handle, channel, config.get());
    FUZZ_CHECK(Same(*config, *before));
    if (rc == -4) FUZZ_CHECK(channel > INT32_MAX && NothingSent());
    // Either refusal is accepted, since a bad channel may be reported before the missing device
    // kind. What counts is that neither sends a request.
    if (!fuzzing::HasDeviceKind()) FUZZ_CHECK((rc == RZCGI_ERR_FAILED || rc == RZCGI_ERR_ARGUMENT) && NothingSent());
}

// ---- Storage and RAID ----------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetHDD) {
    const RequestsChecked checked;
    fuzzing::Record<HddList> list;
    RZCGIConfigGetHDD(handle, list.get());
    // The bound comes first because the loop below starts at count: with a count above the maximum
    // it would not run at all and would prove nothing. With count 3, entries 3 and up must be
    // zero.
    FUZZ_CHECK(list->count <= RZCGI_HDD_MAX);
    // Cleared first: the disks past the count stay zero.
    for (uint32_t i = list->count; i < RZCGI_HDD_MAX; ++i) FUZZ_CHECK(AllZero(list->hdd[i]));
    list.CheckTexts();
}

FUZZ_EXPORT(RZCGIConfigGetHDDVersionRaid) {
    const RequestsChecked checked;
    fuzzing::Record<RaidList> list;
    RZCGIConfigGetHDDVersionRaid(handle, list.get());
    FUZZ_CHECK(list->count <= RZCGI_RAID_MAX);
    for (uint32_t i = list->count; i < RZCGI_RAID_MAX; ++i) FUZZ_CHECK(AllZero(list->raid[i]));
    list.CheckTexts();
}

FUZZ_EXPORT(RZCGIConfigSetHDDSpare) {
    const RequestsChecked checked;
    // The cast turns a byte into -128 to 127, so 0xFF becomes -1 and 0x05 stays 5. Together with
    // INT32_MAX this gives negative, ordinary and extreme values from little input. The channel
    // and RAID tests use the same trick.
    const int index = args.Flag() ? INT32_MAX : static_cast<int8_t>(args.Byte());
    const uint32_t operation = args.U32();
    const int rc = RZCGIConfigSetHDDSpare(handle, index, operation);
    if (rc == -4) FUZZ_CHECK(NothingSent());
}

FUZZ_EXPORT(RZCGIConfigSetRaidCreate) {
    const RequestsChecked checked;
    const int raidType = args.Flag() ? INT32_MAX : static_cast<int8_t>(args.Byte());
    // The type was read in a statement of its own because C++ does not fix the order in which call
    // arguments are evaluated. With a single read inside the call, input bytes keep their meaning
    // across compilers.
    RZCGIConfigSetRaidCreate(handle, raidType, args.U32());
}

FUZZ_EXPORT(RZCGIConfigSetRaidQuickCreate) {
    const RequestsChecked checked;
    RZCGIConfigSetRaidQuickCreate(handle);
}

FUZZ_EXPORT(RZCGIConfigSetRaidDelete) {
    const RequestsChecked checked;
    RZCGIConfigSetRaidDelete(handle, args.Flag() ? INT32_MAX : static_cast<int8_t>(args.Byte()));
}

FUZZ_EXPORT(RZCGIConfigGetRaidStatus) {
    const RequestsChecked checked;
    // Start values from the input make a stray write on failure visible, whatever constant the
    // export might store.
    const uint32_t statusBefore = args.U32(), resultBefore = args.U32();
    uint32_t status = statusBefore, result = resultBefore;
    const int rc = RZCGIConfigGetRaidStatus(handle, &status, &result);
    if (rc != 0) FUZZ_CHECK(status == statusBefore && result == resultBefore);
}

// ---- Recording calendar and status ---------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetRecordSearch) {
    const RequestsChecked checked;
    fuzzing::Record<RecordCalendar> calendar;
    calendar->channels = args.U64();
    calendar->stream = args.Flag() ? RZCGI_RECORD_STREAM_ALL : args.Byte() % 4;
    // Year and month are not limited, so months such as 0, 13 or -1 reach the export. The copy
    // must be taken after these assignments, as it is what the query fields are compared with
    // afterwards.
    calendar->year = args.I32();
    calendar->month = args.I32();
    const auto before = CopyOf(*calendar);
    RZCGIConfigGetRecordSearch(handle, calendar.get());
    // Only the day slots are written.
    FUZZ_CHECK(SameBytes(calendar.get(), before.get(), 0, offsetof(RecordCalendar, days)));
}

FUZZ_EXPORT(RZCGIGetAVDaysInMonth) {
    const RequestsChecked checked;
    fuzzing::Record<AvDaysQuery> query;
    query->year = args.I32();
    query->month = args.I32();
    query->stream = std::string(args.Byte() % 6, 'a').c_str();
    query->channelmask = std::string(args.Byte() % 6, '1').c_str();
    fuzzing::Record<AvDaysMask> days;
    std::memset(days.get(), fuzzing::kPattern, sizeof *days);
    const auto before = CopyOf(*days);
    const int rc = RZCGIGetAVDaysInMonth(handle, query.get(), days.get());
    if (rc != 0) {
        FUZZ_CHECK(Same(*days, *before));
        return;
    }
    // Cleared, then a flag per day 1 to 31.
    FUZZ_CHECK(days->day[0] == 0);
    for (uint8_t flag : days->day) FUZZ_CHECK(flag <= 1);
}

FUZZ_EXPORT(RZCGIGetRecordStatus) {
    const RequestsChecked checked;
    fuzzing::Record<RecordStatusList> list;
    // A second read makes an array of its own; the first stays valid.
    const int reads = 1 + args.Flag();
    // This keeps the pointer and not a copy of the entries, so the last loop reads the very memory
    // the first read handed out.
    const RecordStatusInfo* first = nullptr;
    uint32_t firstCount = 0;
    int32_t firstSum = 0;
    for (int read = 0; read < reads; ++read) {
        // The entries are kept also when the device refuses: a count always
        // has its array, and none without.
        RZCGIGetRecordStatus(handle, list.get());
        // Checked before the entries are touched: a count without an array would make the loop
        // below read through null.
        FUZZ_CHECK((list->count == 0) == (list->entries == nullptr));
        FUZZ_CHECK(list->count <= RZCGI_RECORD_STATUS_MAX);
        int32_t sum = 0;
        // The exclusive or reads every entry and leaves a value to compare later. Entries with id
        // 1, redundancy 0 and id 2, redundancy 1 give 1 ^ 0 ^ 2 ^ 1 = 2.
        for (uint32_t i = 0; i < list->count; ++i) sum ^= list->entries[i].id ^ list->entries[i].redundancy;
        if (read == 0) {
            first = list->entries;
            firstCount = list->count;
            firstSum = sum;
        }
    }
    // By now a second read may have replaced list->entries. Summing the first array again touches
    // freed memory if that read released it, and gives another sum if it changed a value. With no
    // entries, both sums are 0 and the null pointer is not followed.
    int32_t sum = 0;
    for (uint32_t i = 0; i < firstCount; ++i) sum ^= first[i].id ^ first[i].redundancy;
    FUZZ_CHECK(sum == firstSum);
}

// ---- Encoding and audio --------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetAllChannelType) {
    const RequestsChecked checked;
    fuzzing::Record<ChannelTypeList> list;
    RZCGIConfigGetAllChannelType(handle, list.get());
    FUZZ_CHECK(list->count <= RZCGI_CHANNEL_TYPE_MAX);
    for (uint32_t i = list->count; i < RZCGI_CHANNEL_TYPE_MAX; ++i) FUZZ_CHECK(AllZero(list->channels[i]));
    for (uint32_t i = 0; i < list->count; ++i) FUZZ_CHECK(list->channels[i].type <= RZCGI_CHANNEL_OTHER);
}

FUZZ_EXPORT(RZCGIConfigGetCoaxAudio) {
    const RequestsChecked checked;
    const int channel = args.Flag() ? INT32_MAX : static_cast<int8_t>(args.Byte());
    fuzzing::Record<CoaxAudioConfig> config;
    const auto before = CopyOf(*config);
    const int rc = RZCGIConfigGetCoaxAudio(handle, channel, config.get());
    if (rc == -4) {
        FUZZ_CHECK(channel < 0 && NothingSent() && Same(*config, *before));
        return;
    }
    // These ranges must hold after a failed read too, because only -4 returns early.
    FUZZ_CHECK(config->source <= 1 && config->supported <= 3);
}

FUZZ_EXPORT(RZCGIConfigSetCoaxAudio) {
    const RequestsChecked checked;
    const int channel = args.Flag() ? INT32_MAX : static_cast<int8_t>(args.Byte());
    fuzzing::Record<CoaxAudioConfig> config;
    config->source = args.U32();
    const auto before = CopyOf(*config);
    const int rc = RZCGIConfigSetCoaxAudio(handle, channel, config.get());
    FUZZ_CHECK(Same(*config, *before));
    if (rc == -4) FUZZ_CHECK(channel < 0 && NothingSent());
}

FUZZ_EXPORT(RZCGIGetMJPEGBitrateList) {
    const RequestsChecked checked;
    fuzzing::Record<MjpegBitrateQuery> query;
    query->channel = args.U32();
    query->stream = args.U32();
    query->resolutionid = args.U32();
    query->fps = args.U32();
    const auto queryBefore = CopyOf(*query);
    // The block has room for exactly RZCGI_MJPEG_BITRATES values, so writing one more runs off the
    // heap block. The values themselves are not checked.
    auto bitrates = Block<uint32_t>(RZCGI_MJPEG_BITRATES);
    RZCGIGetMJPEGBitrateList(handle, query.get(), bitrates.get());
    FUZZ_CHECK(Same(*query, *queryBefore));
}

FUZZ_EXPORT(RZCGIGetMJPEGBitrateListM) {
    const RequestsChecked checked;
    const int channel = args.Flag() ? INT32_MAX : static_cast<int8_t>(args.Byte());
    fuzzing::Record<MjpegBitrateTable> table;
    // Gives capacities from -1 to 4: byte 0 becomes -1, byte 1 becomes 0 and byte 5 becomes 4.
    table->capacity = static_cast<int32_t>(args.Byte() % 6) - 1;
    // A capacity of -1 must not be converted directly, as it would become the largest size_t. Zero
    // and negative capacities both mean no room.
    const size_t n = table->capacity > 0 ? static_cast<size_t>(table->capacity) : 0;
    auto entries = Block<MjpegBitrateEntry>(n);
    // The table only borrows the block; entries owns it and must outlive the call. A null array is
    // tried with any capacity, but the check below demands a refusal only when the capacity is
    // above zero.
    table->entries = args.Flag() ? nullptr : entries.get();
    const auto before = CopyOf(*table);
    const int rc = RZCGIGetMJPEGBitrateListM(handle, channel, table.get());
    FUZZ_CHECK(Same(*table, *before));
    // These two checks work in opposite directions: a bad channel or a null array with room must
    // give -4, and -4 for whatever reason must mean that nothing was sent.
    if (channel < 0 || (n > 0 && !table->entries)) FUZZ_CHECK(rc == -4);
    if (rc == -4) FUZZ_CHECK(NothingSent());
}

FUZZ_EXPORT(RZCGIGetVideoInfo) {
    const RequestsChecked checked;
    const int channel = args.Flag() ? INT32_MAX : static_cast<int8_t>(args.Byte());
    const uint32_t stream = args.Byte() % 5;
    fuzzing::Record<VideoInfo> info;
    // A known text in a field the export does not own, so that clearing or overwriting the whole
    // record is noticed after the call.
    info->reserved = "reserved";
    const int rc = RZCGIGetVideoInfo(handle, channel, stream, info.get());
    FUZZ_CHECK(info->reserved == "reserved");
    if (rc == -4) FUZZ_CHECK(NothingSent());
}

FUZZ_EXPORT(RZCGIGetOutPutVolumn) {
    const RequestsChecked checked;
    fuzzing::Record<OutputVolumeConfig> config;
    RZCGIGetOutPutVolumn(handle, config.get());
    // The result of the call is not looked at, so the texts must be terminated after a failed read
    // as well.
    config.CheckTexts();
}

FUZZ_EXPORT(RZCGISetOutPutVolumn) {
    const RequestsChecked checked;
    fuzzing::Record<OutputVolumeConfig> config;
    // Fills the five fields listed for OutputVolumeConfig at the top. The copy comes after this,
    // so the last check compares against what was really passed in.
    FillTexts(args, *config);
    const auto before = CopyOf(*config);
    RZCGISetOutPutVolumn(handle, config.get());
    FUZZ_CHECK(Same(*config, *before));
}

// Plate databases (XML), plate-recognition messages and their pictures
// (XML, several requests), the plate library (JSON) and the plate
// comparison tasks (JSON) under the fuzzer.
//
// Caller records come from the argument bytes and sit in heap blocks of
// exactly their size, filled with a pattern: after each call the bytes an
// export does not own must still hold what the caller put there, the fields
// it fills must be terminated within their widths, every count must stay
// within its array, and every buffer handed over is freed as the header says.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "rzcgi/library/plate_compare_tasks.h"
#include "rzcgi/library/plate_databases.h"
#include "rzcgi/library/plate_library_json.h"
#include "rzcgi/library/plate_message.h"
#include "support/exports.h"

namespace {

// N records in one heap block (a caller's array).
template <class T, size_t N>
struct Array {
    // Wrapping the array in a struct lets Record, CopyOf and Same handle all N elements as one
    // object, while the export still receives a plain pointer through at.
    T at[N];
};

}  // namespace

// The unnamed namespace is closed before this point and reopened later, because a specialisation
// of fuzzing::Texts cannot be declared inside it.
template <class T, size_t N>
struct fuzzing::Texts<Array<T, N>> {
    template <class F>
    static void Each(Array<T, N>& a, F&& f) {
        for (T& e : a.at) fuzzing::Texts<T>::Each(e, f);
    }
};

FUZZ_TEXTS(PlateDbList, for (PlateDbEntry& e : r.entries) f(e.name));
FUZZ_TEXTS(PlateMsg, f(r.big), f(r.body), f(r.plate), f(r.tm), f(r.id), f(r.color), f(r.event));
FUZZ_TEXTS(PlateMsgList, f(r.hd); for (PlateMsg& m : r.msgs) fuzzing::Texts<PlateMsg>::Each(m, f));
FUZZ_NO_TEXTS(PlatePicRequest);
FUZZ_TEXTS(PlateLibItem, f(r.enable), f(r.name));
FUZZ_TEXTS(PlateLibList, for (PlateLibItem& e : r.entries) fuzzing::Texts<PlateLibItem>::Each(e, f));
FUZZ_TEXTS(PlateFilter, f(r.lp));
FUZZ_TEXTS(PlateRecord, f(r.expiration), f(r.state), f(r.s), f(r.e), f(r.text), f(r.ownername));
FUZZ_TEXTS(PlateAddRequest, for (PlateRecord& e : r.records) fuzzing::Texts<PlateRecord>::Each(e, f));
FUZZ_TEXTS(PlateAddItem, f(r.text));
FUZZ_TEXTS(PlateAddResult, for (PlateAddItem& e : r.items) f(e.text));
FUZZ_TEXTS(PlateDelRequest, f(r.expireddel); for (PlateDelItem& e : r.items) f(e.text));
FUZZ_TEXTS(PlateEditRequest, f(r.oldlp); fuzzing::Texts<PlateRecord>::Each(r.record, f));
FUZZ_TEXTS(MonitorTaskRequest, f(r.enable), f(r.val));
FUZZ_TEXTS(MonitorTaskList, for (MonitorTaskItem& e : r.entries) f(e.enable), f(e.val));

namespace {

using fuzzing::Args;
using fuzzing::FillText;
using fuzzing::FillTexts;
using fuzzing::NothingSent;
using fuzzing::RequestsChecked;
using fuzzing::Free;
using fuzzing::CopyOf;
using fuzzing::Same;
using fuzzing::SameBytes;

// A plate-text array from the arguments, for the additions and deletions.
struct PlateTexts {
    int32_t count = 0;
    // The memory comes from malloc, so the pointer needs the Free deleter; the default one would
    // use delete[].
    std::unique_ptr<PlateText[], Free> plates;
    explicit PlateTexts(Args& args) {
        // Gives -1 to 3: byte 0 becomes -1, byte 1 becomes 0 and byte 9 becomes 9 % 5 - 1 = 3.
        count = static_cast<int32_t>(args.Byte() % 5) - 1;
        // At least one element is allocated even for a count of 0 or -1, so that a bad count is
        // tried with a real array behind it and not mixed up with the null array case.
        const size_t n = count > 0 ? static_cast<size_t>(count) : 1;
        plates.reset(static_cast<PlateText*>(std::malloc(n * sizeof(PlateText))));
        // malloc leaves the memory uninitialised; the pattern gives every byte a known value
        // before the texts go in.
        std::memset(plates.get(), fuzzing::kPattern, n * sizeof(PlateText));
        for (size_t i = 0; i < n; ++i) FillText(args, plates[i]);
    }
};

}  // namespace

// ---- Plate databases (XML) -----------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetLicencePlateDatabase) {
    const RequestsChecked checked;
    fuzzing::Record<PlateDbList> list;
    const int rc = RZCGIConfigGetLicencePlateDatabase(handle, list.get());
    // Cleared first, and left so by a failure.
    static const PlateDbList zero{};
    // The record starts out filled with the pattern, so a failure that returned before clearing
    // it, or cleared only part of it, would differ from the zero list.
    if (rc != 0) FUZZ_CHECK(Same(*list, zero));
    list.CheckTexts();
}

FUZZ_EXPORT(RZCGIConfigLicencePlateDatabaseAdd) {
    const RequestsChecked checked;
    // Lengths run from 0 to 39, so the empty name is tried as well as the null one below.
    const std::string name(args.Byte() % 40, 'n');
    const int rc = RZCGIConfigLicencePlateDatabaseAdd(handle, args.Flag() ? nullptr : name.c_str());
    // The rule runs one way: -4 means that no request went out, but no particular name is required
    // to give -4.
    if (rc == -4) FUZZ_CHECK(NothingSent());
}

FUZZ_EXPORT(RZCGIConfigLicencePlateDatabaseDelete) {
    const RequestsChecked checked;
    // The remainder keeps the sign of the byte, so the index runs from -9 to 9: 0xFF is -1 and
    // stays -1, and 0x80 is -128 and becomes -8.
    const int rc = RZCGIConfigLicencePlateDatabaseDelete(handle, static_cast<int8_t>(args.Byte()) % 10);
    if (rc == -4) FUZZ_CHECK(NothingSent());
}

FUZZ_EXPORT(RZCGIConfigLicencePlateDatabaseModify) {
    const RequestsChecked checked;
    const int32_t index = static_cast<int8_t>(args.Byte()) % 10;
    // An ampersand has to be escaped in XML, where each one grows to the five characters of its
    // entity; 39 of them need 195 characters in the request.
    const std::string name(args.Byte() % 40, '&');
    const int rc = RZCGIConfigLicencePlateDatabaseModify(handle, index, args.Flag() ? nullptr : name.c_str());
    if (rc == -4) FUZZ_CHECK(NothingSent());
}

FUZZ_EXPORT(RZCGIConfigLicencePlateDatabaseLPSearch) {
    const RequestsChecked checked;
    const int32_t index = static_cast<int8_t>(args.Byte()) % 10;
    PlateText filter;
    FillText(args, filter);
    // The filter is passed as a plain char pointer without a width, so it has to end inside the
    // array whatever FillText stored.
    filter[sizeof filter - 1] = '\0';
    // An address that is neither null nor from the heap, so a changed plates shows that the call
    // wrote to it. It must never reach free().
    PlateText* const unset = reinterpret_cast<PlateText*>(&filter);
    PlateText* plates = unset;
    uint32_t count = 0xA5A5A5A5u;
    const int rc = RZCGIConfigLicencePlateDatabaseLPSearch(handle, index, args.Flag() ? nullptr : filter, &plates,
                                                           &count);
    if (rc == -4) {
        // A refusal must leave both outputs alone, and the return below keeps the marker address
        // away from free().
        FUZZ_CHECK(NothingSent() && plates == unset && count == 0xA5A5A5A5u);
        return;
    }
    // Any other failure has to reset both outputs, in contrast to the refusal above, which leaves
    // them as they were.
    if (rc != 0) FUZZ_CHECK(!plates && count == 0);
    // A count the caller may loop over: never without the array behind it.
    FUZZ_CHECK(count == 0 || plates);
    FUZZ_CHECK(count <= RZCGI_PLATE_SEARCH);
    // strnlen returns the full width when it finds no zero byte, so a smaller result proves that
    // the text ends inside its field.
    for (uint32_t i = 0; i < count; ++i) FUZZ_CHECK(strnlen(plates[i], RZCGI_PLATE_TEXT) < RZCGI_PLATE_TEXT);
    std::free(plates);
}

FUZZ_EXPORT(RZCGIConfigLicencePlateDatabaseLPAdd) {
    const RequestsChecked checked;
    const int32_t index = static_cast<int8_t>(args.Byte()) % 10;
    PlateTexts texts(args);
    const int rc = RZCGIConfigLicencePlateDatabaseLPAdd(handle, index, args.Flag() ? nullptr : texts.plates.get(),
                                                        texts.count);
    // A count of 0 or -1 must send nothing whatever the result is; for a count of 1 to 3 that is
    // demanded only together with -4.
    if (rc == -4 || texts.count < 1) FUZZ_CHECK(NothingSent());
}

FUZZ_EXPORT(RZCGIConfigLicencePlateDatabaseLPDelete) {
    const RequestsChecked checked;
    const int32_t index = static_cast<int8_t>(args.Byte()) % 10;
    PlateTexts texts(args);
    const int rc = RZCGIConfigLicencePlateDatabaseLPDelete(handle, index, args.Flag() ? nullptr : texts.plates.get(),
                                                           texts.count);
    if (rc == -4 || texts.count < 1) FUZZ_CHECK(NothingSent());
}

// ---- Plate messages and pictures (XML) -----------------------------------------

FUZZ_EXPORT(RZCGIGetPlateInfo) {
    const RequestsChecked checked;
    PlateQuery query{};
    query.maxcnt = args.I32();
    // A string of 0 to 7 ones. Because this member is a std::string, the query cannot be compared
    // as raw bytes after the call, which is why the check below goes field by field.
    query.chnmsk = std::string(args.Byte() % 8, '1');
    FillText(args, query.st);
    FillText(args, query.ed);
    FillText(args, query.id);
    FillText(args, query.library);
    FillText(args, query.event);
    const PlateQuery before = query;
    // Ranges from 0 to 25500 ms in steps of 100, so a zero timeout is tried as well.
    const uint32_t timeoutMs = args.Byte() * 100u;
    fuzzing::Record<PlateMsgList> list;
    RZCGIGetPlateInfo(handle, &query, list.get(), timeoutMs);
    FUZZ_CHECK(query.maxcnt == before.maxcnt && query.chnmsk == before.chnmsk &&
               std::memcmp(query.st, before.st, sizeof query.st) == 0 &&
               std::memcmp(query.ed, before.ed, sizeof query.ed) == 0 &&
               std::memcmp(query.id, before.id, sizeof query.id) == 0 &&
               std::memcmp(query.library, before.library, sizeof query.library) == 0 &&
               std::memcmp(query.event, before.event, sizeof query.event) == 0);
    // Emptied first, whatever happens next.
    FUZZ_CHECK(list->count >= 0 && list->count <= RZCGI_PLATE_MSGS);
    list.CheckTexts();
}

FUZZ_EXPORT(RZCGIGetPlatePic) {
    const RequestsChecked checked;
    // A list of 0 to 3 messages as a search left it.
    fuzzing::Record<PlateMsgList> list;
    // Ranges from -1 to 3. The three messages below are filled whatever the count is, so the count
    // alone decides how many of them the call may use.
    list->count = static_cast<int32_t>(args.Byte() % 5) - 1;
    FillText(args, list->hd);
    for (int32_t k = 0; k < 3; ++k) {
        FillText(args, list->msgs[k].big);
        FillText(args, list->msgs[k].body);
        FillText(args, list->msgs[k].plate);
    }
    fuzzing::Record<PlatePicRequest> request;
    // Counts of -1 to 4 and starts of -1 to 3 cover selections that are empty, that fit and that
    // run past the list.
    request->count = static_cast<int32_t>(args.Byte() % 6) - 1;
    request->start = static_cast<int32_t>(args.Byte() % 5) - 1;
    const auto before = CopyOf(*request);
    const auto listBefore = CopyOf(*list);

    const int rc = RZCGIGetPlatePic(handle, list.get(), request.get());
    FUZZ_CHECK(Same(*list, *listBefore));
    FUZZ_CHECK(request->count == before->count && request->start == before->start);
    // The sum is taken in 64 bits so that it cannot overflow. With 3 messages, start 1 and count 2
    // fit (3 <= 3) and select slots 1 and 2; start 2 and count 2 do not (4 > 3).
    const bool selected = before->count >= 1 && before->start >= 0 && list->count >= 0 &&
                          static_cast<int64_t>(before->start) + before->count <= list->count;
    // A count below 1 is judged first and succeeds without a request, even when start is negative;
    // only a positive count can make the selection a refusal.
    if (before->count < 1) FUZZ_CHECK(rc == 0 && NothingSent());
    if (before->count >= 1 && !selected) FUZZ_CHECK(rc == -4 && NothingSent());
    // Slots outside the selection keep the caller's bytes; those inside are
    // null or the caller's to free.
    for (int32_t k = 0; k < RZCGI_PLATE_MSGS; ++k) {
        const bool mine = selected && k >= before->start && k < before->start + before->count;
        // Tables of the three pointer arrays, before and after the call, so that one loop applies
        // the same ownership rule to each kind of picture.
        char** slots[] = {request->big, request->body, request->plate};
        char* const* old[] = {before->big, before->body, before->plate};
        for (int kind = 0; kind < 3; ++kind) {
            // Freed whatever rc is, so a failed call must also have replaced the pattern in its
            // selected slots with null or a malloc'd block.
            if (mine)
                std::free(slots[kind][k]);
            else
                FUZZ_CHECK(slots[kind][k] == old[kind][k]);
        }
    }
}

// ---- Plate library (JSON) -------------------------------------------------------

FUZZ_EXPORT(RZCGIOptPlateLib) {
    const RequestsChecked checked;
    fuzzing::Record<PlateLibItem> item;
    item->operation = args.Byte() % 5;
    item->dbId = args.I32();
    FillTexts(args, *item);
    const auto itemBefore = CopyOf(*item);
    fuzzing::Record<PlateLibList> list;
    const auto before = CopyOf(*list);
    const bool noList = args.Flag();

    const int rc = RZCGIOptPlateLib(handle, item.get(), noList ? nullptr : list.get());
    FUZZ_CHECK(Same(*item, *itemBefore));
    if (rc == -4) FUZZ_CHECK(NothingSent());
    // Three cases require an untouched list: another operation, no list passed, or num still at
    // its starting value, which is read as no count stored.
    if (item->operation != RZCGI_PLATE_LIB_QUERY || noList || list->num == before->num) {
        FUZZ_CHECK(Same(*list, *before));
        return;
    }
    // A query: the count within the list, each entry's dbId, enable and name
    // at most, the entries past the count untouched.
    FUZZ_CHECK(list->num >= 0 && list->num <= RZCGI_PLATE_LIBS);
    for (int32_t i = 0; i < RZCGI_PLATE_LIBS; ++i) {
        const PlateLibItem& e = list->entries[i];
        // The operation member of an entry is never the export's to write, not even in the entries
        // that it counts.
        FUZZ_CHECK(e.operation == before->entries[i].operation);
        if (i >= list->num) FUZZ_CHECK(Same(e, before->entries[i]));
    }
    list.CheckTexts();
}

FUZZ_EXPORT(RZCGIGetPlate) {
    const RequestsChecked checked;
    fuzzing::Record<PlateFilter> filter;
    filter->dbid = args.I32();
    FillText(args, filter->lp);
    const auto filterBefore = CopyOf(*filter);
    fuzzing::Record<Array<PlateRecord, RZCGI_PLATE_RECORDS>> records;
    const auto before = CopyOf(*records);

    const int rc = RZCGIGetPlate(handle, filter.get(), records->at, args.U32());
    FUZZ_CHECK(Same(*filter, *filterBefore));
    // The number of records comes back in channelid of the first record. It starts as the pattern,
    // so a value above the capacity is read as no count stored.
    const uint32_t n = records->at[0].channelid;
    if (n > RZCGI_PLATE_RECORDS) {
        // No count stored: nothing written.
        FUZZ_CHECK(rc != 0 && Same(*records, *before));
        return;
    }
    // Only the records counted are written, and channelid of the first only.
    for (uint32_t i = 0; i < RZCGI_PLATE_RECORDS; ++i) {
        const PlateRecord& r = records->at[i];
        const PlateRecord& old = before->at[i];
        if (i > 0) FUZZ_CHECK(r.channelid == old.channelid);
        // The comparison starts at id because channelid is judged on its own. With n == 0 the
        // first record may therefore have a new channelid, but nothing from id onwards may differ.
        if (i >= n) FUZZ_CHECK(SameBytes(&r, &old, offsetof(PlateRecord, id), sizeof r - offsetof(PlateRecord, id)));
    }
    records.CheckTexts();
}

FUZZ_EXPORT(RZCGIAddPlate) {
    const RequestsChecked checked;
    fuzzing::Record<PlateAddRequest> request;
    request->dbid = args.I32();
    request->num = static_cast<int32_t>(args.Byte() % 8) - 1;
    // Byte 7 gives 7 % 8 - 1 = 6, which is turned into one more than a batch holds; the other
    // values run from -1 to 5, so at most the five records filled below are counted.
    if (request->num == 6) request->num = RZCGI_PLATE_BATCH + 1;
    for (int32_t i = 0; i < 5; ++i) {
        PlateRecord& r = request->records[i];
        r.channelid = args.U32();
        r.seq = static_cast<int8_t>(args.Byte());
        FillTexts(args, r);
    }
    fuzzing::Record<PlateAddResult> result;
    // Ranges from -1 to RZCGI_PLATE_BATCH + 1, one step outside the valid counts at either end.
    result->count = static_cast<int32_t>(args.Byte() % (RZCGI_PLATE_BATCH + 3)) - 1;
    const auto requestBefore = CopyOf(*request);
    const auto before = CopyOf(*result);

    const int rc = RZCGIAddPlate(handle, request.get(), result.get(), args.U32());
    FUZZ_CHECK(Same(*request, *requestBefore));
    if (rc == -4) FUZZ_CHECK(NothingSent());
    // Two plates under one key number would go out as one.
    bool twice = false;
    // Each pair is compared once: with seq 4, 7, 4 the match is found at i = 2, j = 0. The bound
    // of 5 limits the search to the filled records when num is larger than the batch, and a num of
    // -1 compares nothing.
    for (int32_t i = 0; i < request->num && i < 5; ++i)
        for (int32_t j = 0; j < i; ++j) twice = twice || request->records[i].seq == request->records[j].seq;
    if (twice) FUZZ_CHECK(rc == -4);
    if (result->count == before->count) {
        FUZZ_CHECK(Same(*result, *before));
        return;
    }
    // Items appended after the caller's, within the array.
    FUZZ_CHECK(before->count >= 0 && result->count > before->count && result->count <= RZCGI_PLATE_BATCH);
    // If the count goes from 2 to 4, only items 2 and 3 may differ; the caller's two and the rest
    // of the array are compared byte for byte.
    for (int32_t i = 0; i < RZCGI_PLATE_BATCH; ++i)
        if (i < before->count || i >= result->count) FUZZ_CHECK(Same(result->items[i], before->items[i]));
    result.CheckTexts();
}

FUZZ_EXPORT(RZCGIDelPlate) {
    const RequestsChecked checked;
    fuzzing::Record<PlateDelRequest> request;
    request->dbid = args.U32();
    request->num = args.Byte() % 8;
    // Here 7 stands for the oversized batch, and 0 to 6 stay within the six items filled below.
    // num is unsigned in this request, so there is no negative case.
    if (request->num == 7) request->num = RZCGI_PLATE_BATCH + 1;
    request->channelid = args.U32();
    // Random bytes would seldom spell this word, so the flag sets it outright; the five bytes
    // include the terminating zero.
    if (args.Flag())
        std::memcpy(request->expireddel, "true", 5);
    else
        FillText(args, request->expireddel);
    for (int32_t i = 0; i < 6; ++i) {
        request->items[i].id = args.U32();
        // Only four numbers are possible, so repeats are common, and with num at 5 or more they
        // are certain.
        request->items[i].no = args.Byte() % 4;
        FillText(args, request->items[i].text);
    }
    const auto before = CopyOf(*request);
    const int rc = RZCGIDelPlate(handle, request.get(), args.U32());
    FUZZ_CHECK(Same(*request, *before));
    if (rc == -4) FUZZ_CHECK(NothingSent());
    // Two items under one key number would go out as one.
    bool twice = false;
    for (uint32_t i = 0; i < request->num && i < 6; ++i)
        for (uint32_t j = 0; j < i; ++j) twice = twice || request->items[i].no == request->items[j].no;
    // Repeated numbers are a refusal only when expireddel is not "true". The comparison is bounded
    // by the field's width because FillText need not have left a terminator there.
    if (twice && std::strncmp(request->expireddel, "true", sizeof request->expireddel) != 0) FUZZ_CHECK(rc == -4);
}

FUZZ_EXPORT(RZCGIUptPlate) {
    const RequestsChecked checked;
    fuzzing::Record<PlateEditRequest> request;
    request->id = args.I32();
    request->dbid = args.I32();
    request->channelid = args.I32();
    // Fills oldlp and the texts of the nested record; the numbers of that record keep the pattern.
    FillTexts(args, *request);
    const auto before = CopyOf(*request);
    RZCGIUptPlate(handle, request.get(), args.U32());
    // The result is not used, because the request has to stay the same on success and on failure
    // alike.
    FUZZ_CHECK(Same(*request, *before));
}

// ---- Plate comparison tasks (JSON) ---------------------------------------------

FUZZ_EXPORT(RZCGIOptMonitorTask) {
    const RequestsChecked checked;
    fuzzing::Record<MonitorTaskRequest> request;
    request->channel = args.U32();
    request->operation = args.Byte() % 3;
    request->taskid = args.I32();
    FillTexts(args, *request);
    const auto requestBefore = CopyOf(*request);
    fuzzing::Record<MonitorTaskList> list;
    // Half of the cases start with a num that is already in range, the others with the pattern.
    // After a failure the preset one reaches the last branch below, where the entries past it must
    // still be untouched.
    if (args.Flag()) list->num = args.Byte() % (RZCGI_MONITOR_TASKS + 1);
    const auto before = CopyOf(*list);
    const bool noList = args.Flag();

    const int rc = RZCGIOptMonitorTask(handle, request.get(), noList ? nullptr : list.get());
    FUZZ_CHECK(Same(*request, *requestBefore));
    if (rc == -4) FUZZ_CHECK(NothingSent());
    // Only operation 0 with a list may write to it; in the other cases the whole list has to match
    // its copy.
    if (request->operation != 0 || noList) {
        FUZZ_CHECK(Same(*list, *before));
    } else if (list->num > RZCGI_MONITOR_TASKS) {
        // No count stored: nothing written.
        FUZZ_CHECK(list->num == before->num && Same(*list, *before));
    } else {
        // The entries past the count keep the caller's bytes.
        for (uint32_t i = list->num; i < RZCGI_MONITOR_TASKS; ++i)
            FUZZ_CHECK(Same(list->entries[i], before->entries[i]));
    }
    list.CheckTexts();
}

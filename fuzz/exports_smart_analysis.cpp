// The other smart analyses under the fuzzer: face detection overlay and
// stream, preview snapshot (buffers handed over), smart search (a map of
// the day), heat map (setting, schedule, report with its picture), smart
// plan and exclusion, smart rejection and choice.
//
// Arguments: the credential byte, then a channel byte (Args::Channel) where
// the export takes one, then what else it takes and a writer's record bytes.

#include <cstdlib>
#include <cstring>

#include "RZCGI.h"
#include "support/blocks.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(FaceStreamConfig);
FUZZ_NO_TEXTS(FaceStreamState);
FUZZ_NO_TEXTS(FaceSnapshot);
FUZZ_NO_TEXTS(SmartSearchRequest);
FUZZ_NO_TEXTS(HeatmapConfig);
FUZZ_NO_TEXTS(HeatmapQuery);
FUZZ_NO_TEXTS(SmartPlanInfo);
FUZZ_NO_TEXTS(SmartExcludeInfo);
FUZZ_NO_TEXTS(SmartRejectInfo);
FUZZ_NO_TEXTS(SmartChoiceConfig);

FUZZ_TEXTS(FaceOverlayConfig, f(r.picNamePrefix), f(r.devNum), f(r.devInfo));

FUZZ_TEXTS(HeatmapReport, f(r.spacedata));

namespace {

using fuzzing::Args;
using fuzzing::IsFlag;
using fuzzing::Record;

// A reader of a channel's record: refused (-4, nothing sent, the record
// kept) for a negative channel, else check(record, rc).
template <class T, class Get, class Check>
void ReadChannel(Args& args, Get&& get, Check&& check) {
    const int channel = args.Channel();
    Record<T> record;
    const std::string before = record.Bytes();
    const int rc = get(channel, record.get());
    if (channel < 0) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(record.Holds(before));
        return;
    }
    record.CheckTexts();
    check(*record, rc);
}

// A time of the fuzzer's choosing: mostly a real one, sometimes any numbers.
CGITime Time(Args& args) {
    CGITime t{};
    if (args.Flag()) {
        t.year = args.I32(), t.month = args.I32(), t.day = args.I32();
        t.hour = args.I32(), t.minute = args.I32(), t.second = args.I32();
    } else {
        t.year = 2000 + args.Byte() % 40, t.month = 1 + args.Byte() % 12, t.day = 1 + args.Byte() % 28;
        t.hour = args.Byte() % 25, t.minute = args.Byte() % 60, t.second = args.Byte() % 60;
    }
    return t;
}

}  // namespace

// ---- Face detection overlay and stream --------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetFaceDetectionOverlay) {
    ReadChannel<FaceOverlayConfig>(
        args, [&](int ch, FaceOverlayConfig* c) { return RZCGIConfigGetFaceDetectionOverlay(handle, ch, c); },
        [](FaceOverlayConfig& c, int) {
            for (uint8_t flag : {c.VideoOSDEnable, c.SnapOSDEnable, c.FTPEnable, c.countOsdEnable,
                                 c.detCountOsdEnable, c.cmpCountOsdEnablePresent, c.cmpCountOsdEnable})
                FUZZ_CHECK(IsFlag(flag));
            FUZZ_CHECK(c.zeroFlag == 0);  // never read
        });
}
FUZZ_EXPORT(RZCGIConfigSetFaceDetectionOverlay) {
    fuzzing::RunChannelWriter<FaceOverlayConfig>(
        args, [&](int ch, FaceOverlayConfig* c) { return RZCGIConfigSetFaceDetectionOverlay(handle, ch, c); });
}

FUZZ_EXPORT(RZCGIConfigGetFaceDetectionStream) {
    Record<FaceStreamConfig> config;
    const std::string before = config.Bytes();
    RZCGIConfigGetFaceDetectionStream(handle, config.get());
    // Cleared once the device answered; kept when the exchange failed.
    const std::vector<fuzzing::SentRequest>& sent = fuzzing::Sent();
    const bool answered = !sent.empty() && sent.back().status == 200;
    if (!answered) FUZZ_CHECK(config.Holds(before));
}
FUZZ_EXPORT(RZCGIConfigGetFaceDetectionStreamState) {
    Record<FaceStreamState> state;
    const FaceStreamState before = *state;
    RZCGIConfigGetFaceDetectionStreamState(handle, state.get());
    // Channels are added to the masks, never taken away.
    for (uint64_t FaceStreamState::*mask :
         {&FaceStreamState::avok, &FaceStreamState::avFail, &FaceStreamState::imgok, &FaceStreamState::imgFail})
        FUZZ_CHECK(((*state).*mask & before.*mask) == before.*mask);
}
FUZZ_EXPORT(RZCGIConfigSetFaceDetectionStream) {
    fuzzing::RunWriter<FaceStreamConfig>(
        args, [&](FaceStreamConfig* c) { return RZCGIConfigSetFaceDetectionStream(handle, c); });
}

// ---- Preview snapshot --------------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigPreviewSnapshot) {
    // Any channel goes out (channel + 1).
    const int channel = args.Flag() ? args.I32() : args.Channel();
    Record<FaceSnapshot> snapshot;
    const int rc = RZCGIConfigPreviewSnapshot(handle, channel, snapshot.get());
    FUZZ_CHECK(snapshot->sex <= 2);
    if (rc != 0) {
        // Nothing handed over on a failure.
        FUZZ_CHECK(!snapshot->face && snapshot->faceLength == 0 && !snapshot->fea);
        return;
    }
    if (!snapshot->face) FUZZ_CHECK(snapshot->faceLength == 0);
    // The caller's: read them to their end, then release them with free().
    volatile unsigned char sum = 0;
    for (uint32_t i = 0; i < snapshot->faceLength; ++i) sum = sum + snapshot->face[i];
    if (snapshot->fea) sum = sum + static_cast<unsigned char>(std::strlen(snapshot->fea));
    std::free(snapshot->face);
    std::free(snapshot->fea);
}

// ---- Smart search ---------------------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigSmartSearch) {
    const int channel = args.Channel();
    Record<SmartSearchRequest> request;
    request->type = args.Byte() % 5;
    request->start = Time(args);
    request->end = Time(args);
    // The shape, in a block of exactly its type's size (or none).
    const size_t shapes[] = {0, sizeof(SmartSearchGrid), 2 * sizeof(SmartSearchPoint), 4 * sizeof(SmartSearchPoint),
                             sizeof(SmartSearchPoint)};
    const size_t shapeSize = args.Flag() ? 0 : shapes[request->type];
    void* shape = shapeSize ? std::malloc(shapeSize) : nullptr;
    if (shape) args.Bytes(shape, shapeSize);
    request->shape = shape;
    const std::string asked = request.Bytes();
    unsigned char* map = static_cast<unsigned char*>(std::malloc(RZCGI_SMART_SEARCH_MAP_SIZE));
    FUZZ_CHECK(map);
    std::memset(map, fuzzing::kPattern, RZCGI_SMART_SEARCH_MAP_SIZE);

    const int rc = RZCGIConfigSmartSearch(handle, channel, request.get(), map);
    FUZZ_CHECK(request.Holds(asked));
    fuzzing::CheckRequests();
    if (channel < 0) {
        fuzzing::CheckRefused(rc);
        for (size_t s = 0; s < RZCGI_SMART_SEARCH_MAP_SIZE; ++s) FUZZ_CHECK(map[s] == fuzzing::kPattern);
    } else {
        // One byte a second, 0 or 1; all zero on every failure.
        for (size_t s = 0; s < RZCGI_SMART_SEARCH_MAP_SIZE; ++s) FUZZ_CHECK(rc == 0 ? map[s] <= 1 : map[s] == 0);
    }
    std::free(map);
    std::free(shape);
}

// ---- Heat map -----------------------------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetHeatmap) {
    ReadChannel<HeatmapConfig>(args, [&](int ch, HeatmapConfig* c) { return RZCGIConfigGetHeatmap(handle, ch, c); },
                               [](HeatmapConfig& c, int) {
                                   FUZZ_CHECK(IsFlag(c.enabled) && IsFlag(c.objectracking));
                                   fuzzing::CheckSchedule(c.schedule);
                               });
}
FUZZ_EXPORT(RZCGIConfigSetHeatmap) {
    // The schedule goes as it is, unchecked.
    fuzzing::RunChannelWriter<HeatmapConfig>(
        args, [&](int ch, HeatmapConfig* c) { return RZCGIConfigSetHeatmap(handle, ch, c); });
}

FUZZ_EXPORT(RZCGIConfigHeatmapSearch) {
    const int channel = args.Channel();
    const bool releaseWithFree = args.Flag();
    Record<HeatmapQuery> query;
    query->reporttype = args.I32();
    query->type = args.I32();
    query->start = Time(args);
    query->end = Time(args);
    const std::string asked = query.Bytes();
    Record<HeatmapReport> report;
    const std::string before = report.Bytes();
    const int rc = RZCGIConfigHeatmapSearch(handle, channel, query.get(), report.get());
    FUZZ_CHECK(query.Holds(asked));
    if (channel < 0) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(report.Holds(before));
        return;
    }
    report.CheckTexts();
    const HeatmapReport& r = *report;
    FUZZ_CHECK(r.timeCount >= 0 && r.timeCount <= RZCGI_HEATMAP_TIMES);
    FUZZ_CHECK(r.colourCount >= 0 && r.colourCount <= RZCGI_HEATMAP_COLOURS);
    for (int i = r.timeCount; i < RZCGI_HEATMAP_TIMES; ++i) FUZZ_CHECK(r.timedata[i] == 0);
    for (int i = r.colourCount; i < RZCGI_HEATMAP_COLOURS; ++i) FUZZ_CHECK(r.colours[i] == 0);
    if (rc != 0) FUZZ_CHECK(!r.image);
    if (!r.image) FUZZ_CHECK(r.imageLength == 0);
    volatile unsigned char sum = 0;
    for (uint32_t i = 0; i < r.imageLength; ++i) sum = sum + r.image[i];
    if (releaseWithFree) {
        std::free(r.image);
    } else {
        FUZZ_CHECK(RZCGIConfigHeatmapSearchFree(handle, r.image) == 0);
    }
}

// ---- Smart plan and exclusion -----------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetSmartPlan) {
    ReadChannel<SmartPlanInfo>(args, [&](int ch, SmartPlanInfo* i) { return RZCGIConfigGetSmartPlan(handle, ch, i); },
                               [](SmartPlanInfo& info, int) {
                                   for (const SmartPlanEntry& e : info.entries)
                                       FUZZ_CHECK(IsFlag(e.support) && IsFlag(e.enable));
                               });
}
FUZZ_EXPORT(RZCGIConfigGetSmartExclude) {
    ReadChannel<SmartExcludeInfo>(
        args, [&](int ch, SmartExcludeInfo* i) { return RZCGIConfigGetSmartExclude(handle, ch, i); },
        [](SmartExcludeInfo& info, int) {
            for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {
                const SmartExcludeEntry& e = info.entries[i];
                FUZZ_CHECK(e.group >= RZCGI_SMART_GROUP_NONE && e.group <= RZCGI_SMART_GROUP_ORDINARY);
                FUZZ_CHECK(e.function == RZCGI_SMART_FN_NONE || e.function == RZCGI_SMART_FN_CROSSCNT ||
                           e.function == RZCGI_SMART_FN_CROWD);
                if (i >= RZCGI_SMART_EXCLUDE_FUNCTIONS)
                    FUZZ_CHECK(e.group == 0 && e.function == RZCGI_SMART_FN_NONE && e.reboot == 0);
            }
        });
}
FUZZ_EXPORT(RZCGIConfigSetSmartExclude) {
    const int channel = args.Channel();
    const int index = static_cast<int>(args.Byte() % 24) - 1;
    const uint8_t enable = args.Byte();
    const int rc = RZCGIConfigSetSmartExclude(handle, channel, index, enable);
    fuzzing::CheckRequests();
    if (channel < 0 || index < 0 || index >= RZCGI_SMART_FUNCTIONS) fuzzing::CheckRefused(rc);
    if (channel >= 0 && index >= RZCGI_SMART_EXCLUDE_FUNCTIONS && index < RZCGI_SMART_FUNCTIONS)
        FUZZ_CHECK(rc == RZCGI_ERR_SMART_THERMAL && fuzzing::Sent().empty());
}

// ---- Smart rejection and choice -----------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetSmartReject) {
    ReadChannel<SmartRejectInfo>(
        args, [&](int ch, SmartRejectInfo* i) { return RZCGIConfigGetSmartReject(handle, ch, i); },
        [](SmartRejectInfo& info, int) {
            FUZZ_CHECK((info.flags & ~(RZCGI_REJECT_FACE_PEDS_VEHICLE | RZCGI_REJECT_SMART_MUTEX |
                                       RZCGI_REJECT_SMART_REJECT3)) == 0);
        });
}
FUZZ_EXPORT(RZCGIConfigGetAllSmartReject) {
    // The caller's array, of a capacity of the fuzzer's choosing (0 is refused).
    const int capacity = static_cast<int>(args.Byte() % 12);
    fuzzing::RecordArray<SmartRejectInfo> array(static_cast<size_t>(capacity));
    int count = capacity;
    const int rc = RZCGIConfigGetAllSmartReject(handle, array.get(), &count);
    if (capacity < 1) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(count == capacity);
        return;
    }
    if (rc != 0) {
        FUZZ_CHECK(count == capacity);  // left as it was
    } else {
        FUZZ_CHECK(count >= 0 && count <= capacity);
    }
    for (int i = 0; i < capacity; ++i) {
        const SmartRejectInfo& entry = array[static_cast<size_t>(i)];
        FUZZ_CHECK((entry.flags & ~0x7u) == 0);
        if (rc == 0 && i >= count) FUZZ_CHECK(fuzzing::AllZero(entry));
    }
}
FUZZ_EXPORT(RZCGIConfigGetSmartChoice) {
    ReadChannel<SmartChoiceConfig>(
        args, [&](int ch, SmartChoiceConfig* c) { return RZCGIConfigGetSmartChoice(handle, ch, c); },
        [](SmartChoiceConfig& c, int) { FUZZ_CHECK((c.supported & 1u) == 0); });  // functions 1 to 31
}
FUZZ_EXPORT(RZCGIConfigSetSmartChoice) {
    fuzzing::RunChannelWriter<SmartChoiceConfig>(
        args, [&](int ch, SmartChoiceConfig* c) { return RZCGIConfigSetSmartChoice(handle, ch, c); });
}

// Face pictures, face databases and face comparison tasks under the fuzzer:
// the picture queries and changes (XML, one JSON command), the database
// list and changes (XML), and the task operations (JSON).
//
// Caller records come from the argument bytes; after each call the records
// the export must not change are compared with a copy, the records it
// fills are checked for terminated texts, and every picture handed over is
// freed as the header says.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rzcgi/library/face_databases.h"
#include "rzcgi/library/face_picture_change.h"
#include "rzcgi/library/face_picture_query.h"
#include "rzcgi/library/face_task.h"
#include "support/exports.h"

FUZZ_TEXTS(FacePicInfo, f(r.birth), f(r.name), f(r.sex), f(r.cert), f(r.nation), f(r.prov), f(r.city), f(r.certid),
           f(r.info));
FUZZ_NO_TEXTS(FacePicQuery);
FUZZ_NO_TEXTS(FacePicPage);
FUZZ_NO_TEXTS(FaceDbInfo);
FUZZ_NO_TEXTS(FaceTask);
FUZZ_NO_TEXTS(FaceTaskList);

namespace {

using fuzzing::Args;
using fuzzing::FillText;
using fuzzing::NothingSent;
using fuzzing::RequestsChecked;

// A caller's string: up to 15 bytes (not necessarily UTF-8).
std::string Text(Args& args) {
    // Byte 35 gives 35 % 16 = 3 characters. They may include zero bytes, so size() can be larger
    // than what strlen would report for the same text.
    std::string text(args.Byte() % 16, '\0');
    for (char& c : text) c = static_cast<char>(args.Byte());
    return text;
}

// 0 to 3 numbers.
std::vector<int32_t> Ids(Args& args) {
    // Byte 4 gives 4 % 4 = 0 numbers, the empty list that several exports must refuse. Negative
    // and repeated numbers are passed on as they come.
    std::vector<int32_t> ids(args.Byte() % 4);
    for (int32_t& id : ids) id = args.I32();
    return ids;
}

// A picture record to send: person texts and 0 to 7 picture bytes (or a null
// picture with a length, which cannot be encoded).
struct PictureToSend {
    fuzzing::Record<FacePicInfo> info;
    explicit PictureToSend(Args& args) {
        info->picid = args.I32();
        info->mod = args.I32();
        info->type = args.I32();
        fuzzing::Texts<FacePicInfo>::Each(*info, [&](auto& field) { FillText(args, field); });
        // The top bit picks the kind of picture: 0x85 gives a null picture with length 5 and 0x80
        // a null one with length 0, while 0x0D gives 13 % 8 = 5 real bytes.
        const uint8_t length = args.Byte();
        if (length & 0x80) {
            info->picture = nullptr;
            info->length = length & 0x7f;
        } else {
            info->length = length % 8;
            // The extra byte avoids malloc(0), which may return null; an empty picture thus stays
            // distinct from the null one of the other branch.
            info->picture = static_cast<uint8_t*>(std::malloc(info->length + 1));
            for (uint32_t i = 0; i < info->length; ++i) info->picture[i] = args.Byte();
        }
    }
    // The null branch needs no case of its own, since free() accepts null.
    ~PictureToSend() { std::free(info->picture); }
};

// Sends a picture of the fuzzer's choosing to a database through send and
// checks the export left it as it was; with encodes false, a picture that
// cannot be encoded gives -1 with nothing sent.
void SendPicture(RZCGIHandle handle, Args& args, int (*send)(RZCGIHandle, int32_t, const FacePicInfo*),
                 bool encodes) {
    const RequestsChecked checked;
    const int32_t database = args.I32();
    PictureToSend sent(args);
    const FacePicInfo before = *sent.info;
    const int rc = send(handle, database, sent.info.get());
    FUZZ_CHECK(std::memcmp(sent.info.get(), &before, sizeof before) == 0);
    if (!encodes && sent.info->length != 0 && !sent.info->picture) FUZZ_CHECK(rc == -1 && NothingSent());
}

// Frees the pictures of a vector, as the caller must.
template <class Record>
void FreePictures(std::vector<Record>& records) {
    // Works for any record with a picture member, null ones included. The pointers are not reset,
    // so this has to be the last use of the vector's pictures.
    for (Record& r : records) std::free(r.picture);
}

// A database record to send.
void FillDatabase(Args& args, FaceDbInfo& info) {
    // Each field set here is also compared in SameDatabase; a new field has to be added to both,
    // or a change to it goes unnoticed.
    info.dbname = Text(args);
    info.dbid = args.I32();
    info.isdynamic = args.Flag();
    info.fullstrategy = args.I32();
    info.autoimportenable = args.Flag();
    info.picrange = args.I32();
    info.picnum = args.I32();
}

// Pass withId as false where the call may store a new dbid, as a successful RZCGIAddFaceList does;
// the other fields are compared either way.
bool SameDatabase(const FaceDbInfo& a, const FaceDbInfo& b, bool withId = true) {
    return a.dbname == b.dbname && (!withId || a.dbid == b.dbid) && a.isdynamic == b.isdynamic &&
           a.fullstrategy == b.fullstrategy && a.autoimportenable == b.autoimportenable && a.picrange == b.picrange &&
           a.picnum == b.picnum;
}

// A task to send: texts (not necessarily UTF-8), numbers, a few periods,
// PTZ actions and linked cameras.
FaceTask TaskFromArgs(Args& args) {
    FaceTask t;
    t.id = args.U32();
    t.name = Text(args);
    t.description = Text(args);
    t.alarmthreshold = args.I32();
    t.matchmode = args.I32();
    t.enable = args.Flag();
    t.facedbmask = args.U32();
    for (int i = args.Byte() % 4; i > 0; --i) {
        // The remainders keep both indexes inside the schedule for every byte value. Two rounds
        // may pick the same slot, and then the later one wins.
        FaceTaskSlot& slot = t.schedule[args.Byte() % RZCGI_FACE_TASK_DAYS][args.Byte() % RZCGI_FACE_TASK_PERIODS];
        // A braced list is evaluated from left to right, so the seven values are drawn in a fixed
        // order; ordinary function arguments would not promise that.
        slot = {args.Flag(), args.U32(), args.U32(), args.U32(), args.U32(), args.U32(), args.U32()};
    }
    FaceTaskHandler& h = t.eventhandler;
    h.interval = args.I32();
    h.alarmoutmask = args.U32();
    h.recordmask = args.U32();
    h.snapmask = args.U32();
    // One PTZ entry is set per task; the others keep the defaults of FaceTask.
    h.ptz[args.Byte() % RZCGI_FACE_TASK_PTZ] = {args.I32(), Text(args), args.I32()};
    for (int i = args.Byte() % 3; i > 0; --i) t.link_audio_light.push_back({args.U32(), Text(args), Text(args), args.U32(), args.U32()});
    return t;
}

// The link counts are compared in the first test, so the last loop can index both vectors with one
// bound. Nested records are compared by chosen fields: three for a schedule slot, the type for a
// PTZ action and the camera name for a link.
bool SameTask(const FaceTask& a, const FaceTask& b) {
    if (a.id != b.id || a.name != b.name || a.description != b.description || a.alarmthreshold != b.alarmthreshold ||
        a.matchmode != b.matchmode || a.enable != b.enable || a.facedbmask != b.facedbmask ||
        a.link_audio_light.size() != b.link_audio_light.size())
        return false;
    for (int d = 0; d < RZCGI_FACE_TASK_DAYS; ++d)
        for (int p = 0; p < RZCGI_FACE_TASK_PERIODS; ++p) {
            const FaceTaskSlot &x = a.schedule[d][p], &y = b.schedule[d][p];
            if (x.enabled != y.enabled || x.starthour != y.starthour || x.endsecond != y.endsecond) return false;
        }
    for (int i = 0; i < RZCGI_FACE_TASK_PTZ; ++i)
        if (a.eventhandler.ptz[i].type != b.eventhandler.ptz[i].type) return false;
    for (size_t i = 0; i < a.link_audio_light.size(); ++i)
        if (a.link_audio_light[i].camera_name != b.link_audio_light[i].camera_name) return false;
    return a.eventhandler.interval == b.eventhandler.interval && a.eventhandler.recordmask == b.eventhandler.recordmask;
}

}  // namespace

// ---- Picture queries -----------------------------------------------------------

FUZZ_EXPORT(RZCGIGetHandleForPictureQuery) {
    // Declared before the other locals and therefore destroyed after them, here and in the exports
    // below.
    const RequestsChecked checked;
    fuzzing::Record<FacePicQuery> query;
    query->dbid = args.I32();
    query->facename = Text(args);
    query->modestate = args.I32();
    query->certificateNum = Text(args);
    query->handleid = Text(args);
    query->count = args.I32();
    const FacePicQuery before = *query;
    // With a null query the call cannot reach the record, so the comparisons below must hold for
    // that case too.
    const int rc = RZCGIGetHandleForPictureQuery(handle, args.Flag() ? nullptr : query.get());
    // Only the handle and the count change, and only on success.
    FUZZ_CHECK(query->dbid == before.dbid && query->facename == before.facename &&
               query->modestate == before.modestate && query->certificateNum == before.certificateNum);
    if (rc != 0) FUZZ_CHECK(query->handleid == before.handleid && query->count == before.count);
}

FUZZ_EXPORT(RZCGIQueryPictureByHandle) {
    const RequestsChecked checked;
    FacePicPageRequest request;
    // The appended letter keeps this branch from giving an empty handle, so an empty one comes
    // only from the flag.
    request.handleid = args.Flag() ? std::string() : Text(args) + "h";
    request.offset = args.I32();
    request.limit = args.I32();
    request.withpic = args.Byte() % 3;
    fuzzing::Record<FacePicPage> page;
    page->totalnum = args.I32();
    // A page read before, whose pictures stay the caller's.
    const size_t kept = args.Byte() % 3;
    page->pictures.resize(kept);
    // The picid values 1000 and 1001 mark the caller's entries, so that a call which overwrites or
    // reorders them is noticed below.
    for (size_t i = 0; i < kept; ++i) page->pictures[i].picid = static_cast<int32_t>(1000 + i);
    const int32_t totalBefore = page->totalnum;

    const int rc = RZCGIQueryPictureByHandle(handle, &request, page.get());
    if (rc == -4) FUZZ_CHECK(NothingSent());
    if (rc != 0) {
        FUZZ_CHECK(page->pictures.size() == kept && page->totalnum == totalBefore);
    } else {
        // The size test has to come first: the subtraction is unsigned, and with 2 kept and 1 left
        // it would wrap to a huge number.
        FUZZ_CHECK(page->pictures.size() >= kept && page->pictures.size() - kept <= RZCGI_FACE_PICTURES);
    }
    for (size_t i = 0; i < page->pictures.size(); ++i) {
        FacePicInfo& p = page->pictures[i];
        if (i < kept) FUZZ_CHECK(p.picid == static_cast<int32_t>(1000 + i) && !p.picture);
        fuzzing::CheckTexts(p);
        // A length without a picture would lead the caller to read through null.
        FUZZ_CHECK(p.picture || p.length == 0);
    }
    // Covers the kept entries as well; their pictures are null, so freeing them does nothing.
    FreePictures(page->pictures);
}

FUZZ_EXPORT(RZCGIQureyPictureById) {
    const RequestsChecked checked;
    std::vector<int32_t> ids = Ids(args);
    // Noted before the call, because the contents of ids are unspecified once it has been moved
    // from.
    const bool empty = ids.empty();
    std::vector<FacePicData> out(args.Byte() % 3);
    const size_t before = out.size();
    const int rc = RZCGIQureyPictureById(handle, std::move(ids), &out);
    // The two kinds of failure differ. With 2 entries in out beforehand, an empty id list must
    // leave 2, while a failure with ids must leave 0.
    if (empty) FUZZ_CHECK(rc == -4 && NothingSent() && out.size() == before);
    if (!empty && rc != 0) FUZZ_CHECK(out.empty());
    if (!empty) FUZZ_CHECK(out.size() <= RZCGI_FACE_PICTURES);
    for (const FacePicData& d : out) FUZZ_CHECK(d.picture || d.length == 0);
    FreePictures(out);
}

// ---- Picture changes -----------------------------------------------------------

FUZZ_EXPORT(RZCGIAddFacePicture) { SendPicture(handle, args, RZCGIAddFacePicture, false); }
FUZZ_EXPORT(ModifyFacePictureInfo) { SendPicture(handle, args, ModifyFacePictureInfo, true); }
FUZZ_EXPORT(ModifyFacePicture) { SendPicture(handle, args, ModifyFacePicture, true); }

FUZZ_EXPORT(RZCGIDelFacePicture) {
    const RequestsChecked checked;
    std::vector<int32_t> ids = Ids(args);
    const bool empty = ids.empty();
    const int rc = RZCGIDelFacePicture(handle, std::move(ids));
    if (empty) FUZZ_CHECK(rc == -4 && NothingSent());
}

FUZZ_EXPORT(RZCGIManualModel) {
    const RequestsChecked checked;
    std::vector<int32_t> ids = Ids(args);
    const bool empty = ids.empty();
    const int rc = RZCGIManualModel(handle, std::move(ids));
    if (empty) FUZZ_CHECK(rc == -4 && NothingSent());
}

FUZZ_EXPORT(RZCGICopytToForPicture) {
    const RequestsChecked checked;
    std::string queryHandle = Text(args);
    const int32_t source = args.I32();
    std::vector<int32_t> targets = Ids(args);
    std::vector<int32_t> ids = Ids(args);
    // Either list being empty is enough for a refusal, while an empty query handle is not counted.
    // Both must be looked at before they are moved.
    const bool empty = targets.empty() || ids.empty();
    const int rc = RZCGICopytToForPicture(handle, std::move(queryHandle), source, std::move(targets), std::move(ids));
    if (empty) FUZZ_CHECK(rc == -4 && NothingSent());
}

// ---- Face databases ------------------------------------------------------------

FUZZ_EXPORT(RZCGIGetFaceList) {
    const RequestsChecked checked;
    // Starting with up to 2 filled entries makes it visible whether a failure really empties the
    // vector.
    std::vector<FaceDbInfo> out(args.Byte() % 3);
    for (FaceDbInfo& info : out) FillDatabase(args, info);
    const int rc = RZCGIGetFaceList(handle, &out);
    if (rc != 0) FUZZ_CHECK(out.empty());
    // The limit covers the whole vector, with no allowance for earlier entries, unlike the page
    // query above.
    FUZZ_CHECK(out.size() <= RZCGI_FACE_DBS);
}

FUZZ_EXPORT(RZCGIAddFaceList) {
    const RequestsChecked checked;
    fuzzing::Record<FaceDbInfo> info;
    FillDatabase(args, *info);
    const FaceDbInfo before = *info;
    const int rc = RZCGIAddFaceList(handle, info.get());
    // Only the number changes, and only on success.
    FUZZ_CHECK(SameDatabase(*info, before, rc == 0 ? false : true));
}

FUZZ_EXPORT(RZCGIModifyFaceList) {
    const RequestsChecked checked;
    fuzzing::Record<FaceDbInfo> info;
    FillDatabase(args, *info);
    const FaceDbInfo before = *info;
    RZCGIModifyFaceList(handle, info.get());
    // The result is not consulted: success or failure, the caller's record has to stay the same,
    // its number included.
    FUZZ_CHECK(SameDatabase(*info, before));
}

FUZZ_EXPORT(ModifyFaceList) {
    const RequestsChecked checked;
    fuzzing::Record<FaceDbInfo> info;
    FillDatabase(args, *info);
    const FaceDbInfo before = *info;
    ModifyFaceList(handle, info.get());
    FUZZ_CHECK(SameDatabase(*info, before));
}

FUZZ_EXPORT(RZCGIDelFaceList) {
    const RequestsChecked checked;
    std::vector<int32_t> ids = Ids(args);
    const bool empty = ids.empty();
    const int rc = RZCGIDelFaceList(handle, std::move(ids));
    if (empty) FUZZ_CHECK(rc == -4 && NothingSent());
}

// ---- Face comparison tasks -----------------------------------------------------

FUZZ_EXPORT(RZCGIGetFaceTask) {
    const RequestsChecked checked;
    const int32_t channel = args.Channel();
    fuzzing::Record<FaceTaskList> list;
    list->count = args.I32();
    // Tasks read before stay in front of the new ones.
    const size_t kept = args.Byte() % 3;
    list->tasks.resize(kept);
    // The names serve as tags, checked again after the call to show that the old tasks kept their
    // places.
    for (size_t i = 0; i < kept; ++i) list->tasks[i].name = "kept " + std::to_string(i);
    const int32_t countBefore = list->count;

    const int rc = RZCGIGetFaceTask(handle, channel, list.get());
    if (rc != 0) FUZZ_CHECK(list->count == countBefore && list->tasks.size() == kept);
    // As in the picture query, the size test guards the unsigned subtraction, and it also comes
    // before the loop that indexes the kept tasks.
    FUZZ_CHECK(list->tasks.size() >= kept && list->tasks.size() - kept <= RZCGI_FACE_TASKS);
    for (size_t i = 0; i < kept; ++i) FUZZ_CHECK(list->tasks[i].name == "kept " + std::to_string(i));
    for (const FaceTask& task : list->tasks) FUZZ_CHECK(task.link_audio_light.size() <= RZCGI_FACE_TASK_LINKS);
}

FUZZ_EXPORT(RZCGIAddFaceTask) {
    const RequestsChecked checked;
    const int32_t channel = args.Channel();
    FaceTask task = TaskFromArgs(args);
    FaceTask before = task;
    const int rc = RZCGIAddFaceTask(handle, channel, &task);
    // Only the number changes, and only on success.
    if (rc == 0) before.id = task.id;
    FUZZ_CHECK(SameTask(task, before));
}

FUZZ_EXPORT(RZCGIModifyFaceTask) {
    const RequestsChecked checked;
    const int32_t channel = args.Channel();
    const FaceTask task = TaskFromArgs(args);
    const FaceTask before = task;
    RZCGIModifyFaceTask(handle, channel, &task);
    FUZZ_CHECK(SameTask(task, before));
}

FUZZ_EXPORT(ModifyFaceTask) {
    const RequestsChecked checked;
    const int32_t channel = args.Channel();
    const FaceTask task = TaskFromArgs(args);
    const FaceTask before = task;
    ModifyFaceTask(handle, channel, &task);
    FUZZ_CHECK(SameTask(task, before));
}

FUZZ_EXPORT(RZCGIDeleteFaceTask) {
    const RequestsChecked checked;
    const int32_t channel = args.Channel();
    RZCGIDeleteFaceTask(handle, channel, Ids(args));
}

FUZZ_EXPORT(RZCGICopyToForTask) {
    const RequestsChecked checked;
    const int32_t channel = args.Channel();
    // Drawn in a statement of its own, because two Ids(args) calls in one argument list could run
    // in either order and swap the targets with the ids.
    std::vector<int32_t> targets = Ids(args);
    RZCGICopyToForTask(handle, channel, std::move(targets), Ids(args));
}

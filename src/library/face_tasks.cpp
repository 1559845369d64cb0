// Face comparison tasks: the task record's JSON object (one table of keys
// and value forms per record, read and written by the same two functions)
// and the five task operations.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "library/lists.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"

namespace {

using nlohmann::json;

// AddFaceTask: a reply without "content".
constexpr int kNoReplyContent = -8;

static_assert(std::is_nothrow_move_constructible<FaceTask>::value,
              "the caller's tasks move, never copy, when its list grows");

// ---- Values -----------------------------------------------------------------

// A number inside a text: base 10, leading blanks and a sign allowed,
// trailing characters ignored; 0 when there is none.
int32_t SignedText(const std::string& text) { return IRZCGIConfig::GetJsonInt(json(text), {}, 0); }

// The same for an unsigned field: every value up to 4294967295 (so a mask
// with bit 31 set reads back whole), a negative one as its 32-bit pattern;
// 0 beyond that range.
uint32_t UnsignedText(const std::string& text) {
    try {
        const long long number = std::stoll(text);
        if (number < INT32_MIN || number > static_cast<long long>(UINT32_MAX)) return 0;
        return static_cast<uint32_t>(number);
    } catch (...) {
        return 0;
    }
}

// The value forms of the four field types. A flag goes as the text "true"
// or "false"; an unsigned number as an unsigned JSON integer.
json ValueOf(int32_t number) { return number; }
json ValueOf(uint32_t number) { return number; }
json ValueOf(bool flag) { return flag ? "true" : "false"; }
json ValueOf(const std::string& text) { return text; }

// Reading back: a number from an integer, a boolean or a number in a text;
// a flag is true for the text "true", a JSON true or a non-zero integer
// (any other text is false); a text from a text, a number or a boolean.
// Anything else reads as zero or empty.
void ReadValue(const json& value, int32_t& number) { number = IRZCGIConfig::GetJsonInt(value, {}, 0); }
void ReadValue(const json& value, uint32_t& number) {
    if (value.is_string()) number = UnsignedText(value.get_ref<const std::string&>());
    else if (value.is_number_integer()) number = static_cast<uint32_t>(value.get<uint64_t>());
    else if (value.is_boolean()) number = value.get<bool>() ? 1 : 0;
    else number = 0;
}
void ReadValue(const json& value, bool& flag) {
    if (value.is_string()) flag = value.get_ref<const std::string&>() == "true";
    else if (value.is_boolean()) flag = value.get<bool>();
    else flag = value.is_number_integer() && value != 0;
}

// The flags a device reports as numbers (a period's "enabled", "record"):
// also true for a text holding a non-zero number.
void ReadNumericFlag(const json& value, bool& flag) {
    ReadValue(value, flag);
    if (!flag && value.is_string()) flag = SignedText(value.get_ref<const std::string&>()) != 0;
}
void ReadValue(const json& value, std::string& text) { text = IRZCGIConfig::GetJsonString(value, {}, ""); }

// A part of a time or range text.
void ReadPart(const std::string& part, int32_t& number) { number = SignedText(part); }
void ReadPart(const std::string& part, uint32_t& number) { number = UnsignedText(part); }

// The number of pieces SplitString makes of text: none of an empty text,
// and no empty last piece after a final delimiter ("3,4," is two pieces,
// "3,,4" three, ",4" two).
size_t PieceCount(const std::string& text, char delimiter) {
    if (text.empty()) return 0;
    const size_t delimiters = static_cast<size_t>(std::count(text.begin(), text.end(), delimiter));
    return text.back() == delimiter ? delimiters : delimiters + 1;
}

// Sets the members of fields from the pieces of value split at delimiter,
// only when value is a text of exactly as many pieces.
template <class Record, class... Members>
void ReadParts(const json& value, char delimiter, Record& record, Members... members) {
    if (!value.is_string()) return;
    const std::string& text = value.get_ref<const std::string&>();
    // Counted before it is split: a text of many pieces costs no list.
    if (PieceCount(text, delimiter) != sizeof...(members)) return;
    const std::vector<std::string> parts = IRZCGIConfig::SplitString(text, delimiter);
    if (parts.size() != sizeof...(members)) return;
    size_t i = 0;
    (ReadPart(parts[i++], record.*members), ...);
}

// The decimals of the members joined by delimiter ("8:0:0", "-1,60").
template <class Record, class... Members>
json JoinParts(char delimiter, const Record& record, Members... members) {
    std::string text;
    ((text += std::to_string(record.*members), text += delimiter), ...);
    text.pop_back();
    return text;
}

// ---- Tables of keys ---------------------------------------------------------

// One member of the object of a Record: its key, how the record's value is
// written there and read back from the reply's member (read is called only
// when the member is present), and whether a new task carries it.
template <class Record>
struct Field {
    const char* key;
    json (*write)(const Record& record);
    void (*read)(IRZJsonNode& value, Record& record);
    bool onAdd;
};

template <class T>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Record = C;
};
template <auto M>
using RecordOf = typename MemberOf<decltype(M)>::Record;

// A number, flag or text in the form of its type.
template <auto M>
Field<RecordOf<M>> Plain(const char* key, bool onAdd = false) {
    return {key, [](const RecordOf<M>& r) { return ValueOf(r.*M); },
            [](IRZJsonNode& v, RecordOf<M>& r) { ReadValue(v.GetScalar(), r.*M); }, onAdd};
}

// A flag written as "true"/"false" that reads a number in a text too.
template <auto M>
Field<RecordOf<M>> NumericFlag(const char* key) {
    return {key, [](const RecordOf<M>& r) { return ValueOf(r.*M); },
            [](IRZJsonNode& v, RecordOf<M>& r) { ReadNumericFlag(v.GetScalar(), r.*M); }, false};
}

// An unsigned mask as a text of its decimal.
template <auto M>
Field<RecordOf<M>> MaskText(const char* key) {
    return {key, [](const RecordOf<M>& r) { return json(std::to_string(r.*M)); },
            [](IRZJsonNode& v, RecordOf<M>& r) { ReadValue(v.GetScalar(), r.*M); }, false};
}

// A range "min,max".
template <auto Min, auto Max>
Field<RecordOf<Min>> Range(const char* key) {
    return {key, [](const RecordOf<Min>& r) { return JoinParts(',', r, Min, Max); },
            [](IRZJsonNode& v, RecordOf<Min>& r) { ReadParts(v.GetScalar(), ',', r, Min, Max); }, false};
}

// A time "H:M:S".
template <auto H, auto M, auto S>
Field<RecordOf<H>> Time(const char* key) {
    return {key, [](const RecordOf<H>& r) { return JoinParts(':', r, H, M, S); },
            [](IRZJsonNode& v, RecordOf<H>& r) { ReadParts(v.GetScalar(), ':', r, H, M, S); }, false};
}

// The object of record after table (only the members of a new task when
// onAddOnly), and record filled from the members of value that table names.
template <class Record, size_t N>
json WriteObject(const Field<Record> (&table)[N], const Record& record, bool onAddOnly = false) {
    json object = json::object();
    for (const Field<Record>& field : table)
        if (!onAddOnly || field.onAdd) object[field.key] = field.write(record);
    return object;
}

template <class Record, size_t N>
void ReadObject(const Field<Record> (&table)[N], IRZJsonNode& value, Record& record) {
    for (const Field<Record>& field : table) {
        IRZJsonNode member = value.GetChild(field.key);
        if (member.IsValid()) field.read(member, record);
    }
}

const Field<FaceTaskSlot> kSlotFields[] = {
    NumericFlag<&FaceTaskSlot::enabled>("enabled"),
    Time<&FaceTaskSlot::starthour, &FaceTaskSlot::startminute, &FaceTaskSlot::startsecond>("start"),
    Time<&FaceTaskSlot::endhour, &FaceTaskSlot::endminute, &FaceTaskSlot::endsecond>("end"),
};

const Field<FaceTaskPtz> kPtzFields[] = {
    Plain<&FaceTaskPtz::chan>("chan"),
    Plain<&FaceTaskPtz::type>("type"),
    Plain<&FaceTaskPtz::addr>("addr"),
};

const Field<LinkAudioLight> kLinkFields[] = {
    Plain<&LinkAudioLight::camera_id>("camera_id"),
    Plain<&LinkAudioLight::camera_name>("camera_name"),
    Plain<&LinkAudioLight::camera_ip>("camera_ip"),
    Plain<&LinkAudioLight::lightmask>("lightmask"),
    Plain<&LinkAudioLight::audiomask>("audiomask"),
};

const Field<FaceTaskHandler> kBuzzerFields[] = {
    Range<&FaceTaskHandler::buzzertimemin, &FaceTaskHandler::buzzertimemax>("rge"),
    Plain<&FaceTaskHandler::buzzertime>("value"),
};

// "ptzlist": {"ptz": [16 actions]}. Reading fills slot i from element i
// only when it has all three members; slots beyond 16 are dropped.
json WritePtzList(const FaceTaskHandler& handler) {
    json list = json::array();
    for (const FaceTaskPtz& ptz : handler.ptz) list.push_back(WriteObject(kPtzFields, ptz));
    json object = json::object();
    object["ptz"] = std::move(list);
    return object;
}

void ReadPtzList(IRZJsonNode& value, FaceTaskHandler& handler) {
    IRZJsonNode list = value.GetChild("ptz");
    if (!list.IsArray()) return;
    const size_t n = std::min<size_t>(static_cast<size_t>(list.GetNumber()), RZCGI_FACE_TASK_PTZ);
    for (size_t i = 0; i < n; ++i) {
        IRZJsonNode element = list.GetChild(i);
        if (element.GetChild("type").IsValid() && element.GetChild("chan").IsValid() &&
            element.GetChild("addr").IsValid())
            ReadObject(kPtzFields, element, handler.ptz[i]);
    }
}

const Field<FaceTaskHandler> kHandlerFields[] = {
    Plain<&FaceTaskHandler::interval>("interval"),
    Range<&FaceTaskHandler::intervalmin, &FaceTaskHandler::intervalmax>("IntervalRange"),
    Plain<&FaceTaskHandler::alarmout>("alarmout"),
    MaskText<&FaceTaskHandler::alarmoutmask>("alarmoutmask"),
    Plain<&FaceTaskHandler::alarmdelay>("alarmdelay"),
    Plain<&FaceTaskHandler::message>("message"),
    Plain<&FaceTaskHandler::email>("email"),
    Plain<&FaceTaskHandler::buzzer>("buzzer"),
    {"buzzertime", [](const FaceTaskHandler& h) { return WriteObject(kBuzzerFields, h); },
     [](IRZJsonNode& v, FaceTaskHandler& h) { ReadObject(kBuzzerFields, v, h); }, false},
    NumericFlag<&FaceTaskHandler::record>("record"),
    MaskText<&FaceTaskHandler::recordmask>("recordmask"),
    Plain<&FaceTaskHandler::recorddelay>("recorddelay"),
    Range<&FaceTaskHandler::recorddelaymin, &FaceTaskHandler::recorddelaymax>("recorddelayrange"),
    Plain<&FaceTaskHandler::ptzact>("ptzact"),
    {"ptzlist", &WritePtzList, &ReadPtzList, false},
    Plain<&FaceTaskHandler::tour>("tour"),
    MaskText<&FaceTaskHandler::tourmask>("tourmask"),
    Plain<&FaceTaskHandler::snap>("snap"),
    MaskText<&FaceTaskHandler::snapmask>("snapmask"),
    Plain<&FaceTaskHandler::snaptime>("snaptime"),
    Range<&FaceTaskHandler::snaptimemin, &FaceTaskHandler::snaptimemax>("snaptimerange"),
};

// "schedule": {day name: {"time1" ... "time6": period}} for all 42 periods.
std::string PeriodKey(int period) { return "time" + std::to_string(period + 1); }

json WriteSchedule(const FaceTask& task) {
    json schedule = json::object();
    for (int day = 0; day < RZCGI_FACE_TASK_DAYS; ++day) {
        json& periods = schedule[IRZCGIConfig::GetWeekdayName(day)] = json::object();
        for (int period = 0; period < RZCGI_FACE_TASK_PERIODS; ++period)
            periods[PeriodKey(period)] = WriteObject(kSlotFields, task.schedule[day][period]);
    }
    return schedule;
}

void ReadSchedule(IRZJsonNode& value, FaceTask& task) {
    for (int day = 0; day < RZCGI_FACE_TASK_DAYS; ++day) {
        IRZJsonNode periods = value.GetChild(IRZCGIConfig::GetWeekdayName(day).c_str());
        if (!periods.IsValid()) continue;
        for (int period = 0; period < RZCGI_FACE_TASK_PERIODS; ++period) {
            IRZJsonNode slot = periods.GetChild(PeriodKey(period).c_str());
            if (slot.IsValid()) ReadObject(kSlotFields, slot, task.schedule[day][period]);
        }
    }
}

// "link_audio_light": one object per camera ([] for none). Every element of
// an array gives one camera, in order; so does every member of an object,
// in the order of their keys.
json WriteLinks(const FaceTask& task) {
    json links = json::array();
    for (const LinkAudioLight& link : task.link_audio_light) links.push_back(WriteObject(kLinkFields, link));
    return links;
}

// The positions of the members of object with the RZCGI_FACE_TASK_LINKS
// first keys in byte order, in that order.
std::vector<size_t> FirstKeys(IRZJsonNode& object) {
    std::vector<std::pair<std::string, size_t>> first;  // a heap: the largest kept key on top
    const size_t n = static_cast<size_t>(object.GetNumber());
    CRZString key;
    for (size_t i = 0; i < n && object.GetKey(i, key); ++i) {
        if (first.size() == RZCGI_FACE_TASK_LINKS) {
            if (!(key.str() < first.front().first)) continue;
            std::pop_heap(first.begin(), first.end());
            first.pop_back();
        }
        first.emplace_back(key.str(), i);
        std::push_heap(first.begin(), first.end());
    }
    std::sort_heap(first.begin(), first.end());
    std::vector<size_t> positions;
    for (const auto& entry : first) positions.push_back(entry.second);
    return positions;
}

void ReadLinks(IRZJsonNode& value, FaceTask& task) {
    std::vector<size_t> positions;
    if (value.IsObject()) {
        positions = FirstKeys(value);
    } else if (value.IsArray()) {
        positions.resize(std::min<size_t>(static_cast<size_t>(value.GetNumber()), RZCGI_FACE_TASK_LINKS));
        for (size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    }
    task.link_audio_light.reserve(positions.size());
    for (size_t position : positions) {
        IRZJsonNode element = value.GetChild(position);
        LinkAudioLight link;
        ReadObject(kLinkFields, element, link);
        task.link_audio_light.push_back(std::move(link));
    }
}

const Field<FaceTask> kTaskFields[] = {
    Plain<&FaceTask::id>("id"),
    Plain<&FaceTask::name>("name", true),
    Plain<&FaceTask::alarmthreshold>("alarmthreshold", true),
    Plain<&FaceTask::matchmode>("matchmode", true),
    Plain<&FaceTask::description>("description", true),
    Plain<&FaceTask::enable>("enable", true),
    Plain<&FaceTask::facedbmask>("facedbmask", true),
    {"schedule", &WriteSchedule, &ReadSchedule, false},
    {"eventhandler", [](const FaceTask& t) { return WriteObject(kHandlerFields, t.eventhandler); },
     [](IRZJsonNode& v, FaceTask& t) { ReadObject(kHandlerFields, v, t.eventhandler); }, false},
    {"link_audio_light", &WriteLinks, &ReadLinks, false},
};

// ---- Requests ---------------------------------------------------------------

// The content fragment "content": + the compact dump of what build returns
// (keys in byte order); false when building or serialising fails (a text
// that is not UTF-8, no memory).
template <class Build>
bool BuildContent(Build&& build, CRZString& fragment) {
    try {
        fragment = "\"content\":" + build().dump(-1, ' ', false, json::error_handler_t::strict);
        return true;
    } catch (...) {
        return false;
    }
}

// Sends command with the content build returns and reads nothing of the
// reply beyond its "error". -1, with nothing sent, when the content cannot
// be built; else the result of the JSON exchange.
template <class Build>
int SendContent(IRZCGIConfig& session, const char* command, Build&& build) {
    CRZString fragment, reply;
    if (!BuildContent(std::forward<Build>(build), fragment)) return RZCGI_ERR_FAILED;
    return session.CommandJson(command, fragment, reply);
}

// Appends the tasks of a reply's "tasks" array to tasks, read in place (at
// most RZCGI_FACE_TASKS). The vector changes whole or not at all: when
// reading fails part way, the tasks appended so far are taken off again.
void AppendTasks(IRZJsonNode& array, std::vector<FaceTask>& tasks) {
    if (!array.IsArray()) return;
    const size_t n = std::min<size_t>(static_cast<size_t>(array.GetNumber()), RZCGI_FACE_TASKS);
    const size_t before = tasks.size();
    lists::ReserveMore(tasks, n);  // the caller's tasks move, they are never copied
    try {
        for (size_t i = 0; i < n; ++i) {
            tasks.emplace_back();
            IRZJsonNode element = array.GetChild(i);
            ReadObject(kTaskFields, element, tasks.back());
        }
    } catch (...) {
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(before), tasks.end());
        throw;
    }
}

}  // namespace

int IRZCGIConfig::GetFaceTask(int32_t channel, FaceTaskList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("\"content\":{\"channel\": %d}", channel);
    IRZJsonNode doc;
    int rc = QueryJson("get.facetask.query", content, doc);
    if (rc != 0) return rc;

    IRZJsonNode tasklist = doc.GetChild("content").GetChild("tasklist");
    IRZJsonNode tasks = tasklist.GetChild("tasks");
    if (!tasks.IsValid() || !tasklist.GetChild("count").IsValid()) return RZCGI_ERR_FAILED;
    const int32_t count = GetJsonInt(tasklist, {"count"}, 0);
    AppendTasks(tasks, list->tasks);
    list->count = count;
    return 0;
}

int IRZCGIConfig::AddFaceTask(int32_t channel, FaceTask* task) {
    if (!task) return RZCGI_ERR_ARGUMENT;
    CRZString fragment;
    if (!BuildContent([&] { return json{{"channel", channel}, {"task", WriteObject(kTaskFields, *task, true)}}; },
                      fragment))
        return RZCGI_ERR_FAILED;
    IRZJsonNode doc;
    int rc = QueryJson("set.facetask.add", fragment, doc);
    if (rc != 0) return rc;

    IRZJsonNode replyContent = doc.GetChild("content");
    if (!replyContent.IsValid()) return kNoReplyContent;
    IRZJsonNode taskid = replyContent.GetChild("taskid");
    if (!taskid.IsValid()) return RZCGI_ERR_FAILED;
    ReadValue(taskid.GetScalar(), task->id);
    return 0;
}

int IRZCGIConfig::ModifyFaceTask(int32_t channel, const FaceTask* task) {
    if (!task) return RZCGI_ERR_ARGUMENT;
    return SendContent(*this, "set.facetask.modify",
                       [&] { return json{{"channel", channel}, {"task", WriteObject(kTaskFields, *task)}}; });
}

int IRZCGIConfig::DeleteFaceTask(int32_t channel, std::vector<int32_t> taskIds) {
    return SendContent(*this, "set.facetask.delete", [&] {
        return json{{"channel", channel}, {"taskidList", json(taskIds)}};
    });
}

int IRZCGIConfig::CopyToForTask(int32_t sourceChannel, std::vector<int32_t> targetChannels,
                                std::vector<int32_t> sourceTaskIds) {
    return SendContent(*this, "set.facetask.copytochannels", [&] {
        json copy = json::object();
        copy["sourceChannel"] = sourceChannel;
        copy["sourceTasks"] = json(sourceTaskIds);
        copy["targetChannels"] = json(targetChannels);
        return json{{"copyTaskToChannels", std::move(copy)}};
    });
}

RZCGI_FORWARD(RZCGIGetFaceTask, (RZCGIHandle handle, int32_t channel, FaceTaskList* list),
              GetFaceTask, (channel, list))

RZCGI_FORWARD(RZCGIAddFaceTask, (RZCGIHandle handle, int32_t channel, FaceTask* task), AddFaceTask, (channel, task))

RZCGI_FORWARD(RZCGIModifyFaceTask, (RZCGIHandle handle, int32_t channel, const FaceTask* task),
              ModifyFaceTask, (channel, task))

RZCGI_API int ModifyFaceTask(RZCGIHandle handle, int32_t channel, const FaceTask* task) {
    return RZCGIModifyFaceTask(handle, channel, task);
}

RZCGI_FORWARD(RZCGIDeleteFaceTask, (RZCGIHandle handle, int32_t channel, std::vector<int32_t> taskIds),
              DeleteFaceTask, (channel, std::move(taskIds)))

RZCGI_FORWARD(RZCGICopyToForTask, (RZCGIHandle handle, int32_t sourceChannel, std::vector<int32_t> targetChannels, std::vector<int32_t> sourceTaskIds),
              CopyToForTask, (sourceChannel, std::move(targetChannels), std::move(sourceTaskIds)))

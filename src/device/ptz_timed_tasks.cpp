// PTZ power-loss memory ("get.ptz.actmem" / "set.ptz.actmem") and timed
// tasks ("get.ptz.timingTask" / "set.ptz.timingTask") of a channel. The read
// addresses the channel as "<channel>n</channel>", the write as
// "<channel><id>n</id>...</channel>"; task times go unpadded ("8:30").

#include <cstdint>
#include <cstring>

#include "rzcgi/device/ptz_timed_tasks.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The position in this table is the index into the days of a timing configuration, with "sunday"
// at 0. Parsing and formatting both rely on it, so a changed order would move tasks to other days
// in both directions.
const char* const kWeekdays[RZCGI_TIMING_DAYS] = {"sunday",   "monday", "tuesday", "wednesday",
                                                  "thursday", "friday", "saturday"};

// "h:m" into the hour and minute of time; both only when both numbers scan.
void ReadHourMinute(const char* text, CGITime& time) {
    // The numbers are scanned into a local pair first, so a text that yields just one of them
    // cannot leave a new hour beside an old minute.
    int32_t values[2] = {};
    if (IRZCGIConfig::ScanInts(text, ':', values, 2) != 2) return;
    time.hour = values[0];
    time.minute = values[1];
}

// "min,max" of the attribute "rg" of the first element name into range;
// both only when both numbers scan.
void ReadRange(CRZXmlNode* root, const char* name, int32_t (&range)[2]) {
    CRZXmlNode* node = root->FindNode(name);
    const char* rg = node ? IRZCGIConfig::GetAttrValue(node, "rg") : nullptr;
    int32_t values[2] = {};
    if (!rg || IRZCGIConfig::ScanInts(rg, ',', values, 2) != 2) return;
    range[0] = values[0];
    range[1] = values[1];
}

// The low 8 bits of a decimal number.
uint8_t Low8(const char* text) { return static_cast<uint8_t>(static_cast<uint32_t>(TextToInt(text))); }

}  // namespace

// A name that matches no table entry gives 0, the same index as "sunday", so the result alone does
// not tell the two apart.
int32_t IRZCGIConfig::ParseWeekday(const char* name) {
    for (int32_t day = 0; day < RZCGI_TIMING_DAYS; ++day) {
        if (CRZString::IsEqual(name, kWeekdays[day])) return day;
    }
    return 0;
}

// The result points into the constant table or at an empty literal, so the caller must not free
// it. An index outside the table gives the empty text.
const char* IRZCGIConfig::FormatWeekday(int32_t index) {
    return index >= 0 && index < RZCGI_TIMING_DAYS ? kWeekdays[index] : "";
}

// ---- Power-loss memory --------------------------------------------------------

int IRZCGIConfig::GetPowerLostMemory(int32_t channel, PowerLostMemoryConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // Clearing comes before the request, so after a failed call the struct no longer holds its
    // earlier contents.
    std::memset(config, 0, sizeof *config);
    CRZString content;
    content.Append("<content><ptzactmem><id>%lld</id></ptzactmem></content>", static_cast<long long>(channel) + 1);
    XmlTree tree;
    int rc = QueryXml("get.ptz.actmem", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* actmem = tree->FindNode("ptzactmem");
    const char* sup = actmem ? GetAttrValue(actmem, "sup") : nullptr;
    // The list of supported values is required and its absence fails the call, while a missing
    // "time" further down just leaves 0.
    if (!sup) return RZCGI_ERR_FAILED;
    int32_t values[kSplitMaxItems] = {};
    uint32_t count = 0;
    SplitToInts(sup, ",", values, &count);
    // This is the number of items split from the reply, not the number stored. The loop below
    // stops at RZCGI_ACTMEM_VALUES, so code that walks the supported values has to apply that
    // limit as well as the count.
    config->count = count;
    for (uint32_t i = 0; i < count && i < RZCGI_ACTMEM_VALUES; ++i) config->supported[i] = static_cast<uint32_t>(values[i]);
    if (const char* time = GetChildValue(tree.get(), "time")) config->time = static_cast<uint32_t>(TextToInt(time));
    return 0;
}

int IRZCGIConfig::SetPowerLostMemory(int32_t channel, const PowerLostMemoryConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // The id is widened before 1 is added, so the highest channel does not overflow. The time is
    // printed as a signed number, 0xffffffff as -1, and the supported values are not sent back.
    content.Append("<content><ptzactmem><id>%lld</id><time>%d</time></ptzactmem></content>",
                   static_cast<long long>(channel) + 1, static_cast<int32_t>(config->time));
    return CommandXml("set.ptz.actmem", content);
}

// ---- Timed tasks ----------------------------------------------------------------

int IRZCGIConfig::ParsePtzTaskEntry(CRZXmlNode* task, PtzTimingTask* tasks, int32_t index) {
    // The index check keeps the write inside the day's task array. Past it, just the elements
    // present in the reply are written, and the others keep what the entry held before.
    if (!task || !tasks || index < 0 || index >= RZCGI_TIMING_TASKS) return RZCGI_ERR_ARGUMENT;
    PtzTimingTask& entry = tasks[index];
    // These three fields are one byte wide, so a larger number wraps: "300" is stored as 44.
    if (const char* v = GetChildValue(task, "taskID")) entry.taskID = Low8(v);
    if (const char* v = GetChildValue(task, "taskType")) entry.taskType = Low8(v);
    if (const char* v = GetChildValue(task, "taskNum")) entry.taskNum = Low8(v);
    if (const char* v = GetChildValue(task, "beginTime")) ReadHourMinute(v, entry.begin);
    if (const char* v = GetChildValue(task, "endTime")) ReadHourMinute(v, entry.end);
    return 0;
}

int IRZCGIConfig::ParsePtzTimingDay(CRZXmlNode* dayList, PtzTimingTaskConfig* config) {
    if (!dayList || !config) return RZCGI_ERR_ARGUMENT;
    // The day is chosen by its name and not by its position in the reply, so the lists may arrive
    // in any order.
    PtzTimingDay& day = config->days[ParseWeekday(GetChildValue(dayList, "dayOfWeek"))];
    // A later "dayList" of the same day writes its tasks from task 0 again
    // over what an earlier one gave: an element the later task lacks keeps
    // the earlier value. The count is set anew.
    uint32_t count = 0;
    // The position of the walk is kept in the node itself, as GetNextChild takes no argument. A
    // second walk over the same dayList inside this loop would disturb it. The loop also ends once
    // the task array is full, and further tasks are dropped.
    for (CRZXmlNode* child = dayList->GetFirstChild(); child && count < RZCGI_TIMING_TASKS;
         child = dayList->GetNextChild()) {
        // Other children are skipped without using up an index, so the stored tasks stay
        // contiguous: a task, another element and a task fill entries 0 and 1.
        if (!CRZString::IsEqual(child->GetKey(), "task")) continue;
        ParsePtzTaskEntry(child, day.tasks, static_cast<int32_t>(count));
        ++count;
    }
    // Set after the loop, so it covers exactly the entries visited by this list; entries beyond it
    // may still hold older data.
    day.count = count;
    return 0;
}

// Nothing is cleared here: elements missing from the reply keep the caller's values, which is why
// GetTimingTask zeroes the struct first.
int IRZCGIConfig::ParsePtzTimingTask(const CRZString* reply, PtzTimingTaskConfig* config) {
    if (!reply || !config) return RZCGI_ERR_ARGUMENT;
    XmlTree tree(CRZXmlNode::ParseXml(reply->c_str(), reply->Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    // The device's error is checked before any field is read, so a refused request does not alter
    // the configuration.
    int rc = GetNodeError(tree.get());
    if (rc != 0) return rc;
    if (const char* v = GetChildValue(tree.get(), "enabled")) config->enabled = TextToBool(v) ? 1 : 0;
    if (const char* v = GetChildValue(tree.get(), "resumeTime")) config->resumeTime = static_cast<uint32_t>(TextToInt(v));
    ReadRange(tree.get(), "pre", config->pre);
    ReadRange(tree.get(), "tour", config->tour);
    ReadRange(tree.get(), "custour", config->custour);
    CRZXmlNode* tasks = tree->FindNode("ptz_TimingTask");
    // By now the switch, resume time and ranges may already be written, so a failure here can
    // leave a partly filled configuration.
    if (!tasks) return RZCGI_ERR_FAILED;
    // This walk uses the cursor of the outer node while ParsePtzTimingDay uses that of each
    // dayList, so the two can be nested.
    for (CRZXmlNode* child = tasks->GetFirstChild(); child; child = tasks->GetNextChild()) {
        if (CRZString::IsEqual(child->GetKey(), "dayList")) ParsePtzTimingDay(child, config);
    }
    return 0;
}

int IRZCGIConfig::GetTimingTask(int32_t channel, PtzTimingTaskConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // The parser writes only what the reply contains. Zeroing gives a day without a "dayList" a
    // task count of 0.
    std::memset(config, 0, sizeof *config);
    CRZString request;
    BuildXmlChannelRequest("get.ptz.timingTask", channel, &request);
    // The same string carries the request out and the reply back, so after a successful call it
    // holds the text to parse.
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    return ParsePtzTimingTask(&request, config);
}

int IRZCGIConfig::SetTimingTask(int32_t channel, const PtzTimingTaskConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // The opening tags of content, channel and ptz_TimingTask stay open across the day loop and
    // are closed after it. The three ranges read by the getter are not part of the write.
    content.Append("<content><channel><id>%lld</id><ptz_TimingTask><enabled>%s</enabled>"
                   "<resumeTime>%d</resumeTime>",
                   static_cast<long long>(channel) + 1, BoolToText(config->enabled),
                   static_cast<int32_t>(config->resumeTime));
    // Each day is sent, even one without tasks, which goes out as a "dayList" holding just its
    // name. The index stays within the table, so the name is never empty.
    for (int32_t d = 0; d < RZCGI_TIMING_DAYS; ++d) {
        const PtzTimingDay& day = config->days[d];
        content.Append("<dayList><dayOfWeek>%s</dayOfWeek>", FormatWeekday(d));
        // The count comes from the caller and is capped at the array size, so a larger one cannot
        // make the loop read past the day's tasks.
        const uint32_t count = day.count < RZCGI_TIMING_TASKS ? day.count : RZCGI_TIMING_TASKS;
        for (uint32_t t = 0; t < count; ++t) {
            const PtzTimingTask& task = day.tasks[t];
            content.Append("<task><taskID>%u</taskID><taskType>%u</taskType><taskNum>%u</taskNum>"
                           "<beginTime>%d:%d</beginTime><endTime>%d:%d</endTime></task>",
                           unsigned{task.taskID}, unsigned{task.taskType}, unsigned{task.taskNum}, task.begin.hour,
                           task.begin.minute, task.end.hour, task.end.minute);
        }
        content.AppendText("</dayList>");
    }
    content.AppendText("</ptz_TimingTask></channel></content>");
    return CommandXml("set.ptz.timingTask", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetPowerLostMemory, (RZCGIHandle handle, int channel, PowerLostMemoryConfig* config),
              GetPowerLostMemory, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetPowerLostMemory, (RZCGIHandle handle, int channel, PowerLostMemoryConfig* config),
              SetPowerLostMemory, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetTimingTask, (RZCGIHandle handle, int channel, PtzTimingTaskConfig* config),
              GetTimingTask, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetTimingTask, (RZCGIHandle handle, int channel, PtzTimingTaskConfig* config),
              SetTimingTask, (channel, config))

// Plate comparison (monitor) tasks: the tasks of a channel read from
// "g.smart.lprcmp", and one task's enable text and library list written
// with "s.smart.lprcmp".

#include <cstdint>
#include <cstring>
#include <string>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

using Object = nlohmann::ordered_json;

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The text member key of record (a number as its decimal text) into a fixed
// field: cleared, then the text cut as CopyCut cuts it; "" when the member
// is missing or of another kind.
template <size_t N>
void ReadText(IRZJsonNode& record, const char* key, char (&field)[N]) {
    std::memset(field, 0, N);
    CRZString text;
    if (record.Exchange(key, text, false)) CopyCut(field, text.c_str());
}

int ReadTasks(IRZCGIConfig& session, uint32_t channel, MonitorTaskList* list) {
    CRZString content;
    content.Append("\"content\":{\"channel\":{\"id\":%d}}", static_cast<int32_t>(channel));
    IRZJsonNode root;
    int rc = session.QueryJson("g.smart.lprcmp", content, root);
    if (rc != 0) return rc;
    IRZJsonNode tasklist = root.GetChild("content").GetChild("channel").GetChild("tasklist");
    if (!tasklist.IsValid()) return 0;
    const size_t n = static_cast<size_t>(tasklist.GetNumber());
    list->num = static_cast<uint32_t>(n < RZCGI_MONITOR_TASKS ? n : RZCGI_MONITOR_TASKS);
    for (uint32_t i = 0; i < list->num; ++i) {
        IRZJsonNode task = tasklist.GetChild(static_cast<size_t>(i));
        IRZJsonNode db = task.GetChild("db");
        if (!db.IsObject()) return RZCGI_ERR_FAILED;
        MonitorTaskItem& entry = list->entries[i];
        ReadText(db, "val", entry.val);
        ReadText(task, "enable", entry.enable);
        int taskid = 0;
        entry.taskid = task.Exchange("taskid", taskid, false) ? taskid : 0;
    }
    return 0;
}

}  // namespace

int IRZCGIConfig::OptMonitorTask(const MonitorTaskRequest* request, MonitorTaskList* list) {
    if (!request) return RZCGI_ERR_ARGUMENT;
    if (request->operation == 0) {
        if (!list) return RZCGI_ERR_ARGUMENT;
        return ReadTasks(*this, request->channel, list);
    }
    Object task = Object::object();
    task["db"] = Object{{"val", FieldText(request->val)}};
    task["enable"] = FieldText(request->enable);
    task["taskid"] = request->taskid;
    Object channel = Object::object();
    channel["id"] = request->channel;
    channel["operate"] = "edit";
    channel["task"] = std::move(task);
    Object content = Object::object();
    content["channel"] = std::move(channel);
    return CommandJsonObject("s.smart.lprcmp", content);
}

RZCGI_FORWARD(RZCGIOptMonitorTask, (RZCGIHandle handle, const MonitorTaskRequest* request, MonitorTaskList* list),
              OptMonitorTask, (request, list))

// Plate comparison (monitor) tasks: the tasks of a channel read from
// "g.smart.lprcmp", and one task's enable text and library list written
// with "s.smart.lprcmp".

#include <cstdint>
#include <cstring>
#include <string>

#include "library/json_record.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"

namespace {

using Object = nlohmann::ordered_json;
using json_record::Json;
using json_record::Member;

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

int ReadTasks(IRZCGIConfig& session, uint32_t channel, MonitorTaskList* list) {
    CRZString content;
    content.Append("\"content\":{\"channel\":{\"id\":%d}}", static_cast<int32_t>(channel));
    IRZJsonNode root;
    int rc = session.QueryJson("g.smart.lprcmp", content, root);
    if (rc != 0) return rc;
    const Json* tasklist = Member(Member(Member(root.Value(), "content"), "channel"), "tasklist");
    if (!tasklist) return 0;
    const size_t n = json_record::Count(tasklist);
    list->num = static_cast<uint32_t>(n < RZCGI_MONITOR_TASKS ? n : RZCGI_MONITOR_TASKS);
    for (uint32_t i = 0; i < list->num; ++i) {
        const Json* task = json_record::Element(tasklist, i);
        const Json* db = Member(task, "db");
        if (!db || !db->is_object()) return RZCGI_ERR_FAILED;
        MonitorTaskItem& entry = list->entries[i];
        json_record::Text(db, "val", entry.val);
        json_record::Text(task, "enable", entry.enable);
        entry.taskid = json_record::Int(task, "taskid", 0);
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

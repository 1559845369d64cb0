// Plate comparison (monitor) tasks: the tasks of a channel read from
// "g.smart.lprcmp", and one task's enable text and library list written
// with "s.smart.lprcmp".

#include <cstdint>
#include <cstring>
#include <string>

#include "session/RZCGIConfig.h"
#include "session/exports.h"

namespace {

using Object = nlohmann::ordered_json;

template <size_t N>
std::string Text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

int ReadTasks(IRZCGIConfig& session, uint32_t channel, MonitorTaskList* list) {
    CRZString content, reply;
    content.Append("\"content\":{\"channel\":{\"id\":%u}}", channel);
    int rc = session.CommandJson("g.smart.lprcmp", content, reply);
    if (rc != 0) return rc;
    IRZJsonNode root;
    rc = root.Parse(reply.c_str());
    if (rc != 0) return rc;
    IRZJsonNode tasklist = root.GetChild("content").GetChild("channel").GetChild("tasklist");
    if (!tasklist.IsValid()) return 0;
    const int n = tasklist.GetNumber();
    list->num = static_cast<uint32_t>(n < RZCGI_MONITOR_TASKS ? n : RZCGI_MONITOR_TASKS);
    for (uint32_t i = 0; i < list->num; ++i) {
        IRZJsonNode task = tasklist.GetChild(static_cast<size_t>(i));
        IRZJsonNode db = task.GetChild("db");
        if (!db.IsObject()) return RZCGI_ERR_FAILED;
        MonitorTaskItem& entry = list->entries[i];
        IRZCGIConfig::ReadJsonText(db, "val", entry.val, sizeof entry.val);
        IRZCGIConfig::ReadJsonText(task, "enable", entry.enable, sizeof entry.enable);
        entry.taskid = 0;
        task.Exchange("taskid", entry.taskid, false);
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
    task["db"] = Object{{"val", Text(request->val)}};
    task["enable"] = Text(request->enable);
    task["taskid"] = request->taskid;
    Object channel = Object::object();
    channel["id"] = request->channel;
    channel["operate"] = "edit";
    channel["task"] = std::move(task);
    Object content = Object::object();
    content["channel"] = std::move(channel);
    CRZString reply;
    return CommandJsonObject("s.smart.lprcmp", content, reply);
}

RZCGI_FORWARD(RZCGIOptMonitorTask, (RZCGIHandle handle, const MonitorTaskRequest* request, MonitorTaskList* list),
              OptMonitorTask, (request, list))

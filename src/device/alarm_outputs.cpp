// Alarm outputs: "get.alarm.alarmout" lists them, "set.alarm.alarmout"
// renames and retypes one, "set.alarm.alarmout.switch" switches one (all
// XML), and "g.alm.status" reads the outputs of a channel (JSON).

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "rzcgi/device/alarm_outputs.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The switch and the state reads take the device's 1-based channel.
bool ValidOutputChannel(int32_t channel) { return channel >= 1 && channel <= 128; }

// A node without a key counts as no match, so strcmp never gets a null pointer. The match is exact
// and case-sensitive.
bool Named(CRZXmlNode* node, const char* name) {
    const char* key = node->GetKey();
    return key && std::strcmp(key, name) == 0;
}

// One output of a "g.alm.status" reply: its "port", and its "status" when
// that is not empty (cut to the field).
void ReadOutputState(IRZJsonNode& output, AlarmOutStatus* status) {
    // Each value is read into a local first and stored only when the read succeeds, so a missing
    // member leaves what the caller cleared.
    int port = 0;
    if (output.Exchange("port", port, false)) status->port = port;
    CRZString text;
    if (output.Exchange("status", text, false) && !text.IsEmpty()) CopyCut(status->status, text.c_str());
}

}  // namespace

// The list is cleared before the query, so a failed call leaves it zeroed with a count of 0. On
// success the first count entries of outputs are the filled ones.
int IRZCGIConfig::GetAlarmOutConfig(AlarmOutList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    std::memset(list, 0, sizeof *list);
    XmlTree tree;
    int rc = QueryXml("get.alarm.alarmout", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* content = tree->FindNode("content");
    if (!content) return RZCGI_ERR_FAILED;
    uint32_t count = 0;
    // GetNextChild is called on content without a position, so content itself keeps the place in
    // the walk. Do not start a second walk over content inside the loop. The count test stops the
    // walk before it can write past the array.
    for (CRZXmlNode* child = content->GetFirstChild(); child && count < RZCGI_ALARM_OUT_MAX;
         child = content->GetNextChild()) {
        // Other children are skipped without using a slot: channel, other, channel gives a count
        // of 2 in outputs[0] and outputs[1].
        if (!Named(child, "channel")) continue;
        // The slot is taken before its fields are read, so a channel without an "alarmout" element
        // still counts, with its texts left empty.
        AlarmOutInfo& info = list->outputs[count++];
        if (const char* id = GetChildValue(child, "id")) info.id = static_cast<uint32_t>(TextToInt(id));
        if (CRZXmlNode* output = child->FindNode("alarmout")) {
            CopyCut(info.type, GetChildValue(output, "type"));
            CopyCut(info.name, GetChildValue(output, "name"));
            CopyCut(info.status, GetChildValue(output, "status"));
        }
    }
    list->count = count;
    return 0;
}

int IRZCGIConfig::SetAlarmOutConfig(const AlarmOutInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // The id is stored unsigned but printed with %d, so the cast makes the argument fit the
    // format. An id read from "-1" is held as 4294967295 and goes out as -1 again. The record's
    // status is not part of the request.
    content.Append("<content><channel><id>%d</id>", static_cast<int32_t>(info->id));
    content.AppendText("<alarmout><type>");
    content.AppendText(XmlField(info->type));
    content.AppendText("</type><name>");
    content.AppendText(XmlField(info->name));
    content.AppendText("</name></alarmout></channel></content>");
    return CommandXml("set.alarm.alarmout", content);
}

// A channel outside 1 to 128 is refused before anything is sent. The port goes out as given, and
// any non-zero value of on, -1 included, is sent as "on".
int IRZCGIConfig::SetAlarmOutSwitch(int32_t channel, int32_t port, int32_t on) {
    if (!ValidOutputChannel(channel)) return RZCGI_ERR_FAILED;
    CRZString content;
    content.Append("<content><channel>%d</channel><port>%d</port><type>%s</type></content>", channel, port,
                   on != 0 ? "on" : "off");
    return CommandXml("set.alarm.alarmout.switch", content);
}

// Shared by the two state reads, which check the channel before calling. The document and both
// nodes go back through the parameters, so the document outlives this call while the caller reads
// the nodes.
int IRZCGIConfig::QueryAlarmStatus(int32_t channel, IRZJsonNode& root, IRZJsonNode& channelNode,
                                   IRZJsonNode& outputs) {
    CRZString content;
    // The text is one JSON member, not a whole object. Channel 3 gives "content": { "channel": {
    // "id": 3} }.
    content.Append("\"content\": { \"channel\": { \"id\": %d} }", channel);
    CRZString request;
    BuildJsonRequest("g.alm.status", &content, &request);
    // The same string carries the request out and the reply back, so from here on request holds
    // the reply.
    int rc = SendJsonRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The reply's "error" is not read: a device error shows as a reply
    // without the elements below.
    rc = root.Parse(std::move(request.str()));  // the document keeps the reply's text
    if (rc != 0) return rc;
    channelNode = root.GetChild("channel");
    if (!channelNode.IsValid()) return RZCGI_ERR_FAILED;
    outputs = channelNode.GetChild("alarmout");
    if (!outputs.IsValid()) return RZCGI_ERR_FAILED;
    return 0;
}

// Reports just the first output of the channel. The channel is checked before the pointer, so with
// both wrong the result is RZCGI_ERR_FAILED.
int IRZCGIConfig::GetAlarmStatus(int32_t channel, AlarmOutStatus* status) {
    if (!ValidOutputChannel(channel)) return RZCGI_ERR_FAILED;
    if (!status) return RZCGI_ERR_ARGUMENT;
    std::memset(status, 0, sizeof *status);
    IRZJsonNode root, channelNode, outputs;
    int rc = QueryAlarmStatus(channel, root, channelNode, outputs);
    if (rc != 0) return rc;  // the record stays cleared
    int id = 0;
    if (channelNode.Exchange("id", id, false)) status->id = id;
    IRZJsonNode first = outputs.GetChild(0);
    // An "alarmout" without a first element is no error: the call returns 0 with port 0 and an
    // empty status.
    if (first.IsValid()) ReadOutputState(first, status);
    return 0;
}

int IRZCGIConfig::GetAllAlarmStatus(int32_t channel, std::vector<AlarmOutStatus>* list) {
    if (!ValidOutputChannel(channel)) return RZCGI_ERR_FAILED;
    if (!list) return RZCGI_ERR_ARGUMENT;
    // Entries from an earlier call are dropped before the query, so a failed query leaves an empty
    // list.
    list->clear();
    IRZJsonNode root, channelNode, outputs;
    int rc = QueryAlarmStatus(channel, root, channelNode, outputs);
    if (rc != 0) return rc;
    int id = 0;
    channelNode.Exchange("id", id, false);
    const int present = outputs.GetNumber();
    // The smaller of the reply's number of outputs and RZCGI_ALARM_STATUS_MAX, so further outputs
    // are not reported.
    const int count = present < RZCGI_ALARM_STATUS_MAX ? present : RZCGI_ALARM_STATUS_MAX;
    list->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        IRZJsonNode output = outputs.GetChild(i);
        // An invalid element is passed over, so the list can end up shorter than count.
        if (!output.IsValid()) continue;
        AlarmOutStatus entry;
        std::memset(&entry, 0, sizeof entry);
        // The reply gives the id once for the channel, so it is repeated in each entry.
        entry.id = id;
        ReadOutputState(output, &entry);
        list->push_back(entry);
    }
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetAlarmOutConfig, (RZCGIHandle handle, AlarmOutList* list), GetAlarmOutConfig, (list))
RZCGI_FORWARD(RZCGIConfigSetAlarmOutConfig, (RZCGIHandle handle, AlarmOutInfo* info), SetAlarmOutConfig, (info))
RZCGI_FORWARD(RZCGISetAlarmOutSwitch, (RZCGIHandle handle, int channel, int port, int on),
              SetAlarmOutSwitch, (channel, port, on))
RZCGI_FORWARD(RZCGIGetAlarmStatus, (RZCGIHandle handle, int channel, AlarmOutStatus* status),
              GetAlarmStatus, (channel, status))
RZCGI_FORWARD(RZCGIGetAllAlarmStatus, (RZCGIHandle handle, int channel, std::vector<AlarmOutStatus>* list),
              GetAllAlarmStatus, (channel, list))

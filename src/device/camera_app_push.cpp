// Push settings of the consumer cameras: on/off, service kind, shown device
// name, account, area code, pushed event types, upload kind and a week plan,
// read and written as one JSON record.

#include <cstdint>
#include <cstring>
#include <vector>

#include "rzcgi/device/camera_app_push.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The event types a push can carry; others are never sent.
bool SendableEvent(int32_t type) { return type == 2 || type == 23; }

// A missing member leaves value alone, which is 0 after the clearing in GetAppPush.
void ReadPushInt(IRZJsonNode& node, const char* key, int32_t& value) {
    int read = 0;
    if (node.Exchange(key, read, false)) value = read;
}

// The field is taken as an array reference so that its size N travels with it; a plain pointer
// would not match. An empty text or one too long for the field leaves the field as it was.
template <size_t N>
void ReadPushText(IRZJsonNode& node, const char* key, char (&field)[N]) {
    CRZString text;
    if (node.Exchange(key, text, false) && !text.IsEmpty()) CopyIfShorter(field, text.c_str());
}

void ReadEventList(IRZJsonNode& node, const char* key, int32_t (&slots)[RZCGI_PUSH_EVENT_SLOTS]) {
    std::vector<int> values;
    if (!node.Exchange(key, values, false)) return;
    // Values beyond the last slot are dropped and unused slots stay 0. Nothing is filtered here,
    // so types that cannot be sent still show up in the record.
    for (size_t i = 0; i < values.size() && i < RZCGI_PUSH_EVENT_SLOTS; ++i) slots[i] = values[i];
}

// "\"key\": [a,b], " with the sendable values of the slots.
void AppendEventList(const char* key, const int32_t (&slots)[RZCGI_PUSH_EVENT_SLOTS], CRZString& out) {
    out.Append("\"%s\": [", key);
    // Skipped slots may come first, so the comma depends on what has been written and not on the
    // slot's index. Slots 0, 2, 23 give [2,23], and slots without a sendable type give [].
    bool first = true;
    for (int32_t type : slots) {
        if (!SendableEvent(type)) continue;
        out.Append(first ? "%d" : ",%d", type);
        first = false;
    }
    out.AppendText("], ");
}

}  // namespace

// The record is cleared before the query, so members missing from the reply read as 0 or empty.
int IRZCGIConfig::GetAppPush(ThirdPartyPush* push) {
    if (!push) return RZCGI_ERR_ARGUMENT;
    std::memset(push, 0, sizeof *push);
    IRZJsonNode root;
    int rc = QueryJson("get.thirdpartypush.info", CRZString("\"content\": {}"), root);
    if (rc != 0) return rc;
    IRZJsonNode content = root.GetChild("body").GetChild("content");
    if (!content.IsValid()) return RZCGI_ERR_FAILED;
    ReadPushInt(content, "pushenable", push->pushenable);
    ReadPushInt(content, "thirdpartytype", push->thirdpartytype);
    ReadPushText(content, "pushdevicename", push->pushdevicename);
    ReadPushText(content, "account", push->account);
    ReadPushText(content, "areacode", push->areacode);
    ReadEventList(content, "eventtype", push->eventtype);
    ReadEventList(content, "supporteventtype", push->supporteventtype);
    ReadPushInt(content, "uploadtype", push->uploadtype);
    // The week plan is the one required part below "content". When it is incomplete the call
    // fails, with the settings above already stored.
    return ReadScheduleDaysJson(content, push->schedule);
}

int IRZCGIConfig::SetAppPush(const ThirdPartyPush* push) {
    if (!push) return RZCGI_ERR_ARGUMENT;
    CRZString content, reply;
    content.Append("\"content\": {\"pushenable\": %d,\"thirdpartytype\": %d,\"pushdevicename\": \"", push->pushenable,
                   push->thirdpartytype);
    content.AppendText(JsonField(push->pushdevicename));
    content.AppendText("\",\"account\": \"");
    content.AppendText(JsonField(push->account));
    content.AppendText("\",\"areacode\": \"");
    content.AppendText(JsonField(push->areacode));
    content.AppendText("\",");
    // Both lists end in a comma and a space, so the next member follows without a separator of its
    // own. Each passes the same filter: a type 5 read from the device is not sent back.
    AppendEventList("eventtype", push->eventtype, content);
    AppendEventList("supporteventtype", push->supporteventtype, content);
    content.Append("\"uploadtype\": %d, ", push->uploadtype);
    AppendScheduleDaysJson(push->schedule, content);
    // Closes the "schedule" array that AppendScheduleDaysJson leaves open, then the content
    // object.
    content.AppendText(" ] }");
    return CommandJson("set.thirdpartypush.info", content, reply);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIIOTConfigGetAppPush, (RZCGIHandle handle, ThirdPartyPush* push), GetAppPush, (push))
RZCGI_FORWARD(RZCGIIOTConfigSetAppPush, (RZCGIHandle handle, ThirdPartyPush* push), SetAppPush, (push))

// Network alarm inputs: "get.alarm.netalarmin" / "set.alarm.netalarmin" for
// the base settings of one input (or of all, with the id "all"), the shared
// schedule and linkage blocks under ".schedule" and ".eventhandler", the
// input's ".status", and the ".portnumber" of every channel.

#include <cstdint>
#include <cstring>

#include "rzcgi/device/alarm_inputs.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// "<content><netalarmin><id>index + 1</id></netalarmin></content>".
CRZString InputContent(int32_t index) {
    // Indexes count from 0 and the device's ids from 1. Widening before the addition keeps the
    // largest index from overflowing: 2147483647 gives 2147483648.
    CRZString content;
    content.Append("<content><netalarmin><id>%lld</id></netalarmin></content>", static_cast<long long>(index) + 1);
    return content;
}

// The texts a written schedule or linkage goes between.
CRZString InputPrefix(int32_t index) {
    // Both elements are left open on purpose; kInputSuffix must follow whatever is put after this
    // text, or the XML is not well formed.
    CRZString prefix;
    prefix.Append("<content><netalarmin><id>%lld</id>", static_cast<long long>(index) + 1);
    return prefix;
}
const char kInputSuffix[] = "</netalarmin></content>";

// The low 8 or 16 bits of a number.
uint8_t Low8(int64_t value) { return static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xffu); }
// Going through the unsigned type makes negative input well defined: -1 becomes 65535, and 65536
// becomes 0.
uint16_t Low16(int64_t value) { return static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xffffu); }

// True when node is an element called name.
bool Named(CRZXmlNode* node, const char* name) {
    // A node may have no key, and strcmp must not be given null; such a node matches no name.
    const char* key = node->GetKey();
    return key && std::strcmp(key, name) == 0;
}

}  // namespace

// Writes just the fields whose elements have a value in the reply and leaves the others as they
// were. Callers that need known defaults must clear the structure first, as GetNetAlarmin does.
void IRZCGIConfig::ParseNetAlarmIn(CRZXmlNode* input, NetAlarmInBase* base) {
    if (!input || !base) return;
    if (const char* v = GetChildValue(input, "id")) base->id = Low8(TextToInt(v));
    // The device counts channels from 1, the structure from 0: "1" is stored as 0, and "0" as -1,
    // since the low 8 bits of -1 are 255 and read back as signed. The subtraction is done in 64
    // bits so that the smallest int cannot overflow.
    if (const char* v = GetChildValue(input, "channel")) base->channel = static_cast<int8_t>(Low8(int64_t{TextToInt(v)} - 1));
    if (const char* v = GetChildValue(input, "port")) base->port = static_cast<int8_t>(Low8(TextToInt(v)));
    if (const char* v = GetChildValue(input, "enable")) base->enable = TextToBool(v) ? 1 : 0;
    if (const char* v = GetChildValue(input, "sensortype")) base->sensortype = static_cast<uint32_t>(TextToInt(v));
    if (const char* v = GetChildValue(input, "name")) {
        // Taken only whole: a longer name leaves the field as it was.
        const size_t length = strnlen(v, sizeof base->name);
        // The copy includes the terminator, hence length + 1; a length equal to the field size
        // means no terminator was found within it.
        if (length < sizeof base->name) std::memcpy(base->name, v, length + 1);
    }
    if (const char* v = GetChildValue(input, "portnumber")) base->portnumber = Low8(TextToInt(v));
}

// Does not clear base. A reply whose content holds no "netalarmin" element returns 0 with base
// unchanged; a missing "content" is an error.
int IRZCGIConfig::GetNetAlarminBase(int32_t index, NetAlarmInBase* base) {
    if (index < 0 || !base) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.alarm.netalarmin", InputContent(index), tree);
    if (rc != 0) return rc;
    CRZXmlNode* content = tree->FindNode("content");
    if (!content) return RZCGI_ERR_FAILED;
    // Several inputs in one reply: the later ones overwrite what they carry.
    for (CRZXmlNode* child = content->GetFirstChild(); child; child = content->GetNextChild())
        if (Named(child, "netalarmin")) ParseNetAlarmIn(child, base);
    return 0;
}

// Sends three requests in turn: base settings, schedule, linkage. The first failure ends the call
// with its code; the parts read before it stay filled, and those not yet requested stay zero from
// the memset.
int IRZCGIConfig::GetNetAlarmin(int32_t index, NetAlarmInConfig* config) {
    if (index < 0 || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    int rc = GetNetAlarminBase(index, &config->base);
    if (rc != 0) return rc;
    // Held in a named variable because both calls below take a pointer into its text.
    const CRZString content = InputContent(index);
    rc = GetWeeklySchedule("get.alarm.netalarmin.schedule", index, &config->schedule.week, &config->schedule.count,
                           content.c_str());
    if (rc != 0) return rc;
    return GetEventHandler("get.alarm.netalarmin.eventhandler", index, &config->handler, content.c_str());
}

// Sends three separate commands and stops at the first failure. Nothing is rolled back: if the
// schedule command fails, the base settings have already been sent and the linkage is not.
int IRZCGIConfig::SetNetAlarmin(int32_t index, const NetAlarmInConfig* config) {
    if (index < 0 || !config) return RZCGI_ERR_ARGUMENT;
    const NetAlarmInBase& base = config->base;
    // The id written comes from index, not from base.id, and base.portnumber is not sent.
    CRZString content = InputPrefix(index);
    // Reverses the shift made when reading: stored channel 0 goes out as 1, and -1 as 0. The sum
    // is computed as int, so 127 gives 128 without wrapping.
    content.Append("<channel>%d</channel>", base.channel + 1);
    content.Append("<port>%d</port>", base.port);
    content.AppendText("<name>");
    content.AppendText(XmlField(base.name));
    content.AppendText("</name>");
    content.Append("<enable>%s</enable>", BoolToText(base.enable));
    // Printed as signed to match the reading side, which casts a parsed int to unsigned; a value
    // with the top bit set thus goes out as the same negative number it came in as.
    content.Append("<sensortype>%d</sensortype>", static_cast<int32_t>(base.sensortype));
    content.AppendText(kInputSuffix);
    int rc = CommandXml("set.alarm.netalarmin", content);
    if (rc != 0) return rc;
    // The schedule and linkage commands wrap their blocks in the same opening and closing text, so
    // both address the input the base command addressed.
    const CRZString prefix = InputPrefix(index);
    rc = SetWeeklySchedule("set.alarm.netalarmin.schedule", &config->schedule.week, config->schedule.count,
                           prefix.c_str(), kInputSuffix);
    if (rc != 0) return rc;
    return SetEventHandler("set.alarm.netalarmin.eventhandler", &config->handler, prefix.c_str(), kInputSuffix);
}

int IRZCGIConfig::GetNetAlarminStatus(int32_t index, uint32_t* active) {
    if (index < 0 || !active) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.alarm.netalarmin.status", InputContent(index), tree);
    if (rc != 0) return rc;
    // Stored as exactly 1 or 0. A reply without a "status" element still returns 0 and leaves
    // *active untouched.
    if (CRZXmlNode* status = tree->FindNode("status")) *active = TextToBool(status->GetValue()) ? 1 : 0;
    return 0;
}

int IRZCGIConfig::GetNetAlarminBaseAll(NetAlarmInList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    // The entries are the caller's until a child of the reply reaches them;
    // the count is never left stale.
    list->count = 0;
    CRZString content("<content><netalarmin><id>all</id></netalarmin></content>");
    XmlTree tree;
    int rc = QueryXml("get.alarm.netalarmin", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* inputs = tree->FindNode("content");
    if (!inputs) return RZCGI_ERR_FAILED;
    uint32_t count = 0;
    // Stops once RZCGI_NET_ALARMIN_MAX is reached, so a longer reply cannot write past the array;
    // the remaining children are dropped. Entries are not cleared first, so a field missing from
    // the reply keeps the caller's value.
    for (CRZXmlNode* child = inputs->GetFirstChild(); child && count < RZCGI_NET_ALARMIN_MAX;
         child = inputs->GetNextChild(), ++count)
        if (Named(child, "netalarmin")) ParseNetAlarmIn(child, &list->inputs[count]);
    // Set last, so every earlier return leaves the count at 0.
    list->count = count;
    return 0;
}

int IRZCGIConfig::GetNetAlarminPortNum(NetAlarmInPortList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    // Unlike GetNetAlarminBaseAll, this clears the entries too, so an element missing from the
    // reply reads as 0.
    std::memset(list, 0, sizeof *list);
    // Selects by channel rather than by id: the answer has one entry per channel, not per input.
    CRZString content("<content><netalarmin><channel>all</channel></netalarmin></content>");
    XmlTree tree;
    int rc = QueryXml("get.alarm.netalarmin.portnumber", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* ports = tree->FindNode("content");
    if (!ports) return RZCGI_ERR_FAILED;
    uint32_t count = 0;
    for (CRZXmlNode* child = ports->GetFirstChild(); child && count < RZCGI_NET_ALARMIN_MAX;
         child = ports->GetNextChild()) {
        // Skipped before count is advanced, so other elements take no slot and the filled entries
        // stay contiguous from 0.
        if (!Named(child, "netalarmin")) continue;
        NetAlarmInPort& entry = list->ports[count++];
        // Shifted from the device's count to one from 0: "1" is stored as 0, and "0" wraps to
        // 65535 because the field is filled with the low 16 bits.
        if (const char* v = GetChildValue(child, "channel")) entry.channel = Low16(int64_t{TextToInt(v)} - 1);
        if (const char* v = GetChildValue(child, "portnumber")) entry.portnumber = Low16(TextToInt(v));
    }
    // Until here the count is 0 from the memset, which is what a caller sees after a failed query
    // or a reply without "content".
    list->count = count;
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetNetAlarmin, (RZCGIHandle handle, int index, NetAlarmInConfig* config),
              GetNetAlarmin, (index, config))
RZCGI_FORWARD(RZCGIConfigSetNetAlarmin, (RZCGIHandle handle, int index, NetAlarmInConfig* config),
              SetNetAlarmin, (index, config))
RZCGI_FORWARD(RZCGIConfigGetNetAlarminStatus, (RZCGIHandle handle, int index, uint32_t* active),
              GetNetAlarminStatus, (index, active))
RZCGI_FORWARD(RZCGIConfigGetNetAlarminBaseAll, (RZCGIHandle handle, NetAlarmInList* list),
              GetNetAlarminBaseAll, (list))
RZCGI_FORWARD(RZCGIConfigGetNetAlarminPortNum, (RZCGIHandle handle, NetAlarmInPortList* list),
              GetNetAlarminPortNum, (list))

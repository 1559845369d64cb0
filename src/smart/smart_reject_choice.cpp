// Smart reject and choice: the rejection flags and masks of "get.smart.reject"
// (one channel, or all of them in one reply), and the smart function that
// "g.smart.choice" / "s.smart.choice" select for a channel.

#include <cstdint>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The children of a "reject" element, in reading order: a flag sets its bit
// when its number is non-zero, a mask takes the number.
struct RejectField {
    const char* name;
    uint32_t flag;                      // bit of flags, or 0 for a mask
    uint32_t SmartRejectInfo::*mask;    // the mask field, for flag 0
};

const RejectField kRejectFields[] = {
    {"facepedsvehcreject", RZCGI_REJECT_FACE_PEDS_VEHICLE, nullptr},
    {"smartmutex", RZCGI_REJECT_SMART_MUTEX, nullptr},
    {"smartenablestate", 0, &SmartRejectInfo::smartenablestate},
    {"alarmlinkmsk", 0, &SmartRejectInfo::alarmlinkmsk},
    {"smartreject3", RZCGI_REJECT_SMART_REJECT3, nullptr},
    {"smartfillmask", 0, &SmartRejectInfo::smartfillmask},
    {"warninglightmask", 0, &SmartRejectInfo::warninglightmask},
    {"whistlemask", 0, &SmartRejectInfo::whistlemask},
};

// Reads one entry from a "reject" element; the device's decimal numbers
// are taken as 32 bits (a mask with bit 31 set keeps it).
void ReadReject(CRZXmlNode* reject, SmartRejectInfo& entry) {
    for (const RejectField& field : kRejectFields) {
        const char* text = IRZCGIConfig::GetChildValue(reject, field.name);
        if (!text) continue;
        const uint32_t value = TextToUint(text);
        if (field.flag) {
            if (value != 0) entry.flags |= field.flag;
        } else {
            entry.*field.mask = value;
        }
    }
}

}  // namespace

int IRZCGIConfig::GetSmartReject(int32_t channel, SmartRejectInfo* info) {
    if (channel < 0 || !info) return RZCGI_ERR_ARGUMENT;
    std::memset(info, 0, sizeof *info);
    info->channel = channel;
    XmlTree tree;
    int rc = QueryXml("get.smart.reject", ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* reject = tree->FindNode("reject");
    if (!reject) return RZCGI_ERR_FAILED;
    ReadReject(reject, *info);
    return 0;
}

int IRZCGIConfig::GetAllSmartReject(SmartRejectInfo* array, int32_t* count) {
    if (!array || !count || *count < 1) return RZCGI_ERR_ARGUMENT;
    const int32_t capacity = *count;
    std::memset(array, 0, static_cast<size_t>(capacity) * sizeof *array);
    XmlTree tree;
    int rc = QueryXml("get.smart.reject", CRZString("<content><channel>all</channel></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* content = tree->FindNode("content");
    if (!content) return RZCGI_ERR_FAILED;
    int32_t filled = 0;
    for (CRZXmlNode* child = content->GetFirstChild(); child; child = content->GetNextChild()) {
        if (std::strcmp(child->GetKey(), "reject") != 0) continue;
        if (filled == capacity) return RZCGI_ERR_FAILED;  // more entries than the caller has room for
        SmartRejectInfo& entry = array[filled++];
        if (const char* channel = GetChildValue(child, "channel")) entry.channel = TextToInt(channel);
        ReadReject(child, entry);
    }
    *count = filled;
    return 0;
}

int IRZCGIConfig::GetSmartChoice(int32_t channel, SmartChoiceConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    CRZString content;
    content.Append("<content><ch>%lld</ch></content>", static_cast<long long>(channel) + 1);
    XmlTree tree;
    int rc = QueryXml("g.smart.choice", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* choice = tree->FindNode("sc");
    if (!choice) return RZCGI_ERR_FAILED;
    // Function n of the list is bit n: ListToMask32 puts it at bit n - 1.
    if (const char* sup = GetAttrValue(choice, "sup")) config->supported = ListToMask32(sup) << 1;
    if (const char* val = GetAttrValue(choice, "val")) config->value = TextToInt(val);
    return 0;
}

int IRZCGIConfig::SetSmartChoice(int32_t channel, const SmartChoiceConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><ch id=\"%lld\"><sc val=\"%d\"></sc></ch></content>", static_cast<long long>(channel) + 1,
                   config->value);
    return CommandXml("s.smart.choice", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetSmartReject, (RZCGIHandle handle, int channel, SmartRejectInfo* info),
              GetSmartReject, (channel, info))
RZCGI_FORWARD(RZCGIConfigGetAllSmartReject, (RZCGIHandle handle, SmartRejectInfo* array, int* count),
              GetAllSmartReject, (array, count))
RZCGI_FORWARD(RZCGIConfigGetSmartChoice, (RZCGIHandle handle, int channel, SmartChoiceConfig* config),
              GetSmartChoice, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetSmartChoice, (RZCGIHandle handle, int channel, SmartChoiceConfig* config),
              SetSmartChoice, (channel, config))

// Face comparison of a channel: the base setting under "FDcomp" (switch,
// similarity threshold, main and sub type with the values the device
// supports, and the face databases with a selection flag each), and the
// week schedule and alarm linkage under "FDcomp.schedule" and
// "FDcomp.eventhandler", which take the shape of the detection alarms.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

const char kTag[] = "FDcomp";

// The value of a "maintype" or "subtype" element into value (when it has
// one), and the numbers 0 to 15 of its "sup" list into the support mask.
void ReadType(CRZXmlNode* root, const char* name, uint8_t& value, uint16_t& support) {
    CRZXmlNode* node = root->FindNode(name);
    if (!node) return;
    if (const char* text = node->GetValue()) value = static_cast<uint8_t>(TextToInt(text));
    const char* sup = IRZCGIConfig::GetAttrValue(node, "sup");
    if (!sup) return;
    int32_t values[IRZCGIConfig::kSplitMaxItems];
    uint32_t n = 0;
    IRZCGIConfig::SplitToInts(sup, ",", values, &n);
    for (uint32_t i = 0; i < n; ++i) {
        if (values[i] >= 0 && values[i] < 16) support = static_cast<uint16_t>(support | (1u << values[i]));
    }
}

// One "info" element: each attribute present gives its field; a name that
// does not fit leaves name empty.
void ReadDatabase(CRZXmlNode* info, FaceCompareItem& entry) {
    struct Number {
        const char* attr;
        int32_t FaceCompareItem::*field;
    };
    static const Number kNumbers[] = {{"id", &FaceCompareItem::id},
                                      {"sum", &FaceCompareItem::sum},
                                      {"size", &FaceCompareItem::size},
                                      {"en", &FaceCompareItem::en}};
    for (const Number& number : kNumbers) {
        if (const char* value = IRZCGIConfig::GetAttrValue(info, number.attr)) entry.*number.field = TextToInt(value);
    }
    if (const char* name = IRZCGIConfig::GetAttrValue(info, "name")) CopyIfShorter(entry.name, name);
}

// Drops the blank of every "= " in text in one pass, with the result of
// replacing each "= " by "=" from left to right ("=  " keeps one blank).
void JoinEquals(std::string& text) {
    const size_t length = text.size();
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        text[out++] = c;
        if (c == '=' && i + 1 < length && text[i + 1] == ' ') ++i;
    }
    text.resize(out);
}

}  // namespace

int IRZCGIConfig::GetFaceCompareBase(int32_t channel, FaceCompareConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    const CRZString content = ChannelContent(channel, nullptr);
    CRZString request;
    BuildXmlRequest("get.smart.FDcomp", &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The device writes some attributes with a blank after the equals sign.
    JoinEquals(request.str());
    XmlTree tree(CRZXmlNode::ParseXml(std::move(request.str())));  // the tree takes the reply over
    if (!tree) return RZCGI_ERR_FAILED;
    rc = GetNodeError(tree.get());
    if (rc != 0) return rc;

    FaceCompareBase& base = config->base;
    base.enabled = TextToBool(GetChildValue(tree.get(), "enabled")) ? 1 : 0;
    if (const char* sim = GetChildValue(tree.get(), "sim")) base.sim = static_cast<uint16_t>(TextToInt(sim));
    ReadType(tree.get(), "maintype", base.maintype, base.maintypeSupport);
    ReadType(tree.get(), "subtype", base.subtype, base.subtypeSupport);
    CRZXmlNode* databases = tree->FindNode(kTag);
    if (!databases) return 0;
    uint32_t count = 0;
    for (CRZXmlNode* child = databases->GetFirstChild(); child && count < RZCGI_FACE_COMPARE_DBS;
         child = databases->GetNextChild()) {
        if (!CRZString::IsEqual(child->GetKey(), "info")) continue;
        ReadDatabase(child, base.entries[count]);
        ++count;
    }
    base.count = count;
    return 0;
}

int IRZCGIConfig::SetFaceCompareBase(int32_t channel, const FaceCompareConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    const FaceCompareBase& base = config->base;
    CRZString content;
    content.Append("<content><channel><id>%lld</id><FDcomp>", static_cast<long long>(channel) + 1);
    content.Append("<enabled>%s</enabled><sim>%d</sim><maintype>%d</maintype><subtype>%d</subtype><msk>",
                   BoolToText(base.enabled), base.sim, base.maintype, base.subtype);
    // Every entry counts here, whatever count says; the device numbers its
    // databases from 1 in this list.
    const char* separator = "";
    for (const FaceCompareItem& entry : base.entries) {
        if (entry.en == 0) continue;
        content.Append("%s%lld", separator, static_cast<long long>(entry.id) + 1);
        separator = ",";
    }
    content.AppendText("</msk></FDcomp></channel></content>");
    return CommandXml("set.smart.FDcomp", content);
}

int IRZCGIConfig::GetFaceCompare(int32_t channel, FaceCompareConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    int rc = GetFaceCompareBase(channel, config);
    if (rc != 0) return rc;
    return ReadSmartAlarm(kTag, SmartAlarmIndex::Channel, channel, &config->schedule, &config->linkage);
}

int IRZCGIConfig::SetFaceCompare(int32_t channel, const FaceCompareConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    int rc = CheckWeeklySchedule(&config->schedule.week);
    if (rc != 0) return rc;
    rc = SetFaceCompareBase(channel, config);
    if (rc != 0) return rc;
    return WriteSmartAlarm(kTag, SmartAlarmIndex::Channel, channel, &config->schedule, &config->linkage);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetFaceCompare, (RZCGIHandle handle, int channel, FaceCompareConfig* config),
              GetFaceCompare, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetFaceCompare, (RZCGIHandle handle, int channel, FaceCompareConfig* config),
              SetFaceCompare, (channel, config))

// Smart plan and exclusion of a channel. One table names the analysis
// functions in index order with the plan group that holds each one in the
// "get.smart.plan" reply; the exclusion commands use the same names for the
// non-thermal functions.

#include <cstdint>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// One row of kFunctions. GetSmartPlan uses both members to find a function in the reply, while the
// exclusion calls use only name.
struct SmartFunction {
    const char* name;   // element name in replies and requests
    const char* group;  // plan group that holds it
};

// kFunctions and kPlanGroups both point at these five arrays, so GetSmartPlan can tell whether a
// function belongs to a group by comparing addresses. A separate literal with the same spelling in
// either table might not match.
constexpr const char kPerimeter[] = "Perimeter_Protection";
constexpr const char kObject[] = "Object_Detection";
constexpr const char kCounting[] = "People_Counting";
constexpr const char kOrdinary[] = "Ordinary_Smart";
constexpr const char kThermal[] = "Thermal";

// Row order is a contract: the row number is the index into info->entries of both readers and the
// index that SetSmartExclude takes. The thermal rows stay last because the exclusion code handles
// just the rows below RZCGI_SMART_EXCLUDE_FUNCTIONS and answers higher ones with the thermal
// error.
const SmartFunction kFunctions[RZCGI_SMART_FUNCTIONS] = {
    {"cross", kPerimeter},   {"invade", kPerimeter},   {"in", kPerimeter},       {"out", kPerimeter},
    {"md", kPerimeter},      {"face", kObject},        {"crosscnt", kCounting},  {"crowd", kCounting},
    {"move", kOrdinary},     {"left", kOrdinary},      {"lose", kOrdinary},      {"wander", kOrdinary},
    {"park", kOrdinary},     {"defocus", kOrdinary},   {"scenechg", kOrdinary},  {"heatmap", kOrdinary},
    {"oldcrowd", kOrdinary}, {"audioex", kOrdinary},   {"temperature", kThermal}, {"firePoint", kThermal},
    {"fireWork", kThermal},
};

// GetSmartPlan looks for these groups alone, so a function whose group is absent here would keep
// its zeros.
const char* const kPlanGroups[] = {kPerimeter, kObject, kCounting, kOrdinary, kThermal};

// The exclusion texts naming a group, at positions 1 to 4.
const char* const kExcludeGroups[] = {"Perimeter Protection", "Object Detection", "People Counting",
                                      "Ordinary Smart"};

// Exclusion texts that name one function of the counting group.
struct NamedFunction {
    const char* text;
    int32_t function;
};
const NamedFunction kExcludeFunctions[] = {
    {"People Flow counting", RZCGI_SMART_FN_CROSSCNT},
    {"Crowd Density Monitoring", RZCGI_SMART_FN_CROWD},
};

// Any non-zero number becomes 1, so "2" gives 1 and "0" gives 0.
uint8_t NonZero(const char* text) { return TextToInt(text) != 0 ? 1 : 0; }

// Texts are compared exactly, case included. A text found in neither table leaves entry as the
// caller prepared it: group 0 and function RZCGI_SMART_FN_NONE.
void ReadExclusion(const char* text, SmartExcludeEntry& entry) {
    for (const NamedFunction& named : kExcludeFunctions) {
        if (std::strcmp(text, named.text) == 0) {
            entry.group = RZCGI_SMART_GROUP_PEOPLE_COUNTING;
            entry.function = named.function;
            return;
        }
    }
    // A text that names a whole group sets only the group; function keeps RZCGI_SMART_FN_NONE.
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kExcludeGroups / sizeof kExcludeGroups[0]); ++i) {
        if (std::strcmp(text, kExcludeGroups[i]) == 0) {
            // Position plus one keeps 0 free for "no group": "Object Detection" is found at i = 1
            // and gives group 2.
            entry.group = i + 1;
            return;
        }
    }
}

CRZString ReadContent(int32_t channel) { return IRZCGIConfig::ChannelContent(channel, nullptr); }

}  // namespace

int IRZCGIConfig::GetSmartPlan(int32_t channel, SmartPlanInfo* info) {
    if (channel < 0 || !info) return RZCGI_ERR_ARGUMENT;
    // Cleared before the request, so a failed call leaves zeros and a function missing from the
    // reply reads as unsupported and off.
    std::memset(info, 0, sizeof *info);
    XmlTree tree;
    int rc = QueryXml("get.smart.plan", ReadContent(channel), tree);
    if (rc != 0) return rc;
    CRZXmlNode* plan = tree->FindNode("smartplan");
    if (!plan) return RZCGI_ERR_FAILED;
    for (const char* groupName : kPlanGroups) {
        CRZXmlNode* group = plan->FindNode(groupName);
        if (!group) continue;
        for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {
            // An address comparison, valid because both tables share the group arrays.
            if (kFunctions[i].group != groupName) continue;
            CRZXmlNode* function = group->FindNode(kFunctions[i].name);
            if (!function) continue;
            if (const char* support = GetChildValue(function, "support")) info->entries[i].support = NonZero(support);
            if (const char* enable = GetChildValue(function, "enable")) info->entries[i].enable = NonZero(enable);
        }
    }
    return 0;
}

int IRZCGIConfig::GetSmartExclude(int32_t channel, SmartExcludeInfo* info) {
    if (channel < 0 || !info) return RZCGI_ERR_ARGUMENT;
    std::memset(info, 0, sizeof *info);
    // Zero from the memset is not relied on to mean "no function", so each entry gets the explicit
    // value before anything is read.
    for (SmartExcludeEntry& entry : info->entries) entry.function = RZCGI_SMART_FN_NONE;
    XmlTree tree;
    int rc = QueryXml("get.smart.exclude", ReadContent(channel), tree);
    if (rc != 0) return rc;
    CRZXmlNode* exclude = tree->FindNode("smartexclude");
    if (!exclude) {
        // Nothing to exclude: the device's answer stands when its body says so.
        CRZXmlNode* body = tree->FindNode("body");
        int32_t error = 0;
        const char* text = body ? GetChildValue(body, "error") : nullptr;
        // An "error" of 0 in the body therefore returns success with cleared entries, and another
        // number is passed on as the result. No body, no "error" or a text that is not a whole
        // number gives RZCGI_ERR_FAILED.
        return text && TextToWholeInt(text, &error) ? error : RZCGI_ERR_FAILED;
    }
    for (int i = 0; i < RZCGI_SMART_EXCLUDE_FUNCTIONS; ++i) {
        CRZXmlNode* function = exclude->FindNode(kFunctions[i].name);
        if (!function) continue;
        SmartExcludeEntry& entry = info->entries[i];
        if (const char* text = GetChildValue(function, "exclution")) ReadExclusion(text, entry);
        if (const char* reboot = GetChildValue(function, "reboot")) entry.reboot = TextToInt(reboot);
    }
    return 0;
}

int IRZCGIConfig::SetSmartExclude(int32_t channel, int32_t index, uint8_t enable) {
    // The whole table is the limit here, so an index past its end is an argument error, while a
    // thermal row passes on to its own error code below.
    if (channel < 0 || index < 0 || index >= RZCGI_SMART_FUNCTIONS) return RZCGI_ERR_ARGUMENT;
    if (index >= RZCGI_SMART_EXCLUDE_FUNCTIONS) return RZCGI_ERR_SMART_THERMAL;
    const char* name = kFunctions[index].name;
    CRZString content;
    content.AppendText("<content><channel>");
    // Requests count channels from 1. Widening before the addition keeps the largest channel from
    // overflowing: 2147483647 is sent as 2147483648.
    content.Append("<id>%lld</id>", static_cast<long long>(channel) + 1);
    // The table name is the element name. Index 4 with enable 1 sends an "md" element whose
    // "enabled" is "true".
    content.Append("<%s><enabled>%s</enabled></%s>", name, enable ? "true" : "false", name);
    content.AppendText("</channel></content>");
    return CommandXml("set.smart.exclude", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetSmartPlan, (RZCGIHandle handle, int channel, SmartPlanInfo* info),
              GetSmartPlan, (channel, info))
RZCGI_FORWARD(RZCGIConfigGetSmartExclude, (RZCGIHandle handle, int channel, SmartExcludeInfo* info),
              GetSmartExclude, (channel, info))
RZCGI_FORWARD(RZCGIConfigSetSmartExclude, (RZCGIHandle handle, int channel, int index, uint8_t enable),
              SetSmartExclude, (channel, index, enable))

// Device abilities. The disk and system abilities fill one flat table of
// flags, each entry from one reply element (most of them inside a group
// element); the channel abilities fill one record.

#include <cstdint>
#include <cstring>

#include "rzcgi/device/device_abilities.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// One entry of the system ability: the element, the group it is looked up
// below (null: anywhere in the reply) and the entry it fills.
struct AbilityElement {
    const char* group;
    const char* element;
    int entry;
};

const AbilityElement kSysAbility[] = {
    {"mskai", "peds", RZCGI_ABILITY_PEDESTRIAN},
    {"mskai", "vehc", RZCGI_ABILITY_VEHICLE},
    {"msk7", "lprcmpex", RZCGI_ABILITY_PLATE_COMPARE_EX},
    {"mskai", "lprcmp", RZCGI_ABILITY_PLATE_COMPARE},
    {"mskai", "lprsnap", RZCGI_ABILITY_PLATE_SNAP},
    {"mskai", "face", RZCGI_ABILITY_FACE},
    {"msk5", "ligthdeter", RZCGI_ABILITY_LIGHT_DETERRENCE},
    {"msk4", "pedsind", RZCGI_ABILITY_PEDESTRIAN_IND},
    {"msk4", "vehcind", RZCGI_ABILITY_VEHICLE_IND},
    {"msk5", "illschedule", RZCGI_ABILITY_ILLUMINATION_SCHEDULE},
    {"actmsk", "ptz", RZCGI_ABILITY_LINK_PTZ},
    {"actmsk", "tip", RZCGI_ABILITY_LINK_TIP},
    {"actmsk", "almout", RZCGI_ABILITY_LINK_ALARM_OUT},
    {"actmsk", "beep", RZCGI_ABILITY_LINK_BEEP},
    {"actmsk", "tour", RZCGI_ABILITY_LINK_TOUR},
    {"actmsk", "email", RZCGI_ABILITY_LINK_EMAIL},
    {nullptr, "newautoip", RZCGI_ABILITY_NEW_AUTO_IP},
    {nullptr, "smartspace", RZCGI_ABILITY_SMART_SPACE},
    {"msk7", "peoplecounting", RZCGI_ABILITY_PEOPLE_COUNTING},
    {"msk7", "new_eventrecord_protocol", RZCGI_ABILITY_NEW_EVENT_RECORD},
    {nullptr, "enhance", RZCGI_ABILITY_ENHANCE},
    {"ptztour", "Loc3D", RZCGI_ABILITY_3D_LOCATE},
    {"msk5", "stitching", RZCGI_ABILITY_STITCHING},
    {"mskai", "cross", RZCGI_ABILITY_CROSS_LINE},
    {"mskai", "invade", RZCGI_ABILITY_INTRUSION},
    {"msk7", "temperature", RZCGI_ABILITY_TEMPERATURE},
    {"msk7", "firePoint", RZCGI_ABILITY_FIRE_POINT},
    {"msk7", "fireWork", RZCGI_ABILITY_FIREWORK},
    {"msk6", "disarm", RZCGI_ABILITY_DISARM},
    {"msk8", "wiper", RZCGI_ABILITY_WIPER},
};

// The outputs of a channel's abilities, in record order.
const struct {
    const char* element;
    int32_t ChannelAbility::*field;
} kChannelAbility[] = {
    {"sirenlist", &ChannelAbility::sirenlist},
    {"uploadsiren", &ChannelAbility::uploadsiren},
    {"filllightmode", &ChannelAbility::filllightmode},
    {"lightP", &ChannelAbility::lightP},
    {"alarmtrigger", &ChannelAbility::alarmtrigger},
    {"PeopleFlowCounting", &ChannelAbility::PeopleFlowCounting},
    {"ThreeDLocate", &ChannelAbility::ThreeDLocate},
    {"wiper", &ChannelAbility::wiper},
};

constexpr int32_t kMaxChannel = 128;

uint8_t Low8(const char* text) { return static_cast<uint8_t>(static_cast<uint32_t>(TextToInt(text)) & 0xffu); }

// Sets entry from a value that is present and not empty.
void SetEntry(AbilityFlags* flags, int entry, const char* value) {
    if (value && *value) flags->entries[entry] = Low8(value);
}

// The "enhance" element's attributes "tip" and "resolution".
void ReadEnhanceAttributes(CRZXmlNode* enhance, AbilityFlags* flags) {
    if (!enhance) return;
    for (CRZXmlAttr* attr = enhance->GetFirstAttr(); attr; attr = enhance->GetNextAttr()) {
        if (std::strcmp(attr->GetKey(), "resolution") == 0)
            flags->entries[RZCGI_ABILITY_ENHANCE_RESOLUTION] = Low8(attr->GetValue());
        else if (std::strcmp(attr->GetKey(), "tip") == 0)
            flags->entries[RZCGI_ABILITY_ENHANCE_TIP] = Low8(attr->GetValue());
    }
}

const CRZString kEmptyContent("<content></content>");

}  // namespace

int IRZCGIConfig::GetAbility(AbilityFlags* flags) {
    if (!flags) return RZCGI_ERR_ARGUMENT;
    std::memset(flags, 0, sizeof *flags);
    // Both requests run whatever the first answered; the first failure is
    // the result.
    int hdd = GetHddAbility(flags);
    int sys = GetSysAbility(flags);
    return hdd != 0 ? hdd : sys;
}

int IRZCGIConfig::GetHddAbility(AbilityFlags* flags) {
    if (!flags) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.hdd.ability", kEmptyContent, tree);
    if (rc != 0) return rc;
    SetEntry(flags, RZCGI_ABILITY_RAID, GetChildValue(tree.get(), "enable_raid"));
    return 0;
}

int IRZCGIConfig::GetSysAbility(AbilityFlags* flags) {
    if (!flags) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("g.sys.ability", kEmptyContent, tree);
    if (rc != 0) return rc;
    for (const AbilityElement& item : kSysAbility) {
        CRZXmlNode* scope = item.group ? tree->FindNode(item.group) : tree.get();
        if (scope) SetEntry(flags, item.entry, GetChildValue(scope, item.element));
    }
    ReadEnhanceAttributes(tree->FindNode("enhance"), flags);
    return 0;
}

int IRZCGIConfig::GetChannelAbility(ChannelAbility* ability) {
    if (!ability) return RZCGI_ERR_ARGUMENT;
    if (ability->channel < 1 || ability->channel > kMaxChannel) return RZCGI_ERR_FAILED;
    CRZString content;
    content.Append("<content><channel>%d</channel></content>", ability->channel);
    CRZString request;
    BuildXmlRequest("g.ch.ability", &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The reply's "error" is not consulted: its "ability" element decides.
    XmlTree tree(CRZXmlNode::ParseXml(std::move(request.str())));
    if (!tree) return RZCGI_ERR_FAILED;
    CRZXmlNode* node = tree->FindNode("ability");
    if (!node) return RZCGI_ERR_FAILED;
    for (const auto& item : kChannelAbility) {
        const char* value = GetChildValue(node, item.element);
        if (value && *value) ability->*item.field = TextToInt(value);
    }
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetABility, (RZCGIHandle handle, AbilityFlags* flags), GetAbility, (flags))
RZCGI_FORWARD(RZCGIConfigGetChannelAbility, (RZCGIHandle handle, ChannelAbility* ability),
              GetChannelAbility, (ability))

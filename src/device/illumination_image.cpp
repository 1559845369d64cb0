// Illumination of a camera: the typed week schedule
// ("get.illumination.schedule" / "set.illumination.schedule"; every period
// names its light and every day carries six periods), the settings of the
// infrared and white lights ("get.illumination.config" /
// "set.illumination.config"), the defaults ("set.illumination.default") and
// the image abilities ("get.image_setting.ability").

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rzcgi/device/illumination_image.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Lights by TypedScheduleSlot::type.
const char* const kLightNames[] = {"smart", "led", "ir"};
// Modes by IllumGroup::mode, with their bits in IllumGroup::supported.
const char* const kModeNames[] = {"close", "auto", "manual"};

// The levels of a light: element, value and range names, field.
struct LevelField {
    const char* element;
    const char* value;
    const char* range;
    // Points at one three-number level of IllumGroup: index 0 holds the current value, 1 the
    // minimum and 2 the maximum. The pointer to member lets one loop serve all the levels.
    int32_t (IllumGroup::*field)[3];
};
// ReadGroup and WriteGroup both walk this table, so a row added here is read for the infrared
// light and can be written for either light. The third row has its own child names, "val" and
// "rge", which is why the names are stored per row.
const LevelField kLevels[] = {
    {"level", "value", "range", &IllumGroup::level},
    {"level_near", "value", "range", &IllumGroup::level_near},
    {"lvl3", "val", "rge", &IllumGroup::lvl3},
};

// Plain substring test; Find takes the part first and the text second, the reverse of this
// helper's order. A word also matches inside a longer one.
bool Contains(const char* text, const char* part) { return CRZString::Find(part, text) != nullptr; }

// "h:m:s" into the time, only when all three numbers scan.
void ReadClock(const char* text, CGITime& time) {
    // Scanning into a local first keeps a half-read time out of the caller's struct: "12:30" gives
    // two numbers and leaves time as it was.
    int32_t v[3] = {};
    if (!text || IRZCGIConfig::ScanInts(text, ':', v, 3) != 3) return;
    time.hour = v[0];
    time.minute = v[1];
    time.second = v[2];
}

// A level below group: its value, and min and max when the range holds two numbers.
void ReadLevel(CRZXmlNode* group, const LevelField& level, IllumGroup& out) {
    CRZXmlNode* node = group->FindNode(level.element);
    if (!node) return;
    // Aliases the array inside out that the table row selects, so the writes below land in the
    // group itself. A value of "40" and a range of "0,100" end as {40, 0, 100}.
    int32_t (&field)[3] = out.*level.field;
    if (const char* v = IRZCGIConfig::GetChildValue(node, level.value)) field[0] = TextToInt(v);
    int32_t range[2] = {};
    const char* text = IRZCGIConfig::GetChildValue(node, level.range);
    // Minimum and maximum are stored together or not at all. A maximum left at 0 makes WriteGroup
    // treat the level as absent, even when a value was read.
    if (text && IRZCGIConfig::ScanInts(text, ',', range, 2) == 2) {
        field[1] = range[0];
        field[2] = range[1];
    }
}

// A light below group. The white light has no slider, no near or third
// level and no total.
void ReadGroup(CRZXmlNode* group, bool infrared, IllumGroup& out) {
    if (infrared) {
        if (const char* v = IRZCGIConfig::GetChildValue(group, "total")) out.total = TextToInt(v);
    }
    if (CRZXmlNode* mode = group->FindNode("mode")) {
        const char* value = IRZCGIConfig::GetChildValue(mode, "value");
        // A name outside kModeNames keeps the earlier mode, which is 0 ("close") after the
        // clearing in GetIlluminationConfig.
        for (uint32_t m = 0; m < 3; ++m) {
            if (CRZString::IsEqual(value, kModeNames[m])) out.mode = m;
        }
        if (const char* supported = IRZCGIConfig::GetChildValue(mode, "supported")) {
            for (uint32_t m = 0; m < 3; ++m) {
                // Bit m stands for kModeNames[m], so a text naming "auto" and "manual" gives 2 | 4
                // = 6. Bits are only added, so out must start cleared.
                if (Contains(supported, kModeNames[m])) out.supported |= 1u << m;
            }
            if (infrared) {
                // The slider starts at 1 once a "supported" text exists, and the tests below may
                // override it; the last match wins, so their order matters. Without that text it
                // keeps its cleared 0, the same number "noslidebar" gives.
                out.slider = 1;
                if (Contains(supported, "noslidebar")) out.slider = 0;
                if (Contains(supported, "slidebar2")) out.slider = 2;
                if (Contains(supported, "slidebar3")) out.slider = 3;
            }
        }
    }
    for (const LevelField& level : kLevels) {
        // Comparing the member pointers singles out the plain level, the one row read for the
        // white light. Its other levels keep a maximum of 0, so WriteGroup leaves them out after a
        // read.
        if (infrared || level.field == &IllumGroup::level) ReadLevel(group, level, out);
    }
}

// Writes only the mode and the current value of each level. The total, the supported modes, the
// slider and the ranges that ReadGroup collects do not go out. A cleared group becomes mode
// "close" with no levels.
void WriteGroup(CRZString& content, const char* name, const IllumGroup& group) {
    // Clamping keeps the index inside the three names; a mode of 2 or more goes out as "manual".
    content.Append("<%s><mode><value>%s</value></mode>", name, kModeNames[group.mode < 2 ? group.mode : 2]);
    for (const LevelField& level : kLevels) {
        const int32_t (&field)[3] = group.*level.field;
        // The maximum decides, not the value: {0, 0, 100} is written as 0, while {40, 0, 0} is
        // dropped. A caller that fills a group by hand must set the maximum too.
        if (field[2] == 0) continue;  // no such level
        content.Append("<%s><%s>%d</%s></%s>", level.element, level.value, field[0], level.value, level.element);
    }
    content.Append("</%s>", name);
}

}  // namespace

// ---- Illumination schedule ------------------------------------------------------

int IRZCGIConfig::ParseTypedScheduleSlot(int32_t day, int32_t slot, IlluminationSchedule* out, CRZXmlNode* schedule) {
    // The bounds are checked before day and slot index out->days. The entry is not cleared here,
    // so fields that the reply lacks keep what the caller put there.
    if (!out || !schedule || day < 0 || day >= RZCGI_ILLUM_DAYS || slot < 0 || slot >= RZCGI_ILLUM_PERIODS)
        return RZCGI_ERR_ARGUMENT;
    CRZXmlNode* dayNode = schedule->FindNode(FormatWeekday(day));
    // A missing day is an error, while a missing period further down returns 0 and leaves its
    // entry alone. GetTypedSchedule ignores both results, so a gap in the reply does not fail the
    // whole read.
    if (!dayNode) return RZCGI_ERR_FAILED;
    char name[16];
    // Periods count from 1 in the XML, so slot 0 is "time1" and slot 5 is "time6".
    std::snprintf(name, sizeof name, "time%d", slot + 1);
    CRZXmlNode* period = dayNode->FindNode(name);
    if (!period) return 0;
    TypedScheduleSlot& entry = out->days[day][slot];
    const char* type = GetChildValue(period, "type");
    // An unknown light name changes nothing; in a cleared schedule the type then stays 0, the same
    // as "smart".
    for (uint32_t t = 0; t < 3; ++t) {
        if (CRZString::IsEqual(type, kLightNames[t])) entry.type = t;
    }
    ReadClock(GetChildValue(period, "start"), entry.slot.start);
    ReadClock(GetChildValue(period, "end"), entry.slot.end);
    if (const char* enabled = GetChildValue(period, "enabled")) entry.slot.enabled = TextToBool(enabled) ? 1 : 0;
    return 0;
}

// Fills the week from the "schedule" element of the given command's reply. It does not clear the
// output, so the caller has to do that first, as GetIlluminationSchedule does.
int IRZCGIConfig::GetTypedSchedule(const char* command, int32_t channel, IlluminationSchedule* schedule) {
    if (!command || !schedule || channel < 0) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml(command, ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* node = tree->FindNode("schedule");
    if (!node) return RZCGI_ERR_FAILED;
    for (int32_t day = 0; day < RZCGI_ILLUM_DAYS; ++day) {
        for (int32_t slot = 0; slot < RZCGI_ILLUM_PERIODS; ++slot) ParseTypedScheduleSlot(day, slot, schedule, node);
    }
    return 0;
}

int IRZCGIConfig::GetIlluminationSchedule(int32_t channel, IlluminationSchedule* schedule) {
    if (channel < 0 || !schedule) return RZCGI_ERR_ARGUMENT;
    // Clearing comes before the query, so a failed request leaves an all-zero week instead of old
    // data.
    std::memset(schedule, 0, sizeof *schedule);
    return GetTypedSchedule("get.illumination.schedule", channel, schedule);
}

int IRZCGIConfig::SetIlluminationSchedule(int32_t channel, const IlluminationSchedule* schedule) {
    if (channel < 0 || !schedule) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // Channels count from 0 here and from 1 in the XML. The sum is made in 64 bits because channel
    // + 1 would overflow an int32_t at 2147483647.
    content.Append("<content><channel><id>%lld</id><schedule>", static_cast<long long>(channel) + 1);
    // The whole week goes out, disabled periods included, under the same day and period names that
    // ParseTypedScheduleSlot looks up.
    for (int32_t day = 0; day < RZCGI_ILLUM_DAYS; ++day) {
        content.Append("<%s>", FormatWeekday(day));
        for (int32_t slot = 0; slot < RZCGI_ILLUM_PERIODS; ++slot) {
            const TypedScheduleSlot& entry = schedule->days[day][slot];
            const CGITime& start = entry.slot.start;
            const CGITime& end = entry.slot.end;
            // Times are padded to two digits, so 7:5:0 becomes 07:05:00. A type of 3 or more lies
            // outside kLightNames and is sent as an empty element.
            content.Append("<time%d><type>%s</type><start>%02d:%02d:%02d</start><end>%02d:%02d:%02d</end>"
                           "<enabled>%s</enabled></time%d>",
                           slot + 1, entry.type < 3 ? kLightNames[entry.type] : "", start.hour, start.minute,
                           start.second, end.hour, end.minute, end.second,
                           BoolToText(entry.slot.enabled), slot + 1);
        }
        content.Append("</%s>", FormatWeekday(day));
    }
    content.AppendText("</schedule></channel></content>");
    return CommandXml("set.illumination.schedule", content);
}

// ---- Illumination settings --------------------------------------------------------

int IRZCGIConfig::GetIlluminationConfig(int32_t channel, IlluminationConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // The reads below rely on this: present and the supported masks are built up with |=, and a
    // level's maximum of 0 has to mean that the level is absent.
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml("get.illumination.config", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    if (CRZXmlNode* ir = tree->FindNode("ir")) {
        // The present bit tells a light that the device did not report from one whose settings are
        // all 0.
        config->present |= RZCGI_ILLUM_PRESENT_IR;
        ReadGroup(ir, true, config->ir);
    }
    if (CRZXmlNode* led = tree->FindNode("led")) {
        config->present |= RZCGI_ILLUM_PRESENT_LED;
        ReadGroup(led, false, config->led);
    }
    if (CRZXmlNode* over = tree->FindNode("over_exp")) {
        if (const char* v = GetChildValue(over, "value")) config->over_exp_value = TextToInt(v);
        const char* supported = GetChildValue(over, "supported");
        if (Contains(supported, "0")) config->over_exp_supported |= 1u;
        if (Contains(supported, "1")) config->over_exp_supported |= 2u;
    }
    return 0;
}

int IRZCGIConfig::SetIlluminationConfig(int32_t channel, const IlluminationConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // Unlike in the schedule request, the channel element closes before the settings, which follow
    // beside it in "illumination".
    content.Append("<content><channel><id>%lld</id></channel><illumination>", static_cast<long long>(channel) + 1);
    WriteGroup(content, "ir", config->ir);
    WriteGroup(content, "led", config->led);
    content.Append("<over_exp><value>%d</value></over_exp></illumination></content>", config->over_exp_value);
    return CommandXml("set.illumination.config", content);
}

// The request carries only the channel, and no settings come back to the caller;
// GetIlluminationConfig has to be called to see the new ones.
int IRZCGIConfig::IlluminationDefault(int32_t channel) {
    if (channel < 0) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><channel><id>%lld</id></channel></content>", static_cast<long long>(channel) + 1);
    return CommandXml("set.illumination.default", content);
}

// ---- Image ability ------------------------------------------------------------------

int IRZCGIConfig::GetImageAbility(int32_t channel, ImageAbility* ability) {
    if (channel < 0 || !ability) return RZCGI_ERR_ARGUMENT;
    // Reset before the query, so the mask holds no old abilities when the request fails.
    ability->mask = 0;
    XmlTree tree;
    int rc = QueryXml("get.image_setting.ability", ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* node = tree->FindNode("ability");
    if (!node) return RZCGI_ERR_FAILED;
    // "smartir" below "ability", the others from the reply's root.
    struct Flag {
        CRZXmlNode* from;
        const char* name;
        uint64_t bit;
    } const flags[] = {
        {node, "smartir", RZCGI_IMAGE_SMARTIR},
        {tree.get(), "dualir", RZCGI_IMAGE_DUALIR},
        {tree.get(), "tir", RZCGI_IMAGE_TIR},
        {tree.get(), "irnoaf", RZCGI_IMAGE_IRNOAF},
    };
    for (const Flag& flag : flags) {
        const char* v = GetChildValue(flag.from, flag.name);
        // Only a value of exactly 1 sets the bit; a missing element or another number leaves it
        // clear.
        if (v && TextToInt(v) == 1) ability->mask |= flag.bit;
    }
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetIlluminationSchedule, (RZCGIHandle handle, int channel, IlluminationSchedule* schedule),
              GetIlluminationSchedule, (channel, schedule))
RZCGI_FORWARD(RZCGIConfigSetIlluminationSchedule, (RZCGIHandle handle, int channel, IlluminationSchedule* schedule),
              SetIlluminationSchedule, (channel, schedule))
RZCGI_FORWARD(RZCGIConfigGetIlluminationConfig, (RZCGIHandle handle, int channel, IlluminationConfig* config),
              GetIlluminationConfig, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetIlluminationConfig, (RZCGIHandle handle, int channel, IlluminationConfig* config),
              SetIlluminationConfig, (channel, config))
RZCGI_FORWARD(RZCGIConfigIlluminationDefault, (RZCGIHandle handle, int channel), IlluminationDefault, (channel))
RZCGI_FORWARD(RZCGIConfigGetImageAbility, (RZCGIHandle handle, int channel, ImageAbility* ability),
              GetImageAbility, (channel, ability))

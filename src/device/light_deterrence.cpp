// Light deterrence of a camera: "get.alarm.lightdeter" / "set.alarm.lightdeter"
// for the switch, time and mode, and the shared week schedule under
// ".schedule" (no alarm linkage). The warning light and whistle state comes
// with "get.system.status"; "set.system.warninglight" and
// "set.system.whistle" set them off.

#include <cstdint>
#include <cstring>

#include "rzcgi/device/light_deterrence.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// "<content><channel><id>channel + 1</id></channel></content>".
CRZString ChannelIdContent(int32_t channel) {
    CRZString content;
    // Channel 0 becomes id 1. Widening before the addition keeps channel 2147483647 from
    // overflowing.
    content.Append("<content><channel><id>%lld</id></channel></content>", static_cast<long long>(channel) + 1);
    return content;
}

}  // namespace

// Reads the switch, time and mode but not the schedule. It does not clear config: a reply without
// "lighttime" or "lightmode" leaves the earlier number in place, so GetLightDeter clears the
// struct first.
int IRZCGIConfig::GetLightDeterBase(int32_t channel, LightDeterConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.alarm.lightdeter", ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* light = tree->FindNode("lightdeter");
    if (!light) return RZCGI_ERR_FAILED;
    config->enabled = TextToBool(GetChildValue(light, "enabled")) ? 1 : 0;
    // A negative number wraps into the unsigned field, -1 becoming 4294967295; SetLightDeter casts
    // it back to int32_t and sends -1 again.
    if (const char* v = GetChildValue(light, "lighttime")) config->lighttime = static_cast<uint32_t>(TextToInt(v));
    if (const char* v = GetChildValue(light, "lightmode")) config->lightmode = static_cast<uint32_t>(TextToInt(v));
    return 0;
}

int IRZCGIConfig::GetLightDeterSchedule(int32_t channel, ScheduleConfig* schedule) {
    if (channel < 0 || !schedule) return RZCGI_ERR_ARGUMENT;
    // Only the week and its count are handed on, the two fields of ScheduleConfig that the shared
    // reader fills.
    return GetWeeklySchedule("get.alarm.lightdeter.schedule", channel, &schedule->week, &schedule->count);
}

int IRZCGIConfig::GetLightDeter(int32_t channel, LightDeterConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // Must come before both reads, since GetLightDeterBase may leave fields untouched.
    std::memset(config, 0, sizeof *config);
    int rc = GetLightDeterBase(channel, config);
    if (rc != 0) return rc;
    // When this second request fails, config already holds the switch, time and mode, so a
    // non-zero result does not mean an empty struct.
    return GetLightDeterSchedule(channel, &config->schedule);
}

int IRZCGIConfig::SetLightDeter(int32_t channel, const LightDeterConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // The schedule is checked before anything is sent, so one that fails the check leaves the
    // device's switch, time and mode unchanged too.
    int rc = CheckScheduleConfig(&config->schedule);
    if (rc != 0) return rc;
    const long long id = static_cast<long long>(channel) + 1;
    CRZString content;
    content.Append("<content><channel><id>%lld</id><lightdeter><enabled>%s</enabled><lighttime>%d</lighttime>"
                   "<lightmode>%d</lightmode></lightdeter></channel></content>",
                   id, BoolToText(config->enabled), static_cast<int32_t>(config->lighttime),
                   static_cast<int32_t>(config->lightmode));
    // Settings and schedule travel as two separate requests, settings first. If this one fails the
    // schedule is not sent; if the schedule fails afterwards, the settings sent here are not
    // rolled back.
    rc = CommandXml("set.alarm.lightdeter", content);
    if (rc != 0) return rc;
    CRZString prefix;
    // Opens the elements that go before the schedule. The closing text passed below must end the
    // same elements in reverse order: lightdeter, channel, content.
    prefix.Append("<content><channel><id>%lld</id><lightdeter>", id);
    return SetWeeklySchedule("set.alarm.lightdeter.schedule", &config->schedule.week, config->schedule.count,
                             prefix.c_str(), "</lightdeter></channel></content>");
}

int IRZCGIConfig::GetWarningLightWhistle(int32_t channel, WarningLightStatus* status) {
    if (channel < 0 || !status) return RZCGI_ERR_ARGUMENT;
    std::memset(status, 0, sizeof *status);
    XmlTree tree;
    int rc = QueryXml("get.system.status", ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* state = tree->FindNode("status");
    if (!state) return RZCGI_ERR_FAILED;
    // The present flag separates a device that does not report the light from one whose light is
    // off, since warningLight is 0 in both cases. The whistle below works the same way.
    if (CRZXmlNode* light = state->FindNode("warningLight")) {
        status->warningLightPresent = 1;
        // The state is the text of the element itself, not of a child named "value".
        status->warningLight = TextToBool(light->GetValue()) ? 1 : 0;
    }
    if (CRZXmlNode* whistle = state->FindNode("whistle")) {
        status->whistlePresent = 1;
        status->whistle = TextToBool(whistle->GetValue()) ? 1 : 0;
    }
    return 0;
}

// Only the channel is sent, with no on or off state or duration, so this call cannot be used to
// ask for the light to be switched off. SetWhistle has the same limit.
int IRZCGIConfig::SetWarningLight(int32_t channel) {
    if (channel < 0) return RZCGI_ERR_ARGUMENT;
    return CommandXml("set.system.warninglight", ChannelIdContent(channel));
}

int IRZCGIConfig::SetWhistle(int32_t channel) {
    if (channel < 0) return RZCGI_ERR_ARGUMENT;
    // Success reports only the result of the command; the whistle's state has to be read with
    // GetWarningLightWhistle.
    return CommandXml("set.system.whistle", ChannelIdContent(channel));
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetLightDeter, (RZCGIHandle handle, int channel, LightDeterConfig* config),
              GetLightDeter, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetLightDeter, (RZCGIHandle handle, int channel, LightDeterConfig* config),
              SetLightDeter, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetWarnningLightWhistle, (RZCGIHandle handle, int channel, WarningLightStatus* status),
              GetWarningLightWhistle, (channel, status))
RZCGI_FORWARD(RZCGIConfigSetWarnningLight, (RZCGIHandle handle, int channel), SetWarningLight, (channel))
RZCGI_FORWARD(RZCGIConfigSetWhistle, (RZCGIHandle handle, int channel), SetWhistle, (channel))

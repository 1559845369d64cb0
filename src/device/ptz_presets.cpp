// PTZ presets ("set.ptz.preset", "set.ptz.preset.clear"), 3D positioning
// ("set.ptz.3DLocate") over XML, and the lens wiper ("g.serial.wiper",
// "s.wiper.switch") over JSON. No number is changed on its way out: the
// preset commands take the channel's own id, not channel + 1.

#include <cstdint>
#include <cstring>

#include "rzcgi/device/ptz_presets.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The preset contents start with "<content>>", the form devices have always
// been sent: the second ">" is the first character of the content's text.
// Channel and preset go out as signed decimals (0xffffffff as -1).
CRZString PresetContent(const PtzPreset& preset, bool withName) {
    CRZString content;
    content.Append("<content>><channel><id>%d</id><presetlist><preset><presetid>%d</presetid>",
                   static_cast<int32_t>(preset.channel), static_cast<int32_t>(preset.presetid));
    if (withName) {
        content.AppendText("<presetname>");
        content.AppendText(XmlField(preset.presetname));
        content.AppendText("</presetname>");
    }
    content.AppendText("</preset></presetlist></channel></content>");
    return content;
}

// The low 8 bits of the number key of node, into field, when it is one.
void ReadLow8(IRZJsonNode& node, const char* key, uint8_t& field) {
    long long value = 0;
    if (node.Exchange(key, value, false)) field = static_cast<uint8_t>(static_cast<unsigned long long>(value));
}

}  // namespace

int IRZCGIConfig::AddPreset(const PtzPreset* preset) {
    if (!preset) return RZCGI_ERR_ARGUMENT;
    return CommandXml("set.ptz.preset", PresetContent(*preset, true));
}

int IRZCGIConfig::DeletePreset(const PtzPreset* preset) {
    if (!preset) return RZCGI_ERR_ARGUMENT;
    return CommandXml("set.ptz.preset.clear", PresetContent(*preset, false));
}

int IRZCGIConfig::SetPTZ3DLocate(int32_t channel, PtzPoint first, PtzPoint second, int32_t zoom) {
    CRZString content;
    content.Append("<content><ptz_3DLocate><channel><id>%d</id><pointlist><point>%d,%d</point><point>%d,%d</point>"
                   "<zoomInstruction>%d</zoomInstruction></pointlist></channel></ptz_3DLocate></content>",
                   channel, first.x, first.y, second.x, second.y, zoom);
    return CommandXml("set.ptz.3DLocate", content);
}

int IRZCGIConfig::GetSerialWiper(int32_t channel, WiperConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("\"content\": { \"channel\":{ \"id\": %d } }", channel);
    IRZJsonNode root;
    int rc = QueryJson("g.serial.wiper", content, root);
    if (rc != 0) return rc;
    IRZJsonNode wiper = root.GetChild("channel");
    if (!wiper.IsValid()) return RZCGI_ERR_FAILED;
    std::memset(config, 0, sizeof *config);
    ReadLow8(wiper, "mode", config->mode);
    ReadLow8(wiper, "interval", config->interval);
    ReadLow8(wiper, "duration", config->duration);
    return 0;
}

int IRZCGIConfig::SetWiperSwitch(int32_t channel, int32_t enable) {
    CRZString content, reply;
    content.Append("\"content\": { \"channel\":{ \"id\": %d, \"enable\": %d } }", channel, enable);
    return CommandJson("s.wiper.switch", content, reply);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigAddPreset, (RZCGIHandle handle, PtzPreset* preset), AddPreset, (preset))
RZCGI_FORWARD(RZCGIConfigDeletePreset, (RZCGIHandle handle, PtzPreset* preset), DeletePreset, (preset))
RZCGI_FORWARD(RZCGISetPTZ3DLocate, (RZCGIHandle handle, int channel, PtzPoint first, PtzPoint second, int zoom),
              SetPTZ3DLocate, (channel, first, second, zoom))
RZCGI_FORWARD(RZCGIGetSerialWiper, (RZCGIHandle handle, int channel, WiperConfig* config),
              GetSerialWiper, (channel, config))
RZCGI_FORWARD(RZCGISetWiperSwitch, (RZCGIHandle handle, int channel, int enable), SetWiperSwitch, (channel, enable))

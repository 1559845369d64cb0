// Motion detection of the device-kind object: "get.motiondetection.info"
// reads a channel's switch, sensitivity and sensitivity range,
// "set.motiondetection.info" writes switch and sensitivity.

#include <cstdint>
#include <cstring>

#include "rzcgi/device/motion_detection.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// A channel as the caller's signed number: negative ones are refused.
bool ValidChannel(uint32_t channel) { return channel <= INT32_MAX; }

}  // namespace

// The struct is zeroed before the request goes out, so a failed query leaves zeros behind and an
// element the reply lacks reads as 0. Refused arguments return earlier and leave the caller's
// struct untouched.
int IRZCGIOKX::GetMotionDetection(uint32_t channel, MotionDetectionConfig* config) {
    if (!ValidChannel(channel) || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml("get.motiondetection.info", ChannelContent(static_cast<int32_t>(channel), nullptr), tree);
    if (rc != 0) return rc;
    if (const char* enabled = GetChildValue(tree.get(), "enabled")) config->enabled = TextToBool(enabled) ? 1 : 0;
    if (const char* sensitivity = GetChildValue(tree.get(), "sensitivity"))
        config->sensitivity = TextToInt(sensitivity);
    // One list fills both limits: "0,100" gives a minimum of 0 and a maximum of 100. With a single
    // number only the minimum is set, and the maximum keeps its 0.
    if (const char* range = GetChildValue(tree.get(), "range")) {
        int32_t bounds[2] = {};
        int read = ScanInts(range, ',', bounds, 2);
        if (read > 0) config->sensitivityMin = bounds[0];
        if (read > 1) config->sensitivityMax = bounds[1];
    }
    return 0;
}

// The id on the wire is one higher than the caller's channel, so channel 0 goes out as 1. The sum
// is done in 64 bits because channel INT32_MAX would overflow a 32-bit one; it goes out as
// 2147483648.
CRZString IRZCGIOKX::BuildMotionDetection(int32_t channel, const MotionDetectionConfig& config) {
    CRZString content;
    content.Append("<content><channel><id>%lld</id>", static_cast<long long>(channel) + 1);
    content.Append("<enabled>%s</enabled>", BoolToText(config.enabled));
    content.Append("<sensitivity>%d</sensitivity>", config.sensitivity);
    content.AppendText("</channel></content>");
    return content;
}

// Only the switch and the sensitivity are sent. The two limits in the struct are ignored, and the
// sensitivity is not compared with them.
int IRZCGIOKX::SetMotionDetection(uint32_t channel, MotionDetectionConfig* config) {
    if (!ValidChannel(channel) || !config) return RZCGI_ERR_ARGUMENT;
    return CommandXml("set.motiondetection.info", BuildMotionDetection(static_cast<int32_t>(channel), *config));
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetMotionDetection, (RZCGIHandle handle, uint32_t channel, MotionDetectionConfig* config),
              GetMotionDetection, (channel, config))

RZCGI_FORWARD(RZCGIConfigSetMotionDetection, (RZCGIHandle handle, uint32_t channel, MotionDetectionConfig* config),
              SetMotionDetection, (channel, config))

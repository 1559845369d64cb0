// Display and image stitching over XML: "get.system.display" /
// "set.system.display" and "get.Stitching.Distance" /
// "set.Stitching.Distance".

#include <cstdint>
#include <cstring>
#include <utility>

#include "rzcgi/device/display_stitching.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Sets *field to the number of the element name below node, when present.
void ReadNumber(CRZXmlNode* node, const char* name, int32_t* field) {
    // A missing element leaves the field alone, so callers clear their structure first and read 0
    // as the default.
    if (const char* value = IRZCGIConfig::GetChildValue(node, name)) *field = TextToInt(value);
}

// Returns an unfinished text: the channel element is still open, so that the setter can add to it.
// Both callers append the closing tags themselves.
CRZString StitchingContent(int32_t channel) {
    CRZString content;
    // Callers count channels from 0 and the device's id is one higher, so channel 0 is sent as 1.
    // Widening before the addition keeps 2147483647 from overflowing; it becomes 2147483648.
    content.Append("<content><channel><id>%lld</id>", static_cast<long long>(channel) + 1);
    return content;
}

}  // namespace

// The reply needs both a resolution and a tvadjust element, while the values inside them are
// optional. A null config gives RZCGI_ERR_FAILED here, not the argument error of the stitching
// calls.
int IRZCGIConfig::GetSystemDisplay(DisplayConfig* config) {
    if (!config) return RZCGI_ERR_FAILED;
    std::memset(config, 0, sizeof *config);
    CRZString request;
    CRZString content("<content></content>");
    // One string serves both directions: it holds the request until SendRequest returns, and the
    // reply is then parsed out of it.
    BuildXmlRequest("get.system.display", &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The reply's "error" is not read: the elements below decide.
    XmlTree tree(CRZXmlNode::ParseXml(std::move(request.str())));
    if (!tree) return RZCGI_ERR_FAILED;
    CRZXmlNode* resolution = tree->FindNode("resolution");
    if (!resolution) return RZCGI_ERR_FAILED;
    if (const char* value = GetChildValue(resolution, "value")) CopyCut(config->resolution, value);
    if (const char* supported = GetChildValue(resolution, "supported")) CopyCut(config->supported, supported);
    CRZXmlNode* tvadjust = tree->FindNode("tvadjust");
    // By now the resolution texts have been copied, so this failure leaves config partly filled.
    if (!tvadjust) return RZCGI_ERR_FAILED;
    ReadNumber(tvadjust, "top", &config->top);
    ReadNumber(tvadjust, "bottom", &config->bottom);
    ReadNumber(tvadjust, "left", &config->left);
    ReadNumber(tvadjust, "right", &config->right);
    return 0;
}

// Sends the resolution and the four margins. The supported text is only read, never sent back, and
// the resolution is not compared with it.
int IRZCGIConfig::SetSystemDisplay(const DisplayConfig* config) {
    if (!config) return RZCGI_ERR_FAILED;
    CRZString content("<content><system><display><base><resolution><value>");
    content.AppendText(XmlField(config->resolution));
    content.Append("</value></resolution></base><tvadjust><top>%d</top><bottom>%d</bottom><left>%d</left>"
                   "<right>%d</right></tvadjust></display></system></content>",
                   config->top, config->bottom, config->left, config->right);
    return CommandXml("set.system.display", content);
}

int IRZCGIConfig::GetImageStitchingConfig(int32_t channel, StitchingConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    CRZString content = StitchingContent(channel);
    content.AppendText("</channel></content>");
    XmlTree tree;
    int rc = QueryXml("get.Stitching.Distance", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* stitching = tree->FindNode("stitching");
    // A reply without this element still counts as success, and present stays 0.
    if (!stitching) return 0;
    // Tells a real distance of 0 from a reply that had no stitching element.
    config->present = 1;
    ReadNumber(stitching, "distance", &config->distance);
    ReadNumber(stitching, "min", &config->min);
    ReadNumber(stitching, "max", &config->max);
    return 0;
}

// Only distance is sent. It is not held against min and max, so a caller who wants it in range
// must compare it with the limits from GetImageStitchingConfig.
int IRZCGIConfig::SetImageStitchingConfig(int32_t channel, const StitchingConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    CRZString content = StitchingContent(channel);
    content.Append("<stitching><distance>%u</distance></stitching></channel></content>",
                   static_cast<uint32_t>(config->distance));
    return CommandXml("set.Stitching.Distance", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIGetSystemDisplay, (RZCGIHandle handle, DisplayConfig* config), GetSystemDisplay, (config))
RZCGI_FORWARD(RZCGISetSystemDisplay, (RZCGIHandle handle, DisplayConfig* config), SetSystemDisplay, (config))
RZCGI_FORWARD(RZCGIConfigGetImageStitchingConfig, (RZCGIHandle handle, int channel, StitchingConfig* config),
              GetImageStitchingConfig, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetImageStitchingConfig, (RZCGIHandle handle, int channel, StitchingConfig* config),
              SetImageStitchingConfig, (channel, config))

// Consumer-camera network and storage: "set.network.config" and
// "get.network.config" write and read the camera's IPv4 settings,
// "set.tfcard.format" formats its memory card.

#include <cstring>
#include <utility>

#include "rzcgi/device/camera_network_storage.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

int IRZCGIConfig::SetDeviceNetwork(const NetworkConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><network><idhcp>%s</idhcp>", config->idhcp != 0 ? "true" : "false");
    content.AppendText("<address>");
    content.AppendText(XmlField(config->address));
    content.AppendText("</address><submask>");
    content.AppendText(XmlField(config->submask));
    content.AppendText("</submask><gateway>");
    content.AppendText(XmlField(config->gateway));
    content.AppendText("</gateway></network></content>");
    return CommandXml("set.network.config", content);
}

int IRZCGIConfig::GetDeviceNetwork(NetworkConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    // The request carries no content at all, only its command.
    CRZString request;
    BuildXmlRequest("get.network.config", nullptr, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    // The values are read whatever the outcome; a failure is still the result.
    XmlTree tree(CRZXmlNode::ParseXml(std::move(request.str())));
    if (!tree) return RZCGI_ERR_FAILED;
    if (rc == 0) rc = GetNodeError(tree.get());
    CRZXmlNode* network = tree->FindNode("network");
    if (!network) return RZCGI_ERR_FAILED;
    ReadCameraNetwork(network, config, true);
    return rc;
}

int IRZCGIConfig::DeviceTFCardFormat(const TfCardInfo* card) {
    if (!card) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><diskid>%d</diskid></content>", card->diskid);
    return CommandXml("set.tfcard.format", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIIOTConfigSetDeviceNetwork, (RZCGIHandle handle, NetworkConfig* config),
              SetDeviceNetwork, (config))
RZCGI_FORWARD(RZCGIIOTConfigGetDeviceNetwork, (RZCGIHandle handle, NetworkConfig* config),
              GetDeviceNetwork, (config))
RZCGI_FORWARD(RZCGIIOTConfigDeviceTFCardFormat, (RZCGIHandle handle, TfCardInfo* card), DeviceTFCardFormat, (card))

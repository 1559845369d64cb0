// Consumer-camera status: "get.device.status" answers with the camera's
// identity, clock, memory card, network and switches in one reply, read into
// the blocks that the other camera operations share.

#include <cstddef>
#include <cstring>

#include "rzcgi/device/camera_status.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The number of an element below block: atoi's reading, 0 when it is
// missing or empty.
int32_t Number(CRZXmlNode* block, const char* element) {
    return TextToInt(IRZCGIConfig::GetChildValue(block, element));
}

// A camera flag: 1 for exactly "true", 0 for any other text.
uint8_t Flag(const char* text) { return text && std::strcmp(text, "true") == 0 ? 1 : 0; }

// A switch block: its value element into field, when the block is there.
void ReadSwitch(CRZXmlNode* root, const char* block, const char* element, char* field, size_t width) {
    if (CRZXmlNode* node = root->FindNode(block)) IRZCGIConfig::CopyCameraText(node, element, field, width);
}

}  // namespace

void IRZCGIConfig::CopyCameraText(CRZXmlNode* block, const char* element, char* field, size_t width) {
    if (!block || !field || width == 0) return;
    CRZXmlNode* node = block->FindNode(element);
    if (!node) return;
    const char* text = node->GetValue();
    if (!text) text = "";
    const size_t length = strnlen(text, width);
    if (length >= width) return;
    std::memcpy(field, text, length + 1);
}

void IRZCGIConfig::ReadCameraNetwork(CRZXmlNode* network, NetworkConfig* config, bool withDns) {
    if (!network || !config) return;
    if (withDns) {
        CopyCameraText(network, "dns", config->dns, sizeof config->dns);
        CopyCameraText(network, "secondarydns", config->secondarydns, sizeof config->secondarydns);
    }
    if (CRZXmlNode* idhcp = network->FindNode("idhcp")) config->idhcp = Flag(idhcp->GetValue());
    CopyCameraText(network, "address", config->address, sizeof config->address);
    CopyCameraText(network, "submask", config->submask, sizeof config->submask);
    CopyCameraText(network, "gateway", config->gateway, sizeof config->gateway);
}

int IRZCGIConfig::GetDeviceStatus(DeviceStatus* status) {
    if (!status) return RZCGI_ERR_ARGUMENT;
    std::memset(status, 0, sizeof *status);
    XmlTree tree;
    int rc = QueryXml("get.device.status", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* root = tree.get();

    // The required blocks, in the order they are read; a missing one ends
    // the read with what came before it filled.
    CRZXmlNode* info = root->FindNode("info");
    if (!info) return RZCGI_ERR_FAILED;
    CopyCameraText(info, "mac", status->mac, sizeof status->mac);
    CopyCameraText(info, "model", status->model, sizeof status->model);
    CopyCameraText(info, "version", status->version, sizeof status->version);

    CRZXmlNode* tfcard = root->FindNode("tfcard");
    if (!tfcard) return RZCGI_ERR_FAILED;
    TfCardInfo& card = status->tfcard;
    card.totalsum = Number(tfcard, "totalsum");
    card.freesum = Number(tfcard, "freesum");
    CRZXmlNode* data = tfcard->FindNode("data");
    if (!data) return RZCGI_ERR_FAILED;
    card.diskid = Number(data, "diskid");
    card.exist = Flag(GetChildValue(data, "exist"));
    CopyCameraText(data, "status", card.status, sizeof card.status);

    CRZXmlNode* network = root->FindNode("network");
    if (!network) return RZCGI_ERR_FAILED;
    ReadCameraNetwork(network, &status->network, false);

    CRZXmlNode* time = root->FindNode("time");
    if (!time) return RZCGI_ERR_FAILED;
    CopyCameraText(time, "timezone", status->time.timezone, sizeof status->time.timezone);
    // The device spells the date-time element "datatime".
    CopyCameraText(time, "datatime", status->time.datetime, sizeof status->time.datetime);

    // The switches are optional.
    SwitchState& switches = status->switches;
    ReadSwitch(root, "IRMode", "mode", switches.irmode, sizeof switches.irmode);
    ReadSwitch(root, "ledstatus", "value", switches.ledstatus, sizeof switches.ledstatus);
    ReadSwitch(root, "mirror", "value", switches.mirror, sizeof switches.mirror);
    ReadSwitch(root, "vionoff", "value", switches.vionoff, sizeof switches.vionoff);
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIIOTConfigGetDeviceStatus, (RZCGIHandle handle, DeviceStatus* status), GetDeviceStatus, (status))

// The consumer camera's QR code and online upgrade: four reads of one
// device text each, and the start of the upgrade. Every reply is read
// before its "error".

#include <cstring>

#include "rzcgi/device/camera_upgrade.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

// Fetches single texts about the camera and its online upgrade, and starts that upgrade. The four
// getters pass a command and an element name to one reader, which clears the caller's buffer,
// exchanges the request and copies the text found. The buffer must have room for
// RZCGI_IOT_TEXT_SIZE bytes, as no size is passed in.
int IRZCGIConfig::ReadDeviceText(const char* command, const char* element, char* buffer) {
    if (!buffer) return RZCGI_ERR_ARGUMENT;
    // Clears the old text up to its terminator, so a failed exchange leaves an empty text; the
    // bytes behind the terminator are not touched.
    std::memset(buffer, 0, strnlen(buffer, RZCGI_IOT_TEXT_SIZE));
    XmlTree tree;
    const CRZString content("<content></content>");
    int rc = ExchangeXml(command, &content, tree);
    if (rc != 0) return rc;
    // The text is copied before the error is read, so a non-zero result can come with a filled
    // buffer.
    if (const char* text = GetChildValue(tree.get(), element)) CopyCut(buffer, RZCGI_IOT_TEXT_SIZE, text);
    return GetNodeError(tree.get());
}

int IRZCGIConfig::GetIOTQRCode(char* buffer) { return ReadDeviceText("get.device.qrcode", "qrcode", buffer); }
int IRZCGIConfig::GetCloudUpdateStatus(char* buffer) {
    return ReadDeviceText("get.system.upgradestatus", "upgradestatus", buffer);
}
int IRZCGIConfig::GetCloudUpdateProcess(char* buffer) {
    return ReadDeviceText("get.system.upgradeprocess", "process", buffer);
}
int IRZCGIConfig::GetCloudUpdateVersion(char* buffer) {
    return ReadDeviceText("get.system.upgradeversion", "version", buffer);
}

int IRZCGIConfig::GetCloudUpgrade() {
    XmlTree tree;
    // This request has no content, hence the null pointer where the reader passes an empty
    // element.
    int rc = ExchangeXml("set.system.upgrade", nullptr, tree);
    if (rc != 0) return rc;
    return GetNodeError(tree.get());
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetIOTQRCode, (RZCGIHandle handle, char* buffer), GetIOTQRCode, (buffer))
RZCGI_FORWARD(RZAPIRZCGIConfigGetCloudUpdateStatus, (RZCGIHandle handle, char* buffer),
              GetCloudUpdateStatus, (buffer))
RZCGI_FORWARD(RZAPIRZCGIConfigGetCloudUpdateProcess, (RZCGIHandle handle, char* buffer),
              GetCloudUpdateProcess, (buffer))
RZCGI_FORWARD(RZAPIRZCGIConfigGetCloudUpdateVersion, (RZCGIHandle handle, char* buffer),
              GetCloudUpdateVersion, (buffer))
RZCGI_FORWARD(RZAPIRZCGIConfigGetCloudUpgrade, (RZCGIHandle handle), GetCloudUpgrade, ())

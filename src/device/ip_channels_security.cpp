// IP channels and network security: "set.channelmanagement.autoip" (XML)
// adds IP cameras as channels; "set.network.dot1x" and "set.cert.update"
// (JSON) write the 802.1X settings and its CA certificate.

#include <cstdint>

#include "rzcgi/device/ip_channels_security.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

int IRZCGIConfig::SetNewAutoIP(const AutoIpDevice* devices, int32_t count) {
    // The exported function casts an unsigned count, so 4294967295 arrives here as -1 and is
    // refused along with 0.
    if (!devices || count < 1) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content><autoip><devicelist>");
    // All devices share one request and one result code, so a failure does not tell which device
    // caused it.
    for (int32_t i = 0; i < count; ++i) {
        const AutoIpDevice& device = devices[i];
        content.AppendText("<device><ipaddress>");
        // Text fields go in through AppendText because Append takes a printf format, where a % in
        // a password would be read as a directive.
        content.AppendText(XmlField(device.ipaddress));
        content.AppendText("</ipaddress><username>");
        content.AppendText(XmlField(device.username));
        content.AppendText("</username><password>");
        content.AppendText(XmlField(device.password));
        content.AppendText("</password><uuid>");
        content.AppendText(XmlField(device.uuid));
        content.Append("</uuid><port>%u</port><protocol>%u</protocol></device>", static_cast<unsigned>(device.port),
                       static_cast<unsigned>(device.protocol));
    }
    content.AppendText("</devicelist></autoip></content>");
    return CommandXml("set.channelmanagement.autoip", content);
}

int IRZCGIConfig::Set8021X(const Dot1xConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // Builds a bare "content" member without outer braces, not a complete JSON document. The
    // string opened at the end of this piece is closed by the quote that begins the next Append,
    // so the pieces must keep their order. The tabs are only whitespace between JSON tokens. Flags
    // are reduced to 1 or 0, so an enabled of 5 goes out as 1.
    content.Append("\"content\": { \t\t\t\"enabled\": %d,\t\t\t\"protocol_selected\" : \"", config->enabled != 0 ? 1 : 0);
    content.AppendText(JsonField(config->protocol_selected));
    content.Append("\",\t\t\t\"eap_ver_selected\" : %d,\t\t\t\"user_name\" : \"",
                   static_cast<int32_t>(config->eap_ver_selected));
    content.AppendText(JsonField(config->user_name));
    content.Append("\",\t\t\t\"need_check_clientcert\" : %d\t\t\t}", config->need_check_clientcert != 0 ? 1 : 0);
    // Filled by CommandJson and then dropped; the caller gets only the return code.
    CRZString reply;
    return CommandJson("set.network.dot1x", content, reply);
}

int IRZCGIConfig::SetCertUpdate(const CRZString* certificate) {
    if (!certificate) return RZCGI_ERR_ARGUMENT;
    CRZString content(" \"content\":\t\t\t\t\t\t\t\t\t\t\t{\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\"ca_cert\": \"");
    // A raw quote or line break is not valid inside a JSON string, so the text passes through
    // JsonEscape. An empty certificate passes the check above and goes out as an empty "ca_cert".
    content.AppendText(JsonEscape(certificate->c_str(), certificate->Length()));
    content.AppendText("\"\t\t\t\t\t\t\t\t\t}");
    CRZString reply;
    return CommandJson("set.cert.update", content, reply);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGISetNewAutoIP, (RZCGIHandle handle, AutoIpDevice* devices, uint32_t count),
              SetNewAutoIP, (devices, static_cast<int32_t>(count)))
RZCGI_FORWARD(RZCGISet8021X, (RZCGIHandle handle, Dot1xConfig* config), Set8021X, (config))
RZCGI_FORWARD(RZCGISetCertUpdate, (RZCGIHandle handle, CRZString* certificate), SetCertUpdate, (certificate))

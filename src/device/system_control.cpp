// System information and control: one request each, all with an empty
// content, reading a few elements of the reply.

#include <cctype>
#include <cstdint>
#include <cstring>

#include "rzcgi/device/system_control.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Sends one fixed command per method and copies a few elements of the XML reply into the caller's
// variable or record, returning 0 or an error code. Methods with a typed output refuse a null
// pointer before anything is sent. The reply tree is local to each method, so texts are copied out
// before it goes away. Some methods clear their output first and others leave absent elements as
// the caller had them, so what an output holds after a missing element or an error differs from
// method to method.
const CRZString kEmptyContent("<content></content>");

// True when text begins, after blanks, with a decimal number (an optional
// sign and at least one digit), as "%d" scans it; the number in *value.
bool ScanDecimal(const char* text, int32_t* value) {
    // Null text is refused here, so callers can pass the result of GetChildValue unchecked.
    if (!text) return false;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // At most one sign is skipped and a digit must follow: " -5" passes, while "+-5", "-" and ""
    // fail and leave *value alone.
    if (*p == '+' || *p == '-') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    *value = TextToInt(text);
    return true;
}

// Fills field from the element's text, cut to the field's size less one,
// the rest of the field zero bytes; nothing when the element is missing.
template <size_t N>
void FillText(CRZXmlNode* info, SystemInfo* record, const char* element, char (SystemInfo::*field)[N]) {
    // The search starts at info, so an element of the same name elsewhere in the reply is not
    // picked up.
    CRZXmlNode* node = info->FindNode(element);
    if (!node) return;
    char* out = record->*field;
    // Clearing waits until the node is found: a missing element keeps the caller's old text, a
    // present one replaces all N bytes.
    std::memset(out, 0, N);
    CopyCut(out, N, node->GetValue());
}

// The children of "bandwidth" in the order of each form.
const struct {
    // The order of the rows matters, because GetBandwidth matches them to the children by position
    // and not by search.
    const char* element;
    // A pointer to a member, so one loop can fill different fields; a field of any size but 16
    // would not compile here.
    char (BandwidthInfo::*field)[16];
} kPlainForm[] = {{"receive", &BandwidthInfo::receive},
                  {"send", &BandwidthInfo::send},
                  {"totalin", &BandwidthInfo::totalin},
                  {"totalout", &BandwidthInfo::totalout}},
  kSupportForm[] = {{"bandwidthin", &BandwidthInfo::bandwidthin}, {"bandwidthout", &BandwidthInfo::bandwidthout}};

}  // namespace

int IRZCGIConfig::Reboot() { return CommandXml("set.system.reboot", kEmptyContent); }

// The state is 0 before the request goes out, so after an error it reads the same as a LED that is
// off; the return code tells them apart.
int IRZCGIConfig::GetLEDState(uint32_t* state) {
    if (!state) return RZCGI_ERR_ARGUMENT;
    *state = 0;
    XmlTree tree;
    int rc = QueryXml("get.indicatorled.switch", kEmptyContent, tree);
    if (rc != 0) return rc;
    *state = CRZString::IsEqual(GetChildValue(tree.get(), "value"), "led_on") ? 1 : 0;
    return 0;
}

int IRZCGIConfig::SetLEDState(const uint32_t* state) {
    if (!state) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // Just the value 1 switches on; 0, 2 and any other number send "led_off".
    content.Append("<content><ledstatus><value>%s</value></ledstatus></content>", *state == 1 ? "led_on" : "led_off");
    return CommandXml("set.indicatorled.switch", content);
}

// A missing or non-numeric "channelnum" still returns 0 and leaves *count as it was, so callers
// should set it beforehand.
int IRZCGIConfig::GetChannelNum(uint32_t* count) {
    if (!count) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.system.info", kEmptyContent, tree);
    if (rc != 0) return rc;
    int32_t value = 0;
    if (ScanDecimal(GetChildValue(tree.get(), "channelnum"), &value)) *count = static_cast<uint32_t>(value);
    return 0;
}

// The two elements are required and read in turn: when "datetime" is missing, the call fails with
// the time zone already filled in.
int IRZCGIConfig::GetSystemGeneral(TimeConfig* time) {
    if (!time) return RZCGI_ERR_ARGUMENT;
    std::memset(time, 0, sizeof *time);
    XmlTree tree;
    int rc = QueryXml("get.system.general", kEmptyContent, tree);
    if (rc != 0) return rc;
    CRZXmlNode* timezone = tree->FindNode("timezone");
    if (!timezone) return RZCGI_ERR_FAILED;
    // A text too long for the field is not cut but left out, and the field stays empty from the
    // memset above.
    CopyIfShorter(time->timezone, timezone->GetValue());
    CRZXmlNode* datetime = tree->FindNode("datetime");
    if (!datetime) return RZCGI_ERR_FAILED;
    CopyIfShorter(time->datetime, datetime->GetValue());
    return 0;
}

// A reply without "base" is an error, but a "base" without "mediaport" returns 0 with *port
// unchanged.
int IRZCGIConfig::GetNetInfo(int32_t* port) {
    if (!port) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.network.base", kEmptyContent, tree);
    if (rc != 0) return rc;
    CRZXmlNode* base = tree->FindNode("base");
    if (!base) return RZCGI_ERR_FAILED;
    if (CRZXmlNode* mediaport = base->FindNode("mediaport")) *port = TextToInt(mediaport->GetValue());
    return 0;
}

// The record is not cleared as a whole. Elements missing from the reply keep the caller's values
// while the call still returns 0, so a zeroed record is needed to notice them.
int IRZCGIConfig::GetSystemInfo(SystemInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.system.info", kEmptyContent, tree);
    if (rc != 0) return rc;
    CRZXmlNode* node = tree->FindNode("body.content.system.info");
    if (!node) return RZCGI_ERR_FAILED;
    FillText(node, info, "mac", &SystemInfo::mac);
    if (CRZXmlNode* channelnum = node->FindNode("channelnum")) info->channelnum = TextToInt(channelnum->GetValue());
    FillText(node, info, "version", &SystemInfo::version);
    FillText(node, info, "releasedate", &SystemInfo::releasedate);
    FillText(node, info, "model", &SystemInfo::model);
    FillText(node, info, "cloudid", &SystemInfo::cloudid);
    FillText(node, info, "serial", &SystemInfo::serial);
    return 0;
}

// The argument is neither read nor written, so null is accepted, and the reply tree is dropped on
// return.
int IRZCGIConfig::GetMultiplexPort(void* /*ports*/) {
    // Only whether the device answers without error is known.
    XmlTree tree;
    return QueryXml("get.multiplex.port", kEmptyContent, tree);
}

int IRZCGIConfig::GetBandwidth(BandwidthInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    std::memset(info, 0, sizeof *info);
    XmlTree tree;
    int rc = QueryXml("get.channelmanagement.config", kEmptyContent, tree);
    if (rc != 0) return rc;
    // The mere presence of "support" selects the form; its text is not read.
    info->support = tree->FindNode("support") ? 1 : 0;
    CRZXmlNode* bandwidth = tree->FindNode("bandwidth");
    if (!bandwidth) return RZCGI_ERR_FAILED;
    // Matches the children strictly in table order. In the plain form, "send" as the first child
    // fails at once because "receive" is expected there; fields copied before a mismatch stay
    // filled, and children after the last row are ignored.
    auto readForm = [&](const auto& form) -> int {
        CRZXmlNode* child = bandwidth->GetFirstChild();
        for (const auto& item : form) {
            if (!child || std::strcmp(child->GetKey(), item.element) != 0) return RZCGI_ERR_FAILED;
            CopyCut(info->*item.field, sizeof(info->*item.field), child->GetValue());
            // The position of the walk is kept by the bandwidth node itself, so no other walk over
            // its children may run inside this loop.
            child = bandwidth->GetNextChild();
        }
        return 0;
    };
    // One form is filled per call; the fields of the other stay empty from the memset.
    return info->support ? readForm(kSupportForm) : readForm(kPlainForm);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigReboot, (RZCGIHandle handle), Reboot, ())
RZCGI_FORWARD(RZCGIConfigGetLEDState, (RZCGIHandle handle, uint32_t* state), GetLEDState, (state))
RZCGI_FORWARD(RZCGIConfigSetLEDState, (RZCGIHandle handle, uint32_t* state), SetLEDState, (state))
RZCGI_FORWARD(RZCGIConfigGetChannelNum, (RZCGIHandle handle, uint32_t* count), GetChannelNum, (count))
RZCGI_FORWARD(RZCGIGetSystemGeneral, (RZCGIHandle handle, TimeConfig* time), GetSystemGeneral, (time))
RZCGI_FORWARD(RZCGIGetNetInfo, (RZCGIHandle handle, int32_t* port), GetNetInfo, (port))
RZCGI_FORWARD(RZCGIGetSystemInfo, (RZCGIHandle handle, SystemInfo* info), GetSystemInfo, (info))
RZCGI_FORWARD(RZCGIGetMultiplexPort, (RZCGIHandle handle, void* ports), GetMultiplexPort, (ports))
RZCGI_FORWARD(RZCGIConfigGetBandwidth, (RZCGIHandle handle, BandwidthInfo* info), GetBandwidth, (info))

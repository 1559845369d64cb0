// Device activation. The two XML requests are sent before the device has a
// password: they carry an empty header, whatever the session's credential
// mode. The new password travels AES-128 encrypted under the activation key
// (a build setting), each cipher byte as two lower-case hexadecimal digits.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "RZBase/RZCrypto.h"
#include "RZSettings.h"
#include "rzcgi/device/activation_password_rules.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The elements of ActiveInfo, in field order.
const struct {
    const char* element;
    int32_t ActiveInfo::*field;
} kActiveInfo[] = {
    {"ability_activedevice", &ActiveInfo::ability_activedevice},
    {"activestatus", &ActiveInfo::activestatus},
    {"getbackpasswordquestion", &ActiveInfo::getbackpasswordquestion},
    {"getbackpasswordqremail", &ActiveInfo::getbackpasswordqremail},
};

// The keys of PasswordRule, in field order.
const struct {
    const char* key;
    int32_t PasswordRule::*field;
} kPasswordRule[] = {
    {"pwdcharactertype", &PasswordRule::pwdcharactertype},
    {"pwdminlength", &PasswordRule::pwdminlength},
    {"pwdmaxlength", &PasswordRule::pwdmaxlength},
};

// The hexadecimal text of the password encrypted under the activation key;
// false when the cipher could not run.
bool EncryptActivationPassword(const CRZString& password, std::string& hex) {
    hex.clear();
    static_assert(sizeof(RZCGI_SETTING_ACTIVATION_KEY) - 1 == 16, "the activation key is 16 characters");
    const unsigned char* key = reinterpret_cast<const unsigned char*>(RZCGI_SETTING_ACTIVATION_KEY);
    CRZString cipher;
    if (RZAESCBCEncrypt(cipher, password.c_str(), password.GetLength(), key, 128) != 0) return false;
    size_t length = 0;
    unsigned char* bytes = RZBASE64Decode(cipher.c_str(), cipher.Length(), &length);
    if (!bytes) return false;  // memory ran out: no empty password goes out
    hex = RZHexText(bytes, length);
    std::free(bytes);
    return true;
}

}  // namespace

int IRZCGIConfig::GetActiveInfo(ActiveInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    std::memset(info, 0, sizeof *info);
    CRZString request("<?xml version=\"1.0\" encoding=\"UTF-8\"?><envelope><header></header><body>"
                      "<command>get.device.activestatus</command></body></envelope>");
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    XmlTree tree(CRZXmlNode::ParseXml(std::move(request.str())));
    if (!tree) return RZCGI_ERR_FAILED;
    rc = GetNodeError(tree.get());
    if (rc != 0) return rc;
    for (const auto& item : kActiveInfo) {
        const char* value = GetChildValue(tree.get(), item.element);
        if (value) info->*item.field = TextToInt(value);
    }
    return 0;
}

int IRZCGIConfig::GetPwdRule(PasswordRule* rule) {
    if (!rule) return RZCGI_ERR_ARGUMENT;
    std::memset(rule, 0, sizeof *rule);
    const CRZString content("\"content\": { }");
    CRZString request;
    BuildJsonRequest("g.sys.passwordrules", &content, &request);
    int rc = SendJsonRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The reply's "error" is not consulted: its "content" decides.
    IRZJsonNode reply;
    if (reply.Parse(std::move(request.str())) != 0) return RZCGI_ERR_FAILED;
    IRZJsonNode values = reply.GetChild("content");
    if (!values.IsValid()) return RZCGI_ERR_FAILED;
    for (const auto& item : kPasswordRule) rule->*item.field = GetJsonInt(values, {item.key}, 0);
    return 0;
}

int IRZCGIConfig::SetDeviceActive(CRZString password) {
    std::string hex;
    // Without a cipher text nothing is sent: the password never goes in the clear.
    if (!EncryptActivationPassword(password, hex)) return RZCGI_ERR_FAILED;
    CRZString content;
    content.AppendText("<content><pwdmode>setting</pwdmode><pwd>");
    content.AppendText(hex);
    content.AppendText("</pwd><email></email><firstquestion>1,1;</firstquestion><secondquestion>2,1;"
                       "</secondquestion><lastquestion>3,1;</lastquestion></content>");
    const CRZString header("<header></header>");
    CRZString body, request;
    BuildXmlBody("set.device.active", &content, &body);
    BuildXmlEnvelope(&header, &body, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    XmlTree tree(CRZXmlNode::ParseXml(std::move(request.str())));
    if (!tree) return RZCGI_ERR_FAILED;
    return GetNodeError(tree.get());
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIGetActiveInfo, (RZCGIHandle handle, ActiveInfo* info), GetActiveInfo, (info))
RZCGI_FORWARD(RZCGIGetPwdRule, (RZCGIHandle handle, PasswordRule* rule), GetPwdRule, (rule))
// The by-value password is destroyed on return, on every path.
RZCGI_FORWARD(RZCGISetDeviceActive, (RZCGIHandle handle, CRZString password),
              SetDeviceActive, (std::move(password)))

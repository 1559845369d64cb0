// The session object: construction with its two requests, destruction, the
// device-kind object, and the exported functions that create, delete and
// query a session.

#include <cstring>
#include <new>

#include <openssl/crypto.h>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

IRZCGIConfig::IRZCGIConfig(const char* url) {
    m_url = url;
    m_userName = m_url.GetUsername();
    m_headerPassword = m_url.GetPassword();
    m_digestPassword = m_url.GetPassword();
    ParseUrlMarkers(url);
    Open();
}

// Nothing of the session's URL is parsed again: a text rebuilt from it with
// the markers added back could read differently (a marker cut from the
// password, or one left in the path, is found first).
IRZCGIConfig::IRZCGIConfig(DeviceKindOf origin) {
    const IRZCGIConfig& session = origin.session;
    m_url = session.m_url;
    m_userName = session.m_userName;
    m_headerPassword = session.m_digestPassword;
    m_digestPassword = session.m_digestPassword;
    m_useUsernameToken = session.m_useUsernameToken;
    m_passwordEncode = session.m_passwordEncode;
    Open();
}

void IRZCGIConfig::Open() {
    EncryptHeaderPassword();
    m_fileInfoArray = nullptr;
    m_okxDevice = nullptr;
    m_useHttpAuth = 0;

    StreamKeyInfo scratch;
    GetDeviceStreamKey(&scratch, 2000);
    m_streamKey = scratch.key;
    ProbeHeaderContent();
    m_deviceType = 1;
}

IRZCGIConfig::~IRZCGIConfig() {
    ReleaseFileInfo();
    delete m_okxDevice;
    m_okxDevice = nullptr;
    // Credentials do not outlive the session in memory.
    for (CRZString* secret : {&m_headerPassword, &m_digestPassword, &m_nonce, &m_streamKey})
        if (!secret->IsEmpty()) OPENSSL_cleanse(&secret->str()[0], secret->Length());
}

int IRZCGIConfig::GetDeviceStreamKey(StreamKeyInfo* info, uint32_t timeoutMs) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    // Zeroing first means a failed request leaves empty strings, which the constructor relies on
    // when it copies scratch.key without checking the result. A value too long for its field also
    // ends up empty, yet the call returns 0.
    std::memset(info, 0, sizeof *info);
    XmlTree tree;
    int rc = QueryXml("get.device.streamkey", CRZString("<content></content>"), tree, timeoutMs);
    if (rc != 0) return rc;
    CopyIfShorter(info->key, GetChildValue(tree.get(), "key"));
    CopyIfShorter(info->kmw, GetChildValue(tree.get(), "kmw"));
    CopyIfShorter(info->synctime, GetChildValue(tree.get(), "synctime"));
    return 0;
}

int IRZCGIConfig::ProbeHeaderContent() {
    // A fixed header: the probe must be answered whatever the session's mode.
    CRZString header("<header><security>usernametoken</security><username/><password/><nc/></header>");
    CRZString body("<body><command>get.header.content</command><content/></body>");
    CRZString request;
    BuildXmlEnvelope(&header, &body, &request);
    if (SendRequest("POST", &request, 5000) != 0) return RZCGI_ERR_FAILED;
    // SendRequest has put the reply into the same string that carried the request.
    XmlTree tree(CRZXmlNode::ParseXml(request.c_str(), request.Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    CRZXmlNode* content = tree->FindNode("content");
    if (!content) return RZCGI_ERR_FAILED;
    const char* auth = GetChildValue(content, "auth");
    // A missing or empty "auth" keeps the current setting. Otherwise only the number 1 turns it
    // on: "1" gives 1, while "0" and "2" give 0.
    if (auth && *auth) m_useHttpAuth = TextToInt(auth) == 1 ? 1 : 0;
    return 0;
}

int IRZCGIConfig::GetDeviceSpecialInfo(void* arg) {
    if (!arg) return RZCGI_ERR_ARGUMENT;
    if (m_deviceType == 1) {
        delete m_okxDevice;
        m_okxDevice = nullptr;
        // The device-kind object speaks to the same URL in the session's
        // credential mode.
        m_okxDevice = new IRZCGIOKX(*this);
    }
    return 0;
}

// Like the two motion detection calls below, this fails until GetDeviceSpecialInfo has created
// m_okxDevice.
int IRZCGIConfig::MediaSearch(FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files,
                              uint32_t* count) {
    if (m_deviceType != 1 || !m_okxDevice) return RZCGI_ERR_FAILED;
    return m_okxDevice->MediaSearch(request, maxCount, files, count);
}

int IRZCGIConfig::GetMotionDetection(uint32_t channel, MotionDetectionConfig* config) {
    if (m_deviceType != 1 || !m_okxDevice) return RZCGI_ERR_FAILED;
    return m_okxDevice->GetMotionDetection(channel, config);
}

int IRZCGIConfig::SetMotionDetection(uint32_t channel, MotionDetectionConfig* config) {
    if (m_deviceType != 1 || !m_okxDevice) return RZCGI_ERR_FAILED;
    return m_okxDevice->SetMotionDetection(channel, config);
}

// ---- Exported functions -------------------------------------------------------

RZCGI_API int RZCGIConfigCreate(RZCGIHandle* handle, const char* url) {
    if (!handle) return RZCGI_ERR_ARGUMENT;
    *handle = nullptr;
    if (!url) return RZCGI_ERR_ARGUMENT;
    try {
        *handle = new IRZCGIConfig(url);
    } catch (...) {
        return RZCGI_ERR_FAILED;
    }
    return 0;
}

// The handle is passed by value, so the caller's copy still holds the old address and must not be
// used again.
RZCGI_API int RZCGIConfigDelete(RZCGIHandle handle) {
    return RZCGICall(handle, [](IRZCGIConfig& session) {
        delete &session;
        return 0;
    });
}

RZCGI_FORWARD(RZCGIGetDeviceSpecialInfo, (RZCGIHandle handle, void* arg), GetDeviceSpecialInfo, (arg))

RZCGI_FORWARD(RZCGIConfigGetKey, (RZCGIHandle handle, StreamKeyInfo* info, uint32_t timeoutMs),
              GetDeviceStreamKey, (info, timeoutMs))

RZCGI_API int RZCGIConfigGetExistKey(RZCGIHandle handle, char* buffer) {
    return RZCGICall(handle, [&](IRZCGIConfig& session) -> int {
        if (!buffer) return RZCGI_ERR_ARGUMENT;
        buffer[0] = '\0';
        // This is the key fetched at creation, with no new request. RZCGIConfigGetKey asks the
        // device again but does not update the stored key.
        const char* key = session.GetStreamKey();
        if (!key) return RZCGI_ERR_FAILED;
        CRZString::Copy(buffer, key, 36);
        return 0;
    });
}

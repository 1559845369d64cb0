// The session class behind every handle, and the device-kind class.
//
// Every operation of the library is a member of IRZCGIConfig. The session's
// own operations are declared here; each family declares its members in a
// fragment (<family>.inc beside its source) included in the class body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RZBase/RZBase.h"
#include "RZCGI.h"

struct FileSearchRequest;
struct tag_RZ_FILE_INFO;
struct MotionDetectionConfig;
class IRZCGIOKX;

// A parsed XML reply, released with its root.
using XmlTree = std::unique_ptr<CRZXmlNode>;

// Default time-out of a device request.
constexpr uint32_t kRequestTimeoutMs = 5000;

class IRZCGIConfig : public CRZObject {
public:
    explicit IRZCGIConfig(const char* url);
    ~IRZCGIConfig() override;
    IRZCGIConfig(const IRZCGIConfig&) = delete;
    IRZCGIConfig& operator=(const IRZCGIConfig&) = delete;

    // Answered by the device-kind object; -1 until it exists.
    virtual int MediaSearch(FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files,
                            uint32_t* count);
    virtual int GetMotionDetection(uint32_t channel, MotionDetectionConfig* config);
    virtual int SetMotionDetection(uint32_t channel, MotionDetectionConfig* config);

    // ---- Session --------------------------------------------------------
    int GetDeviceStreamKey(StreamKeyInfo* info, uint32_t timeoutMs);
    int ProbeHeaderContent();
    int GetDeviceSpecialInfo(void* arg);
    const char* GetStreamKey() const { return m_streamKey.GetBuffer(); }
    const char* GetHeaderPassword() const { return m_headerPassword.GetBuffer(); }
    const char* GetUserName() const { return m_userName.GetBuffer(); }

    // ---- Credential modes -----------------------------------------------
    void ParseUrlMarkers(const char* url);
    const char* MakeNonce(int length);
    void EncryptHeaderPassword();

    // ---- XML envelope, transport and reply errors -------------------------
    int BuildXmlHeader(CRZString* out) const;
    static int BuildXmlBody(const char* command, const CRZString* content, CRZString* out);
    static void BuildXmlEnvelope(const CRZString* header, const CRZString* body, CRZString* out);
    void BuildXmlRequest(const char* command, const CRZString* content, CRZString* out) const;
    int BuildXmlChannelRequest(const char* command, int channel, CRZString* out) const;
    int SendRequest(const char* method, CRZString* request, uint32_t timeoutMs);
    static int GetXmlError(const CRZString* reply);
    static int GetNodeError(CRZXmlNode* node);
    static const char* GetChildValue(CRZXmlNode* node, const char* name);
    static const char* GetAttrValue(CRZXmlNode* node, const char* name);

    // ---- JSON envelope and transport --------------------------------------
    int BuildJsonHeader(CRZString* out) const;
    static int BuildJsonBody(const char* command, const CRZString* content, CRZString* out);
    static void BuildJsonEnvelope(const CRZString* header, const CRZString* body, CRZString* out);
    void BuildJsonRequest(const char* command, const CRZString* content, CRZString* out) const;
    // Sends a finished JSON request; a request that is not valid UTF-8 (a
    // caller text in it) gives -1 and nothing is sent.
    int SendJsonRequest(const char* method, CRZString* request, uint32_t timeoutMs);
    // The "error" of a JSON reply: its text (parsed: the parser's code for
    // a text that is not JSON), or a reply already parsed.
    static int GetJsonError(const CRZString* reply);
    static int GetJsonError(IRZJsonNode& reply);

    // ---- Request shapes every family uses --------------------------------
    // Sends an XML command with content and parses the reply (-4 and nothing
    // sent for a null command): 0 with the tree
    // set, the transport's code, -1 (no document or no "error"), or the
    // device's "error" (the tree is released on every failure).
    int QueryXml(const char* command, const CRZString& content, XmlTree& tree,
                 uint32_t timeoutMs = kRequestTimeoutMs);
    // Sends an XML command with content (-4 for a null command): the transport's code, else the
    // reply's "error" (GetXmlError).
    int CommandXml(const char* command, const CRZString& content, uint32_t timeoutMs = kRequestTimeoutMs);
    // Sends a JSON command with a content fragment (-4 for a null command); the reply replaces
    // reply. The transport's code, else GetJsonError of the reply.
    int CommandJson(const char* command, const CRZString& content, CRZString& reply,
                    uint32_t timeoutMs = kRequestTimeoutMs);
    // Sends a JSON command with a content fragment and parses the reply once
    // (-4 for a null command, nothing sent): the transport's code, the
    // parser's code (root left null), else GetJsonError of the parsed reply,
    // which stays in root also when its "error" is not 0. The parsed reply
    // keeps the reply's text (taken over, not copied).
    int QueryJson(const char* command, const CRZString& content, IRZJsonNode& root,
                  uint32_t timeoutMs = kRequestTimeoutMs);

    // ---- Families ---------------------------------------------------------
#include "session/conversions.inc"
#include "session/week_schedule.inc"
#include "session/alarm_linkage.inc"
#include "session/json_values.inc"
#include "smart/detection_base.inc"
#include "smart/detection_alarm.inc"
#include "smart/plate_compare_settings.inc"
#include "smart/face_compare_settings.inc"
#include "library/face_tasks.inc"
#include "library/plate_messages.inc"
#include "smart/face_overlay_stream.inc"
#include "smart/preview_snapshot.inc"
#include "smart/smart_search.inc"
#include "smart/line_crossing_intrusion.inc"
#include "smart/people_counting.inc"
#include "smart/crowd_gathering.inc"
#include "smart/heat_map.inc"
#include "smart/smart_plan_exclusion.inc"
#include "smart/smart_reject_choice.inc"
#include "library/face_picture_query.inc"
#include "library/face_picture_change.inc"
#include "library/face_databases.inc"
#include "library/plate_databases.inc"
#include "library/plate_library_json.inc"
#include "library/plate_compare_tasks.inc"
#include "device/alarm_ability.inc"
#include "device/alarm_inputs.inc"
#include "device/alarm_outputs.inc"
#include "device/light_deterrence.inc"
#include "device/alarm_disarming.inc"
#include "device/storage_raid.inc"
#include "device/recording_status.inc"
#include "device/encoding_audio.inc"
#include "device/camera_status.inc"
#include "device/camera_network_storage.inc"
#include "device/camera_switches_time.inc"
#include "device/camera_verification.inc"
#include "device/camera_alarms.inc"
#include "device/camera_schedule_plan.inc"
#include "device/camera_app_push.inc"
#include "device/camera_presets_ability.inc"
#include "device/camera_upgrade.inc"
#include "device/ptz_timed_tasks.inc"
#include "device/ptz_presets.inc"
#include "device/illumination_image.inc"
#include "device/device_abilities.inc"
#include "device/system_control.inc"
#include "device/activation_password_rules.inc"
#include "device/users_security.inc"
#include "device/ip_channels_security.inc"
#include "device/cloud_accounts.inc"
#include "device/video_wall.inc"
#include "device/display_stitching.inc"
#include "device/product_check.inc"

protected:
    // The device-kind object of a session: the URL as that session parsed
    // it, its user name, plain password and credential flags; then the
    // construction's own steps (Open).
    struct DeviceKindOf {
        const IRZCGIConfig& session;
    };
    explicit IRZCGIConfig(DeviceKindOf origin);
    // The nonce, the header password and the two creation requests.
    void Open();
    // Frees m_fileInfoArray (media search).
    void ReleaseFileInfo();
    // Sends a finished request (XML when json is false) with the digest retry.
    int Post(const char* method, CRZString* request, uint32_t timeoutMs, bool json);

    CRZUrl m_url;
    CRZString m_userName;
    CRZString m_headerPassword;
    CRZString m_digestPassword;
    CRZString m_streamKey;
    CRZString m_nonce;
    uint32_t m_useUsernameToken = 0;
    uint32_t m_deviceType = 0;
    IRZCGIOKX* m_okxDevice = nullptr;
    tag_RZ_FILE_INFO* m_fileInfoArray = nullptr;
    uint32_t m_passwordEncode = 0;
    uint8_t m_useHttpAuth = 0;
    CRZHTTPAuthen m_authen;
};

// The device kind of type 1 (every session's): media search and motion detection.
class IRZCGIOKX : public IRZCGIConfig {
public:
    explicit IRZCGIOKX(const char* url) : IRZCGIConfig(url) {}
    explicit IRZCGIOKX(const IRZCGIConfig& session) : IRZCGIConfig(DeviceKindOf{session}) {}
    ~IRZCGIOKX() override = default;

    int MediaSearch(FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files,
                    uint32_t* count) override;
    int GetMotionDetection(uint32_t channel, MotionDetectionConfig* config) override;
    int SetMotionDetection(uint32_t channel, MotionDetectionConfig* config) override;

#include "device/media_search.inc"
#include "device/motion_detection.inc"
};

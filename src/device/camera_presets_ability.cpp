// The consumer camera's own presets ("get.ptz.preset", "ctrl.ptz.preset.goto")
// and its ability bytes ("get.device.ability"). These XML replies are read
// before their "error" (or without it, for the ability).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "RZBase/RZCrypto.h"
#include "rzcgi/device/camera_presets_ability.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The ability bit the library reports: bit 7 of the fifteenth byte.
constexpr size_t kAbilityByte = 14;
constexpr unsigned char kAbilityMask = 0x80;

// The null check comes first because strcmp needs two valid strings.
bool Named(CRZXmlNode* node, const char* name) {
    const char* key = node->GetKey();
    return key && std::strcmp(key, name) == 0;
}

// One "preset" child into entry: left zero without a "presetid" text.
void ReadPreset(CRZXmlNode* preset, PresetInfo& entry) {
    const char* id = IRZCGIConfig::GetChildValue(preset, "presetid");
    if (!id) return;
    // The id is stored before the name is looked at, so a preset with a missing or undecodable
    // name still reports its id.
    entry.presetid = TextToInt(id);
    const char* name = IRZCGIConfig::GetChildValue(preset, "presetname");
    if (!name) return;
    CRZString decoded;
    if (!CRZString::BASE64Decode(name, 0, decoded)) return;  // not Base64: no name
    // The decoded bytes, NULs included, cut to leave the last byte zero.
    const size_t length = decoded.Length() < sizeof entry.name ? decoded.Length() : sizeof entry.name - 1;
    // No terminator is written here. It comes from GetIOTPresetList clearing the whole array
    // beforehand, so an entry passed in must be zeroed.
    std::memcpy(entry.name, decoded.str().data(), length);
}

}  // namespace

// Sends a command and parses the answer but leaves its "error" to the caller, who can read the
// content first and then call GetNodeError. The tree is emptied at the start, so it stays empty on
// every failure.
int IRZCGIConfig::ExchangeXml(const char* command, const CRZString* content, XmlTree& tree) {
    tree.reset();
    if (!command) return RZCGI_ERR_ARGUMENT;
    CRZString request;
    BuildXmlRequest(command, content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // SendRequest has replaced the request text with the reply. It is passed by pointer and
    // length, not moved out, because Dump below still uses the string.
    tree.reset(CRZXmlNode::ParseXml(request.c_str(), request.Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    request.Dump();
    return 0;
}

// The pointer must lead to an array of at least RZCGI_IOT_PRESET_MAX entries, since that many are
// cleared at once, before the query.
int IRZCGIConfig::GetIOTPresetList(PresetInfo* presets) {
    if (!presets) return RZCGI_ERR_ARGUMENT;
    std::memset(presets, 0, sizeof *presets * RZCGI_IOT_PRESET_MAX);
    XmlTree tree;
    const CRZString content("<content></content>");
    int rc = ExchangeXml("get.ptz.preset", &content, tree);
    if (rc != 0) return rc;
    if (CRZXmlNode* list = tree->FindNode("presetlist")) {
        size_t position = 0;
        // The position advances for every child, preset or not. The children preset, other, preset
        // fill entries 0 and 2 and leave entry 1 zero.
        for (CRZXmlNode* child = list->GetFirstChild(); child && position < RZCGI_IOT_PRESET_MAX;
             child = list->GetNextChild(), ++position) {
            if (Named(child, "preset")) ReadPreset(child, presets[position]);
        }
    }
    // An error in the reply is returned after the presets were read, so the array may hold entries
    // even when the result is not 0.
    return GetNodeError(tree.get());
}

int IRZCGIConfig::IOTPresetGoto(const PresetInfo* preset) {
    if (!preset) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // The element here is "presetId" with a capital I, while the list reply is read from
    // "presetid".
    content.Append("<content><ptz><presetId>%d</presetId></ptz></content>", preset->presetid);
    XmlTree tree;
    int rc = ExchangeXml("ctrl.ptz.preset.goto", &content, tree);
    if (rc != 0) return rc;
    return GetNodeError(tree.get());
}

// The caller's byte is written only on success; on any failure it keeps its old value.
int IRZCGIConfig::GetDeviceAbility(uint8_t* ability) {
    if (!ability) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content></content>"), request;
    BuildXmlRequest("get.device.ability", &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    XmlTree tree(CRZXmlNode::ParseXml(request.c_str(), request.Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    const char* text = GetChildValue(tree.get(), "devability");
    if (!text) return RZCGI_ERR_FAILED;
    size_t length = 0;
    // The decoded buffer belongs to this function and is released with free, so the unique_ptr
    // carries free as its deleter and covers the early return too.
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes(RZBASE64Decode(text, 0, &length), &std::free);
    // Index 14 needs at least 15 decoded bytes, so 14 fail. In the byte itself only the top bit
    // counts: 0x80 gives 1 and 0x7F gives 0.
    if (!bytes || length <= kAbilityByte) return RZCGI_ERR_FAILED;
    *ability = (bytes.get()[kAbilityByte] & kAbilityMask) != 0 ? 1 : 0;
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetIOTPresetList, (RZCGIHandle handle, PresetInfo* presets), GetIOTPresetList, (presets))
RZCGI_FORWARD(RZCGIConfigIOTPresetGoto, (RZCGIHandle handle, PresetInfo* preset), IOTPresetGoto, (preset))
RZCGI_FORWARD(RZCGIIOTGetDeviceAbility, (RZCGIHandle handle, uint8_t* ability), GetDeviceAbility, (ability))

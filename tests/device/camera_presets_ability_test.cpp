// Camera presets and ability: the preset list, the preset call and the
// ability bit, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "RZBase/RZCrypto.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_presets_ability.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

using CameraPresets = fake::DeviceSession;

// Checks the preset list, the preset goto and the ability call by queueing replies on the fake
// device and comparing results, requests and the caller's memory. Preset names and the ability
// bytes travel as Base64, so Base64 and Preset build the replies; Base64 copies the encoder's
// text, frees it, and gives an empty string if the encoder returned null. The list tests pass a
// PresetArray, whose nonzero filling shows whether entries were cleared and whether the entry
// behind the array was touched. The three calls treat errors differently: the list reports an
// error after storing entries, while the ability call ignores the device's error element.
std::string Base64(const std::string& bytes) {
    char* text = RZBASE64Encode(bytes.data(), bytes.size());
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// The id goes in as the given text and the name is encoded, so names may hold bytes that XML could
// not carry, such as a zero byte.
std::string Preset(const std::string& id, const std::string& name) {
    return "<preset><presetid>" + id + "</presetid><presetname>" + Base64(name) + "</presetname></preset>";
}

// Memory for the list call, preset to 0x5a bytes. An entry the call neither fills nor clears
// therefore differs from zero, and a write past the last permitted entry changes the guard.
struct PresetArray {
    PresetInfo entries[RZCGI_IOT_PRESET_MAX + 1];  // one guard entry past the caller's array
    PresetArray() { std::memset(entries, 0x5a, sizeof entries); }
    // Compares the whole entry, including the bytes behind the name's terminator and any padding,
    // so an entry passes only if all its memory was cleared.
    bool Zero(int i) const {
        PresetInfo zero;
        std::memset(&zero, 0, sizeof zero);
        return std::memcmp(&entries[i], &zero, sizeof zero) == 0;
    }
    bool GuardIntact() const {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&entries[RZCGI_IOT_PRESET_MAX]);
        for (size_t i = 0; i < sizeof(PresetInfo); ++i)
            if (bytes[i] != 0x5a) return false;
        return true;
    }
};

const std::string kListRequest = XmlRequest("get.ptz.preset", "<content></content>");

TEST_F(CameraPresets, ListWalksEveryChildByPosition) {
    PresetArray presets;
    // Entry 0: a child of another name; 1 and 2: presets; 3: a preset
    // without an id; 4: a preset without a name; 5: a name of 5 bytes.
    device.Queue("get.ptz.preset",
                 XmlReply(0, "<presetlist><count>3</count>" + Preset("7", "Door") + Preset("-2", "Gate \xc3\xa4") +
                                 "<preset><presetname>" + Base64("lost") + "</presetname></preset>"
                                 "<preset><presetid>9</presetid></preset>" +
                                 Preset("12", std::string("ab\0de", 5)) + "</presetlist>"));
    ASSERT_EQ(RZCGIConfigGetIOTPresetList(handle, presets.entries), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kListRequest);
    EXPECT_TRUE(presets.Zero(0));
    EXPECT_EQ(presets.entries[1].presetid, 7);
    EXPECT_STREQ(presets.entries[1].name, "Door");
    EXPECT_EQ(presets.entries[2].presetid, -2);
    EXPECT_STREQ(presets.entries[2].name, "Gate \xc3\xa4");
    // Without an id the whole entry stays zero: the name "lost" is not stored, yet the child still
    // uses up its position, so the next preset lands in entry 4.
    EXPECT_TRUE(presets.Zero(3));
    EXPECT_EQ(presets.entries[4].presetid, 9);
    EXPECT_STREQ(presets.entries[4].name, "");
    EXPECT_EQ(presets.entries[5].presetid, 12);
    EXPECT_EQ(std::string(presets.entries[5].name, 2), "ab");  // NUL bytes are copied too
    const std::string five = std::string("ab\0de", 5);
    // The length is given explicitly because a plain C string read would end after "ab" and miss
    // the bytes behind the zero byte.
    EXPECT_EQ(std::string(presets.entries[5].name, 5), five);
    for (size_t i = 5; i < sizeof presets.entries[5].name; ++i) EXPECT_EQ(presets.entries[5].name[i], 0) << i;
    // The six children take entries 0 to 5; the entries behind them must have been cleared
    // although the reply never mentions them.
    for (int i = 6; i < RZCGI_IOT_PRESET_MAX; ++i) EXPECT_TRUE(presets.Zero(i)) << i;
    EXPECT_TRUE(presets.GuardIntact());
}

// A list longer than the array and names longer than the field stay inside
// the caller's memory.
TEST_F(CameraPresets, ListStaysInsideTheCallersArray) {
    std::string list;
    // Ids start at 1, so a stored entry cannot be mistaken for a cleared one. The first name has
    // 300 characters and must be cut to 127; the other names have exactly 127 and must arrive
    // whole.
    for (int i = 0; i < 40; ++i) list += Preset(std::to_string(i + 1), std::string(i == 0 ? 300 : 127, 'n'));
    PresetArray presets;
    device.Queue("get.ptz.preset", XmlReply(0, "<presetlist>" + list + "</presetlist>"));
    ASSERT_EQ(RZCGIConfigGetIOTPresetList(handle, presets.entries), 0);
    EXPECT_EQ(std::string(presets.entries[0].name), std::string(127, 'n'));  // cut, last byte zero
    for (int i = 1; i < RZCGI_IOT_PRESET_MAX; ++i) {
        EXPECT_EQ(presets.entries[i].presetid, i + 1);
        EXPECT_EQ(std::string(presets.entries[i].name), std::string(127, 'n'));
    }
    EXPECT_TRUE(presets.GuardIntact());
}

TEST_F(CameraPresets, ListReportsTheErrorAfterReading) {
    // Result and contents are independent: error 3 or a missing error element still leaves preset
    // 4 in entry 0, while a missing list with error 0 counts as success with no entries. A name
    // that is not Base64 loses just the name; the id is kept and the result is 0.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
        bool filled;  // entry 0 holds preset 4
    } cases[] = {
        {"device error", {200, {}, XmlReply(3, "<presetlist>" + Preset("4", "x") + "</presetlist>")}, 3, true},
        {"no error",
         {200, {}, "<envelope><body><content><presetlist>" + Preset("4", "x") +
                       "</presetlist></content></body></envelope>"},
         -1,
         true},
        {"no list", {200, {}, XmlReply(0, "<other/>")}, 0, false},
        {"no list, device error", {200, {}, XmlReplyNoContent(6)}, 6, false},
        {"bad name",
         {200, {}, XmlReply(0, "<presetlist><preset><presetid>4</presetid><presetname>*</presetname></preset>"
                               "</presetlist>")},
         0,
         true},
        {"not xml", {200, {}, "presetlist"}, -1, false},
        {"http status", {500, {}, ""}, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetArray presets;
        device.Queue("get.ptz.preset", c.reply);
        EXPECT_EQ(RZCGIConfigGetIOTPresetList(handle, presets.entries), c.rc);
        // Where nothing is stored the id must be 0 rather than the 0x5a filling, so the array is
        // cleared on failures too, including an HTTP error with an empty body.
        EXPECT_EQ(presets.entries[0].presetid, c.filled ? 4 : 0);
        EXPECT_STREQ(presets.entries[0].name, c.filled && std::string(c.name) != "bad name" ? "x" : "");
        for (int i = 1; i < RZCGI_IOT_PRESET_MAX; ++i) EXPECT_TRUE(presets.Zero(i)) << i;
    }
}

TEST_F(CameraPresets, GotoSendsThePresetId) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {{{200, {}, XmlReplyNoContent(0)}, 0},
                 {{200, {}, XmlReplyNoContent(21)}, 21},
                 {{200, {}, "<envelope/>"}, -1},
                 {{200, {}, "<"}, -1},
                 {{404, {}, ""}, 404}};
    PresetInfo preset;
    std::memset(&preset, 0, sizeof preset);
    preset.presetid = -17;
    // The name contains markup, so it would be visible in the compared body if the call sent more
    // than the id.
    std::strcpy(preset.name, "<not sent>");
    for (const Case& c : cases) {
        // Emptying the log makes index 0 the request of the current case.
        device.ClearLog();
        device.Queue("ctrl.ptz.preset.goto", c.reply);
        EXPECT_EQ(RZCGIConfigIOTPresetGoto(handle, &preset), c.rc) << c.reply.body;
        // The request spells the element presetId, while the list reply uses presetid; the two
        // spellings are not interchangeable in the expected text.
        EXPECT_EQ(Body(0),
                  XmlRequest("ctrl.ptz.preset.goto", "<content><ptz><presetId>-17</presetId></ptz></content>"));
    }
}

TEST_F(CameraPresets, AbilityIsBit7OfTheFifteenthByte) {
    const std::string request = XmlRequest("get.device.ability", "<content></content>");
    // The two patterns are opposites. The first has just the tested bit set, at index 14 with mask
    // 0x80; the second has every bit set but that one. Reading a neighbouring bit or byte would
    // turn both results around. The second is exactly 15 bytes long, the shortest length accepted.
    std::string set(16, '\0'), clear(15, '\xff');
    set[14] = '\x80';
    clear[14] = '\x7f';
    // Fourteen bytes end just before the tested one and give -1, as do an empty, missing or
    // undecodable text. The element is also found directly below the envelope, without body or
    // content around it.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
        uint8_t after;
    } cases[] = {
        {"bit set", {200, {}, XmlReply(0, "<devability>" + Base64(set) + "</devability>")}, 0, 1},
        {"bit clear", {200, {}, XmlReply(0, "<devability>" + Base64(clear) + "</devability>")}, 0, 0},
        // The reply's "error" is not read, also when it is missing.
        {"device error", {200, {}, XmlReply(9, "<devability>" + Base64(set) + "</devability>")}, 0, 1},
        {"no error", {200, {}, "<envelope><devability>" + Base64(set) + "</devability></envelope>"}, 0, 1},
        {"fourteen bytes", {200, {}, XmlReply(0, "<devability>" + Base64(set.substr(0, 14)) + "</devability>")}, -1, 7},
        {"not base64", {200, {}, XmlReply(0, "<devability>%%%%</devability>")}, -1, 7},
        {"empty", {200, {}, XmlReply(0, "<devability></devability>")}, -1, 7},
        {"missing", {200, {}, XmlReply(0, "<ability>gA==</ability>")}, -1, 7},
        {"not xml", {200, {}, "devability"}, -1, 7},
        {"http status", {403, {}, ""}, 403, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("get.device.ability", c.reply);
        // Seven is neither of the two values the call stores, so it shows that a failed call
        // leaves the caller's byte alone.
        uint8_t ability = 7;
        EXPECT_EQ(RZCGIIOTGetDeviceAbility(handle, &ability), c.rc);
        EXPECT_EQ(ability, c.after);
        EXPECT_EQ(Body(0), request);
    }
}

TEST_F(CameraPresets, NullArgumentsSendNothing) {
    PresetInfo preset[RZCGI_IOT_PRESET_MAX];
    uint8_t ability = 0;
    EXPECT_EQ(RZCGIConfigGetIOTPresetList(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigIOTPresetGoto(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTGetDeviceAbility(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetIOTPresetList(nullptr, preset), -5);
    EXPECT_EQ(RZCGIConfigIOTPresetGoto(nullptr, preset), -5);
    EXPECT_EQ(RZCGIIOTGetDeviceAbility(nullptr, &ability), -5);
    // Covers all six calls above: the argument checks must come before anything is sent.
    EXPECT_NO_REQUEST(device);
}

}  // namespace

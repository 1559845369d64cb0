// Device abilities (the flat flag table of the disk and system abilities)
// and channel abilities, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/device_abilities.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

using DeviceAbilities = fake::DeviceSession;

// Both requests behind the flag table carry an empty content; the channel ability sends a channel
// instead.
const char* const kEmpty = "<content></content>";

// Every "g.sys.ability" element with its entry; the reply gives entry e the
// value e + 100 so that a swapped pair shows.
const struct {
    const char* group;  // null: directly in the content
    const char* element;
    // Index into AbilityFlags::entries. The reply value of entry + 100 has to fit the eight bits
    // an entry keeps; with 127 as the highest index it is at most 227.
    int entry;
} kSys[] = {
    {"mskai", "peds", 1},     {"mskai", "vehc", 2},         {"msk7", "lprcmpex", 3},
    {"mskai", "lprcmp", 4},   {"mskai", "lprsnap", 5},      {"mskai", "face", 6},
    {"msk5", "ligthdeter", 7}, {"msk4", "pedsind", 8},      {"msk4", "vehcind", 9},
    {"msk5", "illschedule", 10}, {"actmsk", "ptz", 11},     {"actmsk", "tip", 12},
    {"actmsk", "almout", 13}, {"actmsk", "beep", 14},       {"actmsk", "tour", 15},
    {"actmsk", "email", 16},  {nullptr, "newautoip", 17},   {nullptr, "smartspace", 18},
    {"msk7", "peoplecounting", 19}, {"msk7", "new_eventrecord_protocol", 20},
    {"ptztour", "Loc3D", 24}, {"msk5", "stitching", 25},    {"mskai", "cross", 28},
    {"mskai", "invade", 29},  {"msk7", "temperature", 30},  {"msk7", "firePoint", 31},
    {"msk7", "fireWork", 32}, {"msk6", "disarm", 33},       {"msk8", "wiper", 35},
};

std::string Element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">";
}

// The whole system ability, each group holding its elements.
std::string FullSysAbility() {
    // Must name each group used in kSys. Elements of a group not listed here would be left out of
    // the reply, and their entries would then read 0 instead of entry + 100.
    const char* groups[] = {"mskai", "msk4", "msk5", "msk6", "msk7", "msk8", "actmsk", "ptztour"};
    // One element feeds three entries: its value 121 goes to entry 21, tip to 22 and resolution to
    // 23, again entry + 100.
    std::string text = "<enhance tip=\"122\" resolution=\"123\">121</enhance>";
    for (const char* group : groups) {
        std::string inner;
        for (const auto& item : kSys)
            if (item.group && std::strcmp(item.group, group) == 0)
                inner += Element(item.element, std::to_string(item.entry + 100));
        text += Element(group, inner);
    }
    // The elements without a group, entries 17 and 18, stand directly in the content.
    for (const auto& item : kSys)
        if (!item.group) text += Element(item.element, std::to_string(item.entry + 100));
    return text;
}

// Fills the table with 0x5a, so that an entry the call fails to reset shows up as 90 instead of
// passing for a zero.
AbilityFlags Dirty() {
    AbilityFlags flags;
    std::memset(&flags, 0x5a, sizeof flags);
    return flags;
}

// Expects entry e of flags to be expected(e) for every e.
template <class Expected>
void ExpectEntries(const AbilityFlags& flags, Expected expected) {
    // Uses EXPECT rather than ASSERT, so one run reports each wrong entry by its number.
    for (int e = 0; e < RZCGI_ABILITY_FLAGS; ++e) EXPECT_EQ(flags.entries[e], expected(e)) << "entry " << e;
}

TEST_F(DeviceAbilities, ReadsEveryEntryOfBothRequests) {
    // The RAID flag is found here inside "hdd", while other tests put it straight into the
    // content.
    device.Queue("get.hdd.ability", XmlReply(0, "<hdd><enable_raid>1</enable_raid></hdd>"));
    device.Queue("g.sys.ability", XmlReply(0, FullSysAbility()));
    AbilityFlags flags = Dirty();
    ASSERT_EQ(RZCGIConfigGetABility(handle, &flags), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("get.hdd.ability", kEmpty));
    EXPECT_EQ(Body(1), XmlRequest("g.sys.ability", kEmpty));
    // Entry 0 comes from the disk request and the others from the system request. The table kSys
    // serves both to build the reply and to look up what is expected.
    ExpectEntries(flags, [](int e) -> int {
        if (e == 0) return 1;
        if (e >= 21 && e <= 23) return e + 100;  // the "enhance" value and attributes
        for (const auto& item : kSys)
            if (item.entry == e) return e + 100;
        return 0;  // 26, 27, 34, 36 to 127: never written
    });
}

TEST_F(DeviceAbilities, ElementsCountOnlyInsideTheFirstGroupOfTheirName) {
    // "peds" outside "mskai", "Loc3D" outside "ptztour", a second "mskai",
    // and an element nested deeper inside its group.
    device.Queue("get.hdd.ability", XmlReply(0, ""));
    device.Queue("g.sys.ability",
                 XmlReply(0, "<peds>1</peds><Loc3D>1</Loc3D><mskai><cross>1</cross><x><invade>2</invade></x></mskai>"
                             "<mskai><face>1</face></mskai><ptz>1</ptz><ptztour><other/></ptztour>"));
    AbilityFlags flags = Dirty();
    ASSERT_EQ(RZCGIConfigGetABility(handle, &flags), 0);
    // Just two entries are set: "cross" directly in the first "mskai", and "invade" one level
    // deeper, which still counts. The "face" of the second "mskai" is ignored, and so are "peds",
    // "Loc3D" and "ptz" outside their groups.
    ExpectEntries(flags, [](int e) { return e == RZCGI_ABILITY_CROSS_LINE ? 1 : e == RZCGI_ABILITY_INTRUSION ? 2 : 0; });
}

TEST_F(DeviceAbilities, EntriesKeepTheLowEightBits) {
    // The text is first read as a 32-bit number, then cut to its low byte: 257 gives 1, -1 gives
    // 255, 258 gives 2. Reading stops at the first character that is not a digit, so "7abc" gives
    // 7 and "abc" gives 0. A number too large becomes INT32_MAX, whose low byte is 255.
    struct Case {
        std::string reply;
        int entry;
        int value;
    } cases[] = {
        {"<mskai><peds>256</peds></mskai>", RZCGI_ABILITY_PEDESTRIAN, 0},
        {"<mskai><peds>257</peds></mskai>", RZCGI_ABILITY_PEDESTRIAN, 1},
        {"<mskai><peds>-1</peds></mskai>", RZCGI_ABILITY_PEDESTRIAN, 255},
        {"<mskai><peds>7abc</peds></mskai>", RZCGI_ABILITY_PEDESTRIAN, 7},
        {"<mskai><peds>abc</peds></mskai>", RZCGI_ABILITY_PEDESTRIAN, 0},
        {"<mskai><peds></peds></mskai>", RZCGI_ABILITY_PEDESTRIAN, 0},
        {"<msk8><wiper>99999999999</wiper></msk8>", RZCGI_ABILITY_WIPER, 255},  // INT32_MAX
        {"<enhance resolution=\"258\">513</enhance>", RZCGI_ABILITY_ENHANCE_RESOLUTION, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("get.hdd.ability", XmlReply(0, "<enable_raid>256</enable_raid>"));
        device.Queue("g.sys.ability", XmlReply(0, c.reply));
        AbilityFlags flags = Dirty();
        ASSERT_EQ(RZCGIConfigGetABility(handle, &flags), 0);
        EXPECT_EQ(flags.entries[c.entry], c.value);
        // The RAID value was 256, so a nonzero number in the reply can still end up as a zero
        // flag.
        EXPECT_EQ(flags.entries[RZCGI_ABILITY_RAID], 0);
    }
}

TEST_F(DeviceAbilities, EnhanceValueAndAttributes) {
    // The element is found at any depth, but only the first one counts: in the third case its
    // empty value gives 0 and the later 6 is not used instead. Attribute names are case-sensitive,
    // so "Tip" is ignored, and a "tip" element does not replace the attribute.
    struct Case {
        std::string reply;
        int value, tip, resolution;
    } cases[] = {
        {"<enhance tip=\"2\" resolution=\"3\">1</enhance>", 1, 2, 3},
        {"<enhance resolution=\"3\" other=\"9\" Tip=\"9\"/>", 0, 0, 3},
        {"<enhance tip=\"4\"></enhance><x><enhance tip=\"5\">6</enhance></x>", 0, 4, 0},
        {"<x><enhance tip=\"5\">6</enhance></x>", 6, 5, 0},
        {"<tip>7</tip>", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("get.hdd.ability", XmlReply(0, ""));
        device.Queue("g.sys.ability", XmlReply(0, c.reply));
        AbilityFlags flags = Dirty();
        ASSERT_EQ(RZCGIConfigGetABility(handle, &flags), 0);
        ExpectEntries(flags, [&](int e) { return e == 21 ? c.value : e == 22 ? c.tip : e == 23 ? c.resolution : 0; });
    }
}

TEST_F(DeviceAbilities, OneFailedRequestLeavesItsEntriesZeroAndIsReported) {
    // The two requests are independent: one that fails leaves just its own entries zero, while the
    // other's are still filled. If both fail, the code of the disk request is returned, as in the
    // last case, where 1 wins over 404.
    struct Case {
        Reply hdd, sys;
        int rc;
        bool raid, peds;
    } cases[] = {
        {{500, {}, ""}, {200, {}, XmlReply(0, "<mskai><peds>1</peds></mskai>")}, 500, false, true},
        {{200, {}, XmlReply(3, "<enable_raid>1</enable_raid>")}, {200, {}, XmlReply(0, "<mskai><peds>1</peds></mskai>")},
         3, false, true},
        {{200, {}, XmlReply(0, "<enable_raid>1</enable_raid>")}, {200, {}, XmlReply(7, "<mskai><peds>1</peds></mskai>")},
         7, true, false},
        {{200, {}, XmlReply(0, "<enable_raid>1</enable_raid>")}, {200, {}, "<mskai><peds>1</peds></mskai>"}, -1, true,
         false},  // no "error"
        {{200, {}, XmlReply(0, "<enable_raid>1</enable_raid>")}, {200, {}, "not xml"}, -1, true, false},
        {{200, {}, XmlReply(1, "")}, {404, {}, ""}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        device.ClearLog();
        device.Queue("get.hdd.ability", c.hdd);
        device.Queue("g.sys.ability", c.sys);
        AbilityFlags flags = Dirty();
        EXPECT_EQ(RZCGIConfigGetABility(handle, &flags), c.rc);
        // The system request is sent even when the disk request has already failed.
        EXPECT_EQ(device.Count(), 2u);
        ExpectEntries(flags, [&](int e) { return (e == 0 && c.raid) || (e == 1 && c.peds) ? 1 : 0; });
    }
}

TEST(DeviceAbilitiesOffline, UnreachableDeviceGivesTheTransportCodeAndAZeroTable) {
    std::string url;
    {
        fake::FakeDevice gone;
        url = gone.Url();
    }
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, url.c_str()), 0);
    AbilityFlags flags = Dirty();
    int rc = RZCGIConfigGetABility(handle, &flags);
    // Together with the next line this pins the result to the 99 values directly below the base,
    // without fixing which transport failure it was.
    EXPECT_LT(rc, RZCGI_ERR_HTTP_CLIENT_BASE);
    EXPECT_GT(rc, RZCGI_ERR_HTTP_CLIENT_BASE - 100);
    // The table is cleared even though no reply arrived, so no 0x5a may remain.
    ExpectEntries(flags, [](int) { return 0; });
    // This test does not use the session fixture, so it has to delete its own handle.
    RZCGIConfigDelete(handle);
}

TEST_F(DeviceAbilities, NullArguments) {
    EXPECT_EQ(RZCGIConfigGetABility(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIConfigGetChannelAbility(handle, nullptr), RZCGI_ERR_ARGUMENT);
    AbilityFlags flags = Dirty();
    // Channel 1 is valid, so the refusal below is due to the null handle alone.
    ChannelAbility ability{1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(RZCGIConfigGetABility(nullptr, &flags), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIConfigGetChannelAbility(nullptr, &ability), RZCGI_ERR_HANDLE);
    // With a null handle the table is not even cleared, unlike after a failed request, where it is
    // zero.
    EXPECT_EQ(flags.entries[0], 0x5a);
    EXPECT_NO_REQUEST(device);
}

// ---- Channel abilities ------------------------------------------------------------

const char* const kChannelElements[] = {"sirenlist",    "uploadsiren",        "filllightmode", "lightP",
                                        "alarmtrigger", "PeopleFlowCounting", "ThreeDLocate",  "wiper"};

// Gives field i the distinct value -(i + 1), so an unchanged field can be recognised and a swapped
// pair shows.
ChannelAbility Marked(int32_t channel) { return {channel, -1, -2, -3, -4, -5, -6, -7, -8}; }

// Gives the fields by number. The order must match kChannelElements and the values in Marked, as
// the tests pair all three by index.
int32_t Field(const ChannelAbility& a, int i) {
    const int32_t fields[] = {a.sirenlist, a.uploadsiren, a.filllightmode, a.lightP,
                              a.alarmtrigger, a.PeopleFlowCounting, a.ThreeDLocate, a.wiper};
    return fields[i];
}

TEST_F(DeviceAbilities, ChannelAbilityFillsEveryField) {
    std::string inner;
    for (int i = 0; i < 8; ++i) inner += Element(kChannelElements[i], std::to_string(10 * (i + 1)));
    // 1 and 128 are the ends of the accepted channel range; the failure test below refuses 0 and
    // 129.
    for (int32_t channel : {1, 77, 128}) {
        SCOPED_TRACE(channel);
        device.Queue("g.ch.ability", XmlReply(0, Element("ability", inner)));
        ChannelAbility ability = Marked(channel);
        ASSERT_EQ(RZCGIConfigGetChannelAbility(handle, &ability), 0);
        EXPECT_EQ(device.Last().body,
                  XmlRequest("g.ch.ability", "<content><channel>" + std::to_string(channel) + "</channel></content>"));
        EXPECT_EQ(ability.channel, channel);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Field(ability, i), 10 * (i + 1)) << kChannelElements[i];
    }
}

TEST_F(DeviceAbilities, ChannelAbilityChangesOnlyTheFieldsPresentWithAValue) {
    // Empty "wiper", no "lightP", "sirenlist" outside "ability", and a
    // device "error" that is not consulted.
    device.Queue("g.ch.ability", XmlReply(5, "<sirenlist>9</sirenlist><ability><uploadsiren>1</uploadsiren>"
                                             "<x><alarmtrigger>2</alarmtrigger></x><wiper></wiper></ability>"));
    ChannelAbility ability = Marked(3);
    ASSERT_EQ(RZCGIConfigGetChannelAbility(handle, &ability), 0);
    // Only two fields change: uploadsiren, and alarmtrigger, which is found one level deeper
    // inside "ability". The empty "wiper" leaves -8 rather than writing 0, so a caller must set
    // the record beforehand to tell which fields were filled.
    const int32_t expected[] = {-1, 1, -3, -4, 2, -6, -7, -8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Field(ability, i), expected[i]) << kChannelElements[i];
}

TEST_F(DeviceAbilities, ChannelAbilityFailuresKeepTheRecord) {
    // The channel is checked before anything is sent, and one outside 1 to 128 gives
    // RZCGI_ERR_FAILED, not the argument code used for a null record.
    for (int32_t channel : {0, 129, -1, INT32_MAX}) {
        ChannelAbility ability = Marked(channel);
        EXPECT_EQ(RZCGIConfigGetChannelAbility(handle, &ability), RZCGI_ERR_FAILED) << channel;
        EXPECT_EQ(ability.sirenlist, -1);
    }
    EXPECT_NO_REQUEST(device);
    // Without an "ability" element the call fails even if the device reports error 0, and so does
    // XML that is cut short or empty. The HTTP status 500 wins over a body that would otherwise be
    // usable.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "<sirenlist>1</sirenlist>")}, -1},
        {{200, {}, XmlReplyNoContent(0)}, -1},
        {{200, {}, "<ability><wiper>1</wiper>"}, -1},
        {{200, {}, ""}, -1},
        {{500, {}, XmlReply(0, "<ability><wiper>1</wiper></ability>")}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("g.ch.ability", c.reply);
        ChannelAbility ability = Marked(2);
        EXPECT_EQ(RZCGIConfigGetChannelAbility(handle, &ability), c.rc);
        // All eight marks must survive, so a failed call never leaves a half-filled record.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Field(ability, i), -(i + 1));
    }
}

}  // namespace

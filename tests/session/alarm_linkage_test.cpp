// The alarm linkage: reading it (with the alarm-output request), writing it,
// the PTZ link list, the clamps and the flicker level names.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "session/RZCGIConfig.h"

using fake::FakeDevice;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

// The command text is an argument of GetEventHandler and SetEventHandler, so the same string is
// both what the session sends and the key under which a reply is queued on the fake device.
const char kGet[] = "get.smart.lprdetection.eventhandler";
const char kSet[] = "set.smart.lprdetection.eventhandler";

// A parsed XML text, released with its root.
XmlTree Parse(const std::string& xml) {
    // The tree owns the root, so a node found in it can be used just as long as the returned
    // XmlTree lives.
    XmlTree tree(CRZXmlNode::ParseXml(xml.c_str(), xml.size()));
    // An ASSERT cannot be used in a function that returns a value. A text that does not parse is
    // reported here and the empty tree is still returned, so callers check it before they search
    // it.
    EXPECT_TRUE(tree) << xml;
    return tree;
}

// A linkage record with a value in every field.
EventHandlerConfig FullRecord() {
    // Zeroing first matters for what is not set below: the other PTZ links must be {0, 0} to stay
    // out of the body, and ptzAddrRanges stays zero until a read fills it.
    EventHandlerConfig c{};
    // A ranged field holds value, minimum and maximum. The bounds of -9 are deliberately
    // impossible: a write sends 30 regardless of them, and a successful read must replace them
    // with 0 and 600.
    c.interval = {30, -9, -9};
    c.alarmOutAvailable = 1;
    c.alarmOut = 1;
    c.alarmOutCount = 4;
    c.alarmOutMask = 0x5;  // outputs 1 and 3
    // The high word of the alarm outputs is not written: this bit is set, yet kFullLinkage lists
    // outputs 1 and 3 alone.
    c.alarmOutMaskHigh = 0x1;
    c.alarmDelay = {20, 10, 300};
    c.messagePresent = 1;
    c.message = 1;
    c.emailPresent = 1;
    c.email = 0;
    c.recordPresent = 1;
    c.record = 1;
    c.recordMask = {0x5, 0x1};  // channels 1, 3 and 65
    c.recordDelay = {30, 10, 300};
    c.ptzActPresent = 1;
    c.ptzAct = 1;
    // The index is the channel less one, and type 1 is written as "preset", 2 as "tour" and 3 as
    // "pattern". Entry 0 with {1, 5} thus goes out as channel 1, preset, address 5.
    c.ptzLinks[0] = {1, 5};
    c.ptzLinks[2] = {2, 1};
    c.ptzLinks[10] = {4, 9};  // no such type: not sent
    // The last entry, channel 64, shows that the writer goes through the whole list.
    c.ptzLinks[63] = {3, 7};
    c.smartLightPresent = 1;
    c.smartLightSupport = 1;
    c.smartLight = 1;
    c.smartLightDelay = {60, 10, 300};
    c.tourPresent = 1;
    c.tour = 0;
    // Bit 1 of the low word is channel 2.
    c.tourMask = {0x2, 0};
    c.buzzerPresent = 1;
    c.buzzer = 1;
    c.buzzerTime = {5, 1, 30};
    c.snapPresent = 1;
    c.snap = 1;
    // The high word starts at channel 65, so its bit 1 is channel 64 + 2 = 66, the single item in
    // the expected snapmask.
    c.snapMask = {0, 0x2};
    c.snapTimePresent = 1;
    c.snapTime = {3, 2, 5};
    c.whiteFlickerPresent = 1;
    c.whiteFlickerLevel = 2;
    return c;
}

// This is FullRecord as a write must produce it, compared byte for byte, so the order of the
// elements counts. The read tests use the same text as a device reply. A change to FullRecord, to
// this text or to the writer therefore has to be made in step with the others.
const char kFullLinkage[] =
    "<eventhandler><interval>30</interval><alarmout>true</alarmout><alarmoutmask>1,3</alarmoutmask>"
    "<alarmdelay>20</alarmdelay><message>true</message><email>false</email><buzzer>true</buzzer>"
    "<buzzertime>5</buzzertime><record>true</record><recordmask>1,3,65</recordmask><recorddelay>30</recorddelay>"
    "<ptzact>true</ptzact><ptzlist><ptz><chan>1</chan><type>preset</type><addr>5</addr></ptz>"
    "<ptz><chan>3</chan><type>tour</type><addr>1</addr></ptz>"
    "<ptz><chan>64</chan><type>pattern</type><addr>7</addr></ptz></ptzlist>"
    "<tour>false</tour><tourmask>2</tourmask><snap>true</snap><snapmask>66</snapmask><snaptime>3</snaptime>"
    "<smartlight>true</smartlight><smartlightdelay>60</smartlightdelay>"
    "<whiteflicker><value>mid</value></whiteflicker></eventhandler>";

// Every field of a record as text, to compare records with a readable difference.
std::string Fields(const EventHandlerConfig& c) {
    std::string t;
    // Taking long long lets signed fields and unsigned 32-bit masks go through one helper without
    // a change of value.
    auto add = [&t](const char* name, long long v) { t += std::string(name) + "=" + std::to_string(v) + " "; };
    auto ranged = [&](const char* name, const RangedValue& r) {
        t += std::string(name) + "={" + std::to_string(r.value) + "," + std::to_string(r.min) + "," +
             std::to_string(r.max) + "} ";
    };
    // The words of a channel mask are printed directly and not through add, because a 64-bit word
    // with bit 63 set, as for channel 64, would turn negative as a long long.
    auto masks = [&](const char* name, const ChannelMaskPair& m) {
        t += std::string(name) + "={" + std::to_string(m.low) + "," + std::to_string(m.high) + "} ";
    };
    ranged("interval", c.interval);
    add("alarmOutAvailable", c.alarmOutAvailable);
    add("alarmOut", c.alarmOut);
    add("alarmOutCount", c.alarmOutCount);
    add("alarmOutMask", c.alarmOutMask);
    add("alarmOutMaskHigh", c.alarmOutMaskHigh);
    ranged("alarmDelay", c.alarmDelay);
    add("messagePresent", c.messagePresent);
    add("message", c.message);
    add("emailPresent", c.emailPresent);
    add("email", c.email);
    add("recordPresent", c.recordPresent);
    add("record", c.record);
    masks("recordMask", c.recordMask);
    ranged("recordDelay", c.recordDelay);
    add("ptzActPresent", c.ptzActPresent);
    add("ptzAct", c.ptzAct);
    // Links that are {0, 0} are left out to keep the text short. The index is part of the name, so
    // a link that lands in the wrong entry still makes two records differ.
    for (int i = 0; i < RZCGI_PTZ_LINKS; ++i) {
        if (c.ptzLinks[i].type || c.ptzLinks[i].addr)
            t += "ptz" + std::to_string(i) + "={" + std::to_string(c.ptzLinks[i].type) + "," +
                 std::to_string(c.ptzLinks[i].addr) + "} ";
    }
    // Unlike the links, the ranges are printed even when they are zero, so a read that left them
    // unfilled shows up in the comparison.
    for (const PtzAddrRange& r : c.ptzAddrRanges)
        t += "range={" + std::to_string(r.type) + "," + std::to_string(r.min) + "," + std::to_string(r.max) + "} ";
    add("smartLightPresent", c.smartLightPresent);
    add("smartLightSupport", c.smartLightSupport);
    add("smartLight", c.smartLight);
    ranged("smartLightDelay", c.smartLightDelay);
    add("tourPresent", c.tourPresent);
    add("tour", c.tour);
    masks("tourMask", c.tourMask);
    add("buzzerPresent", c.buzzerPresent);
    add("buzzer", c.buzzer);
    ranged("buzzerTime", c.buzzerTime);
    add("snapPresent", c.snapPresent);
    add("snap", c.snap);
    masks("snapMask", c.snapMask);
    add("snapTimePresent", c.snapTimePresent);
    ranged("snapTime", c.snapTime);
    add("whiteFlickerPresent", c.whiteFlickerPresent);
    add("whiteFlickerLevel", c.whiteFlickerLevel);
    return t;
}

using AlarmLinkage = fake::DeviceSession;

// ---- Writing ---------------------------------------------------------------------

TEST_F(AlarmLinkage, WriteSendsExactBody) {
    const EventHandlerConfig record = FullRecord();
    device.Queue(kSet, XmlReply(0, ""));
    // The prefix and suffix are put around the built linkage as they stand, which lets a caller
    // place the same element at a different depth for different commands.
    ASSERT_EQ(Session().SetEventHandler(kSet, &record, "<content><channel>1</channel>", "</content>"), 0);
    // One request is the whole cost of a write. The alarm-output request belongs to the read
    // alone.
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(device.Last().body,
              XmlRequest(kSet, std::string("<content><channel>1</channel>") + kFullLinkage + "</content>"));
}

TEST_F(AlarmLinkage, WriteResults) {
    const EventHandlerConfig record{};
    // A null command or a null record gives -4 before anything is sent, which the empty request
    // log below confirms.
    EXPECT_EQ(Session().SetEventHandler(nullptr, &record, "", ""), -4);
    EXPECT_EQ(Session().SetEventHandler(kSet, nullptr, "", ""), -4);
    EXPECT_NO_REQUEST(device);
    // A nonzero error number in the device's reply becomes the return value. The null prefix and
    // suffix are accepted and count as empty.
    device.Queue(kSet, XmlReply(21, ""));
    EXPECT_EQ(Session().SetEventHandler(kSet, &record, nullptr, nullptr), 21);
    // This reply is well-formed XML but has no error element, so the outcome of the write is
    // unknown and the result is -1.
    device.Queue(kSet, "<envelope><body/></envelope>");
    EXPECT_EQ(Session().SetEventHandler(kSet, &record, nullptr, nullptr), -1);
    // The body claims error 0, but the HTTP status is looked at first, and 500 is returned.
    device.Queue(kSet, fake::Reply{500, {}, XmlReply(0, "")});
    EXPECT_EQ(Session().SetEventHandler(kSet, &record, nullptr, nullptr), 500);
}

TEST(BuildEventHandler, EmptyRecordAndAppending) {
    // All Present flags are 0 here and still each element is written, so the flags do not decide
    // what goes out. Zero values are raised to the lower bound of their range: the delays become
    // 10, buzzertime 1 and snaptime 2, while interval may stay 0.
    const EventHandlerConfig record{};
    // BuildEventHandler appends to the string it is given, so the text already there must survive.
    // BuildPtzList, tested further down, replaces it instead.
    CRZString out("<kept>");
    // The percent signs must come out as they went in. If the prefix or suffix were used as a
    // format string, %s and %d would be replaced or would read arguments that do not exist.
    IRZCGIConfig::BuildEventHandler(&record, "%s<a>", "</a>%d", &out);
    EXPECT_EQ(out.str(),
              "<kept>%s<a><eventhandler><interval>0</interval><alarmout>false</alarmout><alarmoutmask></alarmoutmask>"
              "<alarmdelay>10</alarmdelay><message>false</message><email>false</email><buzzer>false</buzzer>"
              "<buzzertime>1</buzzertime><record>false</record><recordmask></recordmask>"
              "<recorddelay>10</recorddelay><ptzact>false</ptzact><ptzlist></ptzlist><tour>false</tour>"
              "<tourmask></tourmask><snap>false</snap><snapmask></snapmask><snaptime>2</snaptime>"
              "<smartlight>false</smartlight><smartlightdelay>10</smartlightdelay>"
              "<whiteflicker><value>NO</value></whiteflicker></eventhandler></a>%d");
}

TEST(BuildEventHandler, OutOfRangeValuesAreClamped) {
    // The bounds stored in this record are all 0, so the limits expected below cannot come from
    // the record. The writer applies fixed limits of its own.
    EventHandlerConfig record{};
    record.interval.value = 900;
    record.alarmDelay.value = 5;
    record.buzzerTime.value = 0;
    record.snapTime.value = 9;
    // One above the limit of 300, the smallest step that has to be cut back.
    record.recordDelay.value = 301;
    // The lowest possible integer must end at 10 like other low values; a clamp that subtracted
    // before comparing could overflow here.
    record.smartLightDelay.value = INT_MIN;
    record.whiteFlickerLevel = 9;  // no such level
    CRZString out;
    IRZCGIConfig::BuildEventHandler(&record, nullptr, nullptr, &out);
    // Looking for whole elements with their tags ties a number to its field: a bare 10 or 300
    // could be found in a neighbouring element.
    for (const char* element : {"<interval>600</interval>", "<alarmdelay>10</alarmdelay>", "<buzzertime>1</buzzertime>",
                                "<snaptime>5</snaptime>", "<recorddelay>300</recorddelay>",
                                "<smartlightdelay>10</smartlightdelay>", "<value>NO</value>"}) {
        EXPECT_NE(out.str().find(element), std::string::npos) << element;
    }
}

TEST(Clamps, FixedRanges) {
    using Clamp = int32_t (*)(int32_t);
    // The table pairs the clamp functions with their limits, both ends included.
    const struct {
        const char* name;
        Clamp clamp;
        int32_t min, max;
    } clamps[] = {
        {"interval", IRZCGIConfig::ClampInterval, 0, 600},
        {"alarmdelay", IRZCGIConfig::ClampAlarmDelay, 10, 300},
        {"recorddelay", IRZCGIConfig::ClampRecordDelay, 10, 300},
        {"smartlightdelay", IRZCGIConfig::ClampSmartLightDelay, 10, 300},
        {"buzzertime", IRZCGIConfig::ClampBuzzerTime, 1, 30},
        {"snaptime", IRZCGIConfig::ClampSnapTime, 2, 5},
    };
    for (const auto& c : clamps) {
        // The loop probes both ends of int32_t and the values around each limit. For interval this
        // means -1 gives 0, 0 and 1 stay, 600 stays and 601 gives 600. The limits are small, so
        // min - 1 and max + 1 cannot overflow.
        EXPECT_EQ(c.clamp(INT32_MIN), c.min) << c.name;
        EXPECT_EQ(c.clamp(c.min - 1), c.min) << c.name;
        EXPECT_EQ(c.clamp(c.min), c.min) << c.name;
        // The narrowest range is 2 to 5, so min + 1 is still inside the range for each row and
        // must pass unchanged.
        EXPECT_EQ(c.clamp(c.min + 1), c.min + 1) << c.name;
        EXPECT_EQ(c.clamp(c.max), c.max) << c.name;
        EXPECT_EQ(c.clamp(c.max + 1), c.max) << c.name;
        EXPECT_EQ(c.clamp(INT32_MAX), c.max) << c.name;
    }
    EXPECT_EQ(IRZCGIConfig::ClampInterval(900), 600);
    EXPECT_EQ(IRZCGIConfig::ClampAlarmDelay(5), 10);
    EXPECT_EQ(IRZCGIConfig::ClampBuzzerTime(0), 1);
    EXPECT_EQ(IRZCGIConfig::ClampSnapTime(9), 5);
}

TEST(WhiteFlickerLevelName, FourNamesThenNo) {
    // The position in this array is the level, which is how FullRecord's level 2 becomes "mid".
    const char* names[] = {"NO", "low", "mid", "high"};
    for (int level = 0; level < 4; ++level) EXPECT_STREQ(IRZCGIConfig::WhiteFlickerLevelName(level), names[level]);
    // Levels outside 0 to 3, negative ones included, must give "NO" and not index past the names.
    for (int level : {4, 9, -1, INT_MIN, INT_MAX}) EXPECT_STREQ(IRZCGIConfig::WhiteFlickerLevelName(level), "NO");
}

// ---- The PTZ link list -------------------------------------------------------------

TEST(PtzList, ParseCases) {
    // A chan element selects entry chan - 1, and a ptz without one goes on with the entry selected
    // before, starting at entry 0. In the third case chan 3 puts {2, 2} in entry 2, then the
    // second ptz overwrites it with {3, 6}. A chan that is empty or outside 1 to 64 selects no
    // entry, and a following ptz without chan then has none either.
    const struct {
        const char* name;
        const char* list;
        int entry;       // the entry to look at
        // {9, 9} is the fill value, so a case that expects it says that the entry must not be
        // written.
        PtzLink expected;
    } cases[] = {
        {"channel 70 has no entry", "<ptzlist><ptz><chan>70</chan><type>preset</type><addr>4</addr></ptz></ptzlist>",
         63, {9, 9}},
        {"channel 3 tour 2", "<ptzlist><ptz><chan>3</chan><type>tour</type><addr>2</addr></ptz></ptzlist>", 2, {2, 2}},
        {"ptz without chan overwrites the previous entry",
         "<ptzlist><ptz><chan>3</chan><type>tour</type><addr>2</addr></ptz>"
         "<ptz><type>pattern</type><addr>6</addr></ptz></ptzlist>",
         2, {3, 6}},
        {"first ptz without chan is channel 1", "<ptzlist><ptz><type>preset</type><addr>11</addr></ptz></ptzlist>", 0,
         {1, 11}},
        {"unknown type keeps the type", "<ptzlist><ptz><chan>1</chan><type>Preset</type><addr>3</addr></ptz></ptzlist>",
         0, {9, 3}},
        {"other children are skipped",
         "<ptzlist><other><chan>1</chan><type>tour</type><addr>1</addr></other></ptzlist>", 0, {9, 9}},
        {"channel 0 has no entry", "<ptzlist><ptz><chan>0</chan><type>tour</type></ptz></ptzlist>", 0, {9, 9}},
        {"lowest channel number", "<ptzlist><ptz><chan>-2147483648</chan><type>tour</type></ptz></ptzlist>", 0, {9, 9}},
        {"channel 64", "<ptzlist><ptz><chan>64</chan><type>pattern</type><addr>-1</addr></ptz></ptzlist>", 63, {3, -1}},
        // Read in 32 bits with wrap-around this would be channel 1.
        {"channel beyond 32 bits", "<ptzlist><ptz><chan>4294967297</chan><type>tour</type><addr>1</addr></ptz></ptzlist>",
         0, {9, 9}},
        {"empty chan, and the ptz after it",
         "<ptzlist><ptz><chan/><type>tour</type><addr>1</addr></ptz><ptz><type>preset</type></ptz></ptzlist>", 0,
         {9, 9}},
        {"addr beyond 32 bits", "<ptzlist><ptz><chan>2</chan><type>preset</type><addr>99999999999</addr></ptz></ptzlist>",
         1, {1, INT32_MAX}},
    };
    for (const auto& c : cases) {
        PtzLink links[RZCGI_PTZ_LINKS];
        // 9 is neither a link type nor an address used in the cases, so an untouched entry can be
        // told from one set to 0. It also shows that the parser does not clear the list first.
        for (auto& link : links) link = {9, 9};
        XmlTree tree = Parse(c.list);
        // Parse has only reported a bad text, so the test has to stop here before the tree is
        // used.
        ASSERT_TRUE(tree);
        // The result is 0 even for cases in which no link is accepted: entries that cannot be used
        // are skipped and are not an error.
        ASSERT_EQ(IRZCGIConfig::ParsePtzList(links, tree->FindNode("ptzlist")), 0) << c.name;
        EXPECT_EQ(links[c.entry].type, c.expected.type) << c.name;
        EXPECT_EQ(links[c.entry].addr, c.expected.addr) << c.name;
        int changed = 0;
        // The comparison adds 0 or 1 per entry. The entry under test is left out because its two
        // fields were checked just above.
        for (int i = 0; i < RZCGI_PTZ_LINKS; ++i) changed += (links[i].type != 9 || links[i].addr != 9) && i != c.entry;
        EXPECT_EQ(changed, 0) << c.name << ": another entry changed";
    }
    PtzLink links[RZCGI_PTZ_LINKS] = {};
    XmlTree tree = Parse("<ptzlist/>");
    // Either argument being null gives -4, here tried one at a time with the other one valid.
    EXPECT_EQ(IRZCGIConfig::ParsePtzList(nullptr, tree.get()), -4);
    EXPECT_EQ(IRZCGIConfig::ParsePtzList(links, nullptr), -4);
}

// The list is read to its end: a "ptz" after a hundred others still sets
// its channel's entry, a child of another name between two "ptz" keeps the
// channel, and one without "chan" after a channel above 64 sets nothing.
TEST(PtzList, EveryChildCountsAlsoPastTheSixtyFourth) {
    std::string list = "<ptzlist>";
    for (int i = 0; i < 100; ++i) list += "<ptz><chan>70</chan><type>preset</type><addr>1</addr></ptz>";
    list += "<ptz><chan>1</chan><type>tour</type><addr>4</addr></ptz><other><chan>5</chan></other>"
            "<ptz><addr>8</addr></ptz>"
            "<ptz><chan>65</chan><type>tour</type></ptz><ptz><type>preset</type><addr>3</addr></ptz></ptzlist>";
    PtzLink links[RZCGI_PTZ_LINKS];
    for (auto& link : links) link = {9, 9};
    XmlTree tree = Parse(list);
    ASSERT_TRUE(tree);
    ASSERT_EQ(IRZCGIConfig::ParsePtzList(links, tree->FindNode("ptzlist")), 0);
    EXPECT_EQ(links[0].type, 2u);
    EXPECT_EQ(links[0].addr, 8);
    for (int i = 1; i < RZCGI_PTZ_LINKS; ++i) EXPECT_TRUE(links[i].type == 9 && links[i].addr == 9) << i;
}

TEST(PtzList, BuildWritesSetEntriesOnly) {
    PtzLink links[RZCGI_PTZ_LINKS] = {};
    // Old text in the string must be gone after the call, because BuildPtzList writes its result
    // from the start.
    CRZString out("stale");
    EXPECT_EQ(IRZCGIConfig::BuildPtzList(links, &out), 0);
    EXPECT_EQ(out.str(), "<ptzlist></ptzlist>");
    // The type decides whether an entry is sent. Address 0 with type 1 is a set link and appears
    // as preset 0 for channel 2.
    links[1] = {1, 0};
    links[5] = {4, 1};  // unknown type
    links[63] = {2, 4};
    // The string still holds the empty list from the first call, so this call checks again that
    // the old result is replaced and not extended.
    EXPECT_EQ(IRZCGIConfig::BuildPtzList(links, &out), 0);
    EXPECT_EQ(out.str(),
              "<ptzlist><ptz><chan>2</chan><type>preset</type><addr>0</addr></ptz>"
              "<ptz><chan>64</chan><type>tour</type><addr>4</addr></ptz></ptzlist>");
}

// ---- Reading ---------------------------------------------------------------------

TEST_F(AlarmLinkage, ReadCostsTwoRequestsAndFillsEveryField) {
    // The inserted alarmdelayMin must replace the usual lower bound of 10 by 15. Both inserted
    // elements are missing from the text compared at the end, since a write does not send them.
    device.Queue(kGet, XmlReply(0, std::string(kFullLinkage).insert(std::strlen("<eventhandler>"),
                                                                     "<alarmdelayMin>15</alarmdelayMin>"
                                                                     "<support>true</support>")));
    EventHandlerConfig record{};
    // The channel argument counts from 0 and the request from 1, so 4 is sent as channel 5.
    ASSERT_EQ(Session().GetEventHandler(kGet, 4, &record), 0);
    const auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, XmlRequest(kGet, "<content><channel>5</channel></content>"));
    // The second request asks for the number of alarm outputs and follows the linkage request. No
    // reply was queued for it, so the device gives its default one.
    EXPECT_EQ(requests[1].body, XmlRequest("get.system.info", "<content></content>"));

    EventHandlerConfig expected = FullRecord();
    expected.interval = {30, 0, 600};
    expected.alarmOutCount = 2;  // "alarmport" 4:2
    // The reply lists outputs 1 and 3 alone, so the high word remains 0 although FullRecord sets
    // it.
    expected.alarmOutMaskHigh = 0;
    expected.alarmDelay = {20, 15, 300};
    expected.recordDelay = {30, 10, 300};
    // The link of type 4 is not in the reply text, so it cannot come back.
    expected.ptzLinks[10] = {0, 0};
    // The rows hold type, minimum and maximum address. They are not in the reply: the read fills
    // them in itself, with tours going up to 4 and presets and patterns up to 255.
    const PtzAddrRange ranges[4] = {{0, 0, 0}, {1, 0, 255}, {2, 0, 4}, {3, 0, 255}};
    std::memcpy(expected.ptzAddrRanges, ranges, sizeof ranges);
    EXPECT_EQ(Fields(record), Fields(expected));

    // And what was read goes back out as it came.
    device.Queue(kSet, XmlReply(0, ""));
    // Writing the record just read must give the original element again, with the bounds, counts
    // and ranges picked up by the read leaving no trace in it.
    ASSERT_EQ(Session().SetEventHandler(kSet, &record, nullptr, nullptr), 0);
    EXPECT_EQ(fake::XmlContent(device.Last().body), kFullLinkage);
}

TEST_F(AlarmLinkage, AbsentElementsKeepTheirFields) {
    device.Queue(kGet, XmlReply(0, "<eventhandler><message>false</message></eventhandler>"));
    // Starting from a full record makes a field that the read clears by mistake visible in the
    // comparison.
    EventHandlerConfig record = FullRecord();
    // Set to 0 so that the 1 expected below has to come from the output count and cannot be left
    // over from FullRecord.
    record.alarmOutAvailable = 0;
    ASSERT_EQ(Session().GetEventHandler(kGet, 0, &record), 0);
    EventHandlerConfig expected = FullRecord();
    expected.alarmOutAvailable = 1;  // the device reports two outputs
    expected.alarmOutCount = 2;
    expected.message = 0;
    // The interval bounds are set on a successful read even when the reply has no interval
    // element; the value 30 itself is kept.
    expected.interval = {30, 0, 600};
    const PtzAddrRange ranges[4] = {{0, 0, 0}, {1, 0, 255}, {2, 0, 4}, {3, 0, 255}};
    std::memcpy(expected.ptzAddrRanges, ranges, sizeof ranges);
    EXPECT_EQ(Fields(record), Fields(expected));
}

TEST_F(AlarmLinkage, MasksFromTheReply) {
    // Item k sets bit k - 1 of the low word up to 64 and bit k - 65 of the high word up to 128. So
    // 64 and 128 are both bit 63, and 0, 129 and -1 set nothing. The low word for alarm outputs
    // has room for 32, so 33 is dropped there while 65 is bit 0 of the high word.
    device.Queue(kGet, XmlReply(0, "<eventhandler><alarmoutmask>1,33,65</alarmoutmask>"
                                   "<recordmask>1,65</recordmask><tourmask>64,128</tourmask>"
                                   "<snapmask>0,129,-1</snapmask></eventhandler>"));
    EventHandlerConfig record{};
    ASSERT_EQ(Session().GetEventHandler(kGet, 0, &record), 0);
    EXPECT_EQ(record.alarmOutMask, 1u);
    EXPECT_EQ(record.alarmOutMaskHigh, 1u);
    EXPECT_EQ(record.recordMask.low, 1u);
    EXPECT_EQ(record.recordMask.high, 1u);
    EXPECT_EQ(record.tourMask.low, uint64_t{1} << 63);
    EXPECT_EQ(record.tourMask.high, uint64_t{1} << 63);
    EXPECT_EQ(record.snapMask.low, 0u);
    EXPECT_EQ(record.snapMask.high, 0u);

    CRZString out;
    IRZCGIConfig::BuildEventHandler(&record, nullptr, nullptr, &out);
    // Output 65 was read but is not written back, unlike the channel masks below, which keep both
    // of their words.
    EXPECT_NE(out.str().find("<alarmoutmask>1</alarmoutmask>"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("<recordmask>1,65</recordmask>"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("<tourmask>64,128</tourmask>"), std::string::npos) << out.str();
}

TEST_F(AlarmLinkage, FlickerLevelFromTheFirstValue) {
    const struct {
        const char* linkage;
        uint32_t level;
    } cases[] = {
        {"<eventhandler><whiteflicker><value>high</value></whiteflicker></eventhandler>", 3},
        {"<eventhandler><whiteflicker><value>low</value></whiteflicker></eventhandler>", 1},
        {"<eventhandler><whiteflicker><value>NO</value></whiteflicker></eventhandler>", 0},
        {"<eventhandler><whiteflicker><value>strong</value></whiteflicker></eventhandler>", 0},
        {"<eventhandler><other><value>mid</value></other></eventhandler>", 2},  // no "whiteflicker"
    };
    for (const auto& c : cases) {
        device.Queue(kGet, XmlReply(0, c.linkage));
        EventHandlerConfig record{};
        // 7 is no level, so the cases that expect 0 prove that the read stored it and did not
        // merely leave the field alone.
        record.whiteFlickerLevel = 7;
        ASSERT_EQ(Session().GetEventHandler(kGet, 0, &record), 0);
        // The field counts as present as soon as a value element is found, even with an unknown
        // name or under another parent element.
        EXPECT_EQ(record.whiteFlickerPresent, 1u) << c.linkage;
        EXPECT_EQ(record.whiteFlickerLevel, c.level) << c.linkage;
    }
}

TEST_F(AlarmLinkage, HostileReplyStaysInsideTheRecord) {
    // Lists far longer than 128 items, an item of thousands of digits,
    // numbers beyond 32 bits and hundreds of PTZ entries.
    std::string longList;  // 1 to 129, 0, 1 to 129, 0 ...
    // The remainder runs from 0 to 129, so the list also holds the two numbers just outside the
    // valid channels, and it ends in a comma.
    for (int i = 1; i <= 1000; ++i) longList += std::to_string(i % 130) + ",";
    // The digits put in front are item 1, then 33 and 65 are items 2 and 3. With 200 ones after
    // them, 2 and 66 become items 204 and 205, well past the limit of 128. Reading them would turn
    // both words from 1 into 3.
    std::string outputs = ",33,65";  // then 1 up to item 128; past it 2 and 66 would set more bits
    for (int i = 0; i < 200; ++i) outputs += ",1";
    outputs += ",2,66";
    const std::string digits(5000, '7');
    std::string ptz;
    for (int chan = 1; chan <= 300; ++chan)
        ptz += "<ptz><chan>" + std::to_string(chan) + "</chan><type>pattern</type><addr>" + std::to_string(chan) +
               "</addr></ptz>";
    device.Queue(kGet, XmlReply(0, "<eventhandler><interval>99999999999</interval><alarmdelay>-99999999999</alarmdelay>"
                                   "<alarmoutmask>" + digits + outputs + "</alarmoutmask>"
                                   "<recordmask>" + longList + "</recordmask><snapmask>" + digits + "</snapmask>"
                                   "<snaptime>" + digits + "</snaptime><ptzlist>" + ptz + "</ptzlist>"
                                   "<whiteflicker><value>" + digits + "</value></whiteflicker></eventhandler>"));
    // The count after the colon is also beyond 32 bits and must stop at INT32_MAX and not wrap.
    device.Queue("get.system.info", XmlReply(0, "<alarmport>4:99999999999</alarmport>"));
    auto record = std::make_unique<EventHandlerConfig>();  // exactly one record: a write past it is caught
    ASSERT_EQ(Session().GetEventHandler(kGet, 0, record.get()), 0);
    // A read stores numbers at the limits of 32 bits and does not apply the ranges of the fields.
    // Those come into play when the record is written, as checked at the end.
    EXPECT_EQ(record->interval.value, INT32_MAX);
    EXPECT_EQ(record->alarmDelay.value, INT32_MIN);
    EXPECT_EQ(record->alarmOutCount, INT32_MAX);
    // The first 128 items only: the huge number, 33, 65 and 1s.
    EXPECT_EQ(record->alarmOutMask, 1u);
    EXPECT_EQ(record->alarmOutMaskHigh, 1u);
    EXPECT_EQ(record->recordMask.low, ~uint64_t{0});  // the first 128 items are 1 to 128
    EXPECT_EQ(record->recordMask.high, ~uint64_t{0});
    EXPECT_EQ(record->snapMask.low, 0u);
    EXPECT_EQ(record->snapMask.high, 0u);
    EXPECT_EQ(record->snapTime.value, INT32_MAX);
    EXPECT_EQ(record->whiteFlickerLevel, 0u);
    // Entry i must hold the address of channel i + 1. Channels 65 to 300 would show here if they
    // wrapped around to low entries or were all put into the last one.
    for (int i = 0; i < RZCGI_PTZ_LINKS; ++i) {
        EXPECT_EQ(record->ptzLinks[i].type, 3u) << i;
        EXPECT_EQ(record->ptzLinks[i].addr, i + 1) << i;
    }
    // Out of range on the way out: clamped.
    CRZString out;
    IRZCGIConfig::BuildEventHandler(record.get(), nullptr, nullptr, &out);
    for (const char* element : {"<interval>600</interval>", "<alarmdelay>10</alarmdelay>", "<snaptime>5</snaptime>"})
        EXPECT_NE(out.str().find(element), std::string::npos) << element;
}

// A count that could not be read is 0 and claims no alarm outputs; the
// linkage read itself still succeeds.
TEST_F(AlarmLinkage, AlarmOutputCount) {
    // The count is the number after the colon, so "4:2" means 2. It is accepted if the HTTP status
    // is good and the error element holds exactly the number 0, blanks around it allowed. A
    // missing, empty or partly numeric error gives 0, and so does a negative count.
    const struct {
        const char* name;
        fake::Reply reply;
        int32_t count;
        uint32_t available;
    } cases[] = {
        {"4:2", {200, {}, XmlReply(0, "<alarmport>4:2</alarmport>")}, 2, 1},
        {"16:8 deep inside", {200, {}, XmlReply(0, "<info><alarmport>16:8</alarmport></info>")}, 8, 1},
        {"0:0", {200, {}, XmlReply(0, "<alarmport>0:0</alarmport>")}, 0, 0},
        {"one number", {200, {}, XmlReply(0, "<alarmport>4</alarmport>")}, 0, 0},
        {"no alarmport", {200, {}, XmlReply(0, "<other/>")}, 0, 0},
        {"device error", {200, {}, XmlReply(3, "<alarmport>4:2</alarmport>")}, 0, 0},
        {"no error element", {200, {}, "<envelope><body><alarmport>4:2</alarmport></body></envelope>"}, 0, 0},
        {"error not a number", {200, {}, "<envelope><error>x</error><alarmport>4:2</alarmport></envelope>"}, 0, 0},
        {"error 0 then letters", {200, {}, "<envelope><error>0abc</error><alarmport>4:2</alarmport></envelope>"}, 0, 0},
        {"error 12 then letters", {200, {}, "<envelope><error>12x</error><alarmport>4:2</alarmport></envelope>"}, 0, 0},
        {"error empty", {200, {}, "<envelope><error></error><alarmport>4:2</alarmport></envelope>"}, 0, 0},
        {"error with blanks", {200, {}, "<envelope><error> 0\n</error><alarmport>4:2</alarmport></envelope>"}, 2, 1},
        {"error -1", {200, {}, "<envelope><error>-1</error><alarmport>4:2</alarmport></envelope>"}, 0, 0},
        {"negative count", {200, {}, XmlReply(0, "<alarmport>4:-3</alarmport>")}, 0, 0},
        {"not xml", {200, {}, "garbage"}, 0, 0},
        {"HTTP 500", {500, {}, XmlReply(0, "<alarmport>4:2</alarmport>")}, 0, 0},
    };
    for (const auto& c : cases) {
        device.Queue(kGet, XmlReply(0, "<eventhandler/>"));
        // This reply is queued for the request that GetEventHandler makes on its own after the
        // linkage.
        device.Queue("get.system.info", c.reply);
        EventHandlerConfig record{};
        ASSERT_EQ(Session().GetEventHandler(kGet, 0, &record), 0) << c.name;
        EXPECT_EQ(record.alarmOutCount, c.count) << c.name;
        EXPECT_EQ(record.alarmOutAvailable, c.available) << c.name;
        // The queued reply is used up by now, so this call gets the default one. It must give 2
        // even after a failed case, which shows that a count of 0 is not remembered.
        EXPECT_EQ(Session().GetAlarmOutCount(), 2) << "default reply";
    }
}

TEST_F(AlarmLinkage, ReadFailures) {
    EventHandlerConfig record{};
    // A null command, a negative channel and a null record are refused before any request goes
    // out.
    EXPECT_EQ(Session().GetEventHandler(nullptr, 0, &record), -4);
    EXPECT_EQ(Session().GetEventHandler(kGet, -1, &record), -4);
    EXPECT_EQ(Session().GetEventHandler(kGet, 0, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    // The first case carries a complete linkage next to error 9, so it shows that the error number
    // is examined before fields are copied.
    const struct {
        fake::Reply reply;
        int expected;
    } cases[] = {
        {{200, {}, XmlReply(9, kFullLinkage)}, 9},
        {{200, {}, "<envelope><interval>5</interval></envelope>"}, -1},
        {{200, {}, "<envelope"}, -1},
        {{404, {}, ""}, 404},
    };
    for (const auto& c : cases) {
        // Clearing the log makes the count of 1 below apply to this case alone.
        device.ClearLog();
        device.Queue(kGet, c.reply);
        record = EventHandlerConfig{};
        EXPECT_EQ(Session().GetEventHandler(kGet, 0, &record), c.expected) << c.reply.body;
        EXPECT_EQ(device.Count(), 1u) << "no alarm-output request after a failed read";
        EXPECT_EQ(record.interval.value, 0);
        // The maximum would be 600 if the bounds were filled in before the reply was accepted. A
        // failed read must leave the record as it was.
        EXPECT_EQ(record.interval.max, 0);
    }
}

TEST_F(AlarmLinkage, GivenContentGoesUnchanged) {
    device.Queue(kGet, XmlReply(0, kFullLinkage));
    EventHandlerConfig record{};
    // Content passed by the caller takes the place of the channel element, so the channel argument
    // does not appear in the request. The percent sign checks that the text is not used as a
    // format.
    ASSERT_EQ(Session().GetEventHandler(kGet, 0, &record, "<content><id>50%</id></content>"), 0);
    // Index 0 is the linkage request; the last one in the log is the alarm-output request.
    EXPECT_EQ(device.Requests()[0].body, XmlRequest(kGet, "<content><id>50%</id></content>"));
}

}  // namespace

// Smart plan and exclusion: which functions a channel supports and runs,
// what each one excludes, and switching one.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/fake_device.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using fake::Dirty;

using SmartPlan = SmartSession;

// The function table: index order, element name and plan group.
struct Function {
    // The element that carries the function, both in the plan and in the exclusion reply.
    const char* name;
    // The parent element in the plan reply; the exclusion reply has no groups, so its tests use
    // only the name.
    const char* group;
};
// The row number is the index into the entries of both records, so rows must keep this order. The
// thermal functions come last, at 18 to 20, which lets the exclusion test treat them as the tail
// of the table.
const Function kTable[RZCGI_SMART_FUNCTIONS] = {
    {"cross", "Perimeter_Protection"}, {"invade", "Perimeter_Protection"}, {"in", "Perimeter_Protection"},
    {"out", "Perimeter_Protection"},   {"md", "Perimeter_Protection"},     {"face", "Object_Detection"},
    {"crosscnt", "People_Counting"},   {"crowd", "People_Counting"},       {"move", "Ordinary_Smart"},
    {"left", "Ordinary_Smart"},        {"lose", "Ordinary_Smart"},         {"wander", "Ordinary_Smart"},
    {"park", "Ordinary_Smart"},        {"defocus", "Ordinary_Smart"},      {"scenechg", "Ordinary_Smart"},
    {"heatmap", "Ordinary_Smart"},     {"oldcrowd", "Ordinary_Smart"},     {"audioex", "Ordinary_Smart"},
    {"temperature", "Thermal"},        {"firePoint", "Thermal"},           {"fireWork", "Thermal"},
};

// A plan of every function in its group: function i supported when i % 3
// != 0 and enabled when i % 2 == 0 (support written as 2 for i % 3 == 2).
std::string FullPlan() {
    std::string text = "<smartplan>";
    // Lists each group used in the table once; a group left out here would drop its functions from
    // the plan, and the read test would then miss them.
    for (const char* group :
         {"Perimeter_Protection", "Object_Detection", "People_Counting", "Ordinary_Smart", "Thermal"}) {
        text += std::string("<") + group + ">";
        for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {
            if (std::strcmp(kTable[i].group, group) != 0) continue;
            // For example face, at index 5, is written with support 2 and enable 0, and md, at
            // index 4, with support 1 and enable 1.
            text += std::string("<") + kTable[i].name + "><support>" + std::to_string(i % 3) + "</support><enable>" +
                    (i % 2 == 0 ? "1" : "0") + "</enable></" + kTable[i].name + ">";
        }
        text += std::string("</") + group + ">";
    }
    return text + "</smartplan>";
}

TEST_F(SmartPlan, ReadsEveryFunctionFromItsGroup) {
    device.Queue("get.smart.plan", XmlReply(0, FullPlan()));
    SmartPlanInfo info;
    // Starts from a dirty record, so that each 0 expected below must have been written by the
    // reader.
    Dirty(&info, sizeof info);
    ASSERT_EQ(RZCGIConfigGetSmartPlan(handle, 3, &info), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Channels count from 0 in the call and from 1 in the request, so 3 is sent as 4.
    EXPECT_EQ(Body(0), XmlRequest("get.smart.plan", "<content><channel>4</channel></content>"));
    for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {
        SCOPED_TRACE(kTable[i].name);
        // Support is reduced to 0 or 1: face is sent as 2 and must read as 1.
        EXPECT_EQ(info.entries[i].support, i % 3 != 0 ? 1 : 0);
        EXPECT_EQ(info.entries[i].enable, i % 2 == 0 ? 1 : 0);
    }
}

TEST_F(SmartPlan, PlanEdgeCases) {
    struct Case {
        const char* name;
        std::string plan;
        // Selects the entry to which support and enable below apply; the other entries must be 0.
        int index;       // the one entry that is filled, -1 for none
        uint8_t support;
        uint8_t enable;
    };
    // In the third case "true" does not count as a number and leaves support at 0, while -3 is
    // non-zero and sets enable to 1. The half that is missing from park and from audioex stays 0.
    // An empty smartplan element is a success, unlike a missing one.
    const Case cases[] = {
        {"only the thermal group", "<smartplan><Thermal><fireWork><support>1</support><enable>0</enable>"
                                   "</fireWork></Thermal></smartplan>",
         RZCGI_SMART_FN_FIREWORK, 1, 0},
        {"a function outside its group is not read",
         "<smartplan><Perimeter_Protection><face><support>1</support><enable>1</enable></face>"
         "</Perimeter_Protection></smartplan>",
         -1, 0, 0},
        {"values that are no numbers, one of them missing",
         "<smartplan><Ordinary_Smart><park><support>true</support></park><audioex><enable>-3</enable></audioex>"
         "</Ordinary_Smart></smartplan>",
         RZCGI_SMART_FN_AUDIOEX, 0, 1},
        {"an empty plan", "<smartplan/>", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.plan", XmlReply(0, c.plan));
        SmartPlanInfo info;
        Dirty(&info, sizeof info);
        ASSERT_EQ(RZCGIConfigGetSmartPlan(handle, 0, &info), 0);
        for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {
            SCOPED_TRACE(kTable[i].name);
            // The whole table is checked, so a value stored under the wrong index fails as well.
            EXPECT_EQ(info.entries[i].support, i == c.index ? c.support : 0);
            EXPECT_EQ(info.entries[i].enable, i == c.index ? c.enable : 0);
        }
    }
}

// Compares the three fields of one entry. The callers that loop over the table set a trace with
// the function name first, as a failure in here would not tell which entry it was.
void ExpectEntry(const SmartExcludeEntry& entry, int group, int function, int reboot) {
    EXPECT_EQ(entry.group, group);
    EXPECT_EQ(entry.function, function);
    EXPECT_EQ(entry.reboot, reboot);
}

TEST_F(SmartPlan, ReadsTheExclusionOfEveryFunction) {
    // Function i names text i % 8 of these and needs a reboot when i is odd.
    const char* const texts[] = {"Perimeter Protection", "Object Detection", "People Counting",
                                 "Ordinary Smart",       "People Flow counting", "Crowd Density Monitoring",
                                 "people counting",      "Something Else"};
    // The first four texts name a whole group, 1 to 4. The next two name a single function within
    // group 3. The last two match nothing and give 0: "people counting" differs from the third
    // text only in case, so the match is case-sensitive.
    const int groups[] = {1, 2, 3, 4, 3, 3, 0, 0};
    // 6 and 7 are the table indexes of crosscnt and crowd. 22 lies beyond the table's last index,
    // 20, and stands in each entry where no single function is named.
    const int functions[] = {22, 22, 22, 22, 6, 7, 22, 22};
    std::string content = "<smartexclude>";
    for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {  // the thermal ones too: they are not read
        // The element name is spelled "exclution" in the replies, and the reader looks for exactly
        // that.
        content += std::string("<") + kTable[i].name + "><exclution>" + texts[i % 8] + "</exclution><reboot>" +
                   std::to_string(i % 2) + "</reboot></" + kTable[i].name + ">";
    }
    content += "</smartexclude>";
    device.Queue("get.smart.exclude", XmlReply(0, content));
    SmartExcludeInfo info;
    Dirty(&info, sizeof info);
    ASSERT_EQ(RZCGIConfigGetSmartExclude(handle, 0, &info), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.exclude", "<content><channel>1</channel></content>"));
    for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {
        SCOPED_TRACE(kTable[i].name);
        if (i < RZCGI_SMART_EXCLUDE_FUNCTIONS) {
            // Face, at index 5, gets "Crowd Density Monitoring" and so reads as group 3, function
            // 7, reboot 1.
            ExpectEntry(info.entries[i], groups[i % 8], functions[i % 8], i % 2);
        } else {
            // The reply does hold data for these: firePoint, at index 19, is sent with reboot 1,
            // yet its entry must keep the defaults.
            ExpectEntry(info.entries[i], 0, 22, 0);
        }
    }
}

TEST_F(SmartPlan, ExclusionEdgeCases) {
    SmartExcludeInfo info;
    // Elements left out: the entry keeps group 0, function 22, reboot 0.
    device.Queue("get.smart.exclude",
                 XmlReply(0, "<smartexclude><crowd><reboot>1</reboot></crowd><md><exclution>Ordinary Smart"
                             "</exclution></md><park/></smartexclude>"));
    Dirty(&info, sizeof info);
    ASSERT_EQ(RZCGIConfigGetSmartExclude(handle, 0, &info), 0);
    for (int i = 0; i < RZCGI_SMART_FUNCTIONS; ++i) {
        SCOPED_TRACE(kTable[i].name);
        if (i == RZCGI_SMART_FN_CROWD) {
            // Crowd was sent with a reboot flag only, so its exclusion keeps the defaults beside
            // it.
            ExpectEntry(info.entries[i], 0, 22, 1);
        } else if (i == RZCGI_SMART_FN_MD) {
            // Here the text is present and the flag missing: "Ordinary Smart" gives group 4, and
            // reboot stays 0.
            ExpectEntry(info.entries[i], 4, 22, 0);
        } else {
            ExpectEntry(info.entries[i], 0, 22, 0);
        }
    }

    // No "smartexclude", error 0 in the body: 0 and the cleared record.
    device.Queue("get.smart.exclude", XmlReply(0, ""));
    Dirty(&info, sizeof info);
    ASSERT_EQ(RZCGIConfigGetSmartExclude(handle, 0, &info), 0);
    // A cleared exclusion record is not all zero, since function starts as 22; that is why these
    // tests check entries one by one rather than with AllZero.
    for (const SmartExcludeEntry& entry : info.entries) ExpectEntry(entry, 0, 22, 0);

    // No "smartexclude" and the error outside any "body": -1.
    device.Queue("get.smart.exclude", Reply{200, {}, "<envelope><error>0</error></envelope>"});
    Dirty(&info, sizeof info);
    EXPECT_EQ(RZCGIConfigGetSmartExclude(handle, 0, &info), -1);
    // The defaults are in place even when the call fails, so the record is prepared before the
    // reply is judged.
    for (const SmartExcludeEntry& entry : info.entries) ExpectEntry(entry, 0, 22, 0);
}

TEST_F(SmartPlan, ReaderFailures) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // A reply without smartplan is a failure even when its error is 0, whereas the exclusion
    // reader accepts a missing smartexclude. The device error and no-error cases carry a full
    // plan, to show that none of it is stored.
    const Case plan[] = {
        {"no smartplan", Reply{200, {}, XmlReply(0, "<Thermal/>")}, -1},
        {"device error", Reply{200, {}, XmlReply(8, FullPlan())}, 8},
        {"no error", Reply{200, {}, "<envelope><body>" + FullPlan() + "</body></envelope>"}, -1},
        {"not XML", Reply{200, {}, "<smartplan>"}, -1},
        {"HTTP status", Reply{503, {}, ""}, 503},
    };
    for (const Case& c : plan) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.plan", c.reply);
        SmartPlanInfo info;
        Dirty(&info, sizeof info);
        EXPECT_EQ(RZCGIConfigGetSmartPlan(handle, 0, &info), c.result);
        // For the plan, cleared means all bytes zero, whatever the reason for the failure.
        EXPECT_TRUE(AllZero(info));
    }
    // The device error case sends a reboot flag for md, which must not show up in the record.
    const Case exclude[] = {
        {"device error", Reply{200, {}, XmlReply(9, "<smartexclude><md><reboot>1</reboot></md></smartexclude>")}, 9},
        {"not XML", Reply{200, {}, "<smartexclude"}, -1},
        {"HTTP status", Reply{500, {}, ""}, 500},
    };
    for (const Case& c : exclude) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.exclude", c.reply);
        SmartExcludeInfo info;
        Dirty(&info, sizeof info);
        EXPECT_EQ(RZCGIConfigGetSmartExclude(handle, 0, &info), c.result);
        for (const SmartExcludeEntry& entry : info.entries) ExpectEntry(entry, 0, 22, 0);
    }
}

TEST_F(SmartPlan, SwitchesOneFunction) {
    struct Case {
        int channel;
        int index;
        // Any non-zero value switches the function on, as the case with 200 shows.
        uint8_t enable;
        std::string element;
    };
    const Case cases[] = {
        {0, RZCGI_SMART_FN_CROSS, 1, "<cross><enabled>true</enabled></cross>"},
        {2, RZCGI_SMART_FN_AUDIOEX, 0, "<audioex><enabled>false</enabled></audioex>"},
        {9, RZCGI_SMART_FN_CROSSCNT, 200, "<crosscnt><enabled>true</enabled></crosscnt>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Each round expects exactly one logged request, so the previous one has to go first.
        device.ClearLog();
        device.Queue("set.smart.exclude", XmlReply(0, ""));
        ASSERT_EQ(RZCGIConfigSetSmartExclude(handle, c.channel, c.index, c.enable), 0);
        ASSERT_EQ(device.Count(), 1u);
        // Unlike in the two read requests, the channel element here is a container: the number
        // goes into id, and the function's element follows beside it. Channel 9 is sent as id 10.
        EXPECT_EQ(Body(0), XmlRequest("set.smart.exclude", "<content><channel><id>" + std::to_string(c.channel + 1) +
                                                               "</id>" + c.element + "</channel></content>"));
    }
    // The switch call reports failures like the readers: the device's error number and the HTTP
    // status unchanged, and -1 for an envelope without an error.
    device.Queue("set.smart.exclude", XmlReply(14, ""));
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, 0, 0, 1), 14);
    device.Queue("set.smart.exclude", Reply{200, {}, "<envelope/>"});
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, 0, 0, 1), -1);
    device.Queue("set.smart.exclude", Reply{404, {}, ""});
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, 0, 0, 1), 404);
}

TEST_F(SmartPlan, BadArgumentsSendNothing) {
    // Thermal functions are in the table but cannot be switched by this call, and they have an
    // error of their own, apart from the -4 for an index outside the table.
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, 0, RZCGI_SMART_FN_TEMPERATURE, 1), RZCGI_ERR_SMART_THERMAL);
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, 0, RZCGI_SMART_FN_FIREWORK, 0), -10);
    // 21 is the first index past the table, whose last entry is fireWork at 20.
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, 0, 21, 1), -4);
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, 0, -1, 1), -4);
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, -1, 0, 1), -4);
    // Both arguments are wrong here, as 19 is a thermal function. The result is -4, so the channel
    // is checked before the function.
    EXPECT_EQ(RZCGIConfigSetSmartExclude(handle, -1, 19, 1), -4);

    SmartPlanInfo plan;
    Dirty(&plan, sizeof plan);
    // A copy for comparison: with a bad channel the record must keep every byte, whereas a read
    // that fails after its request leaves it cleared.
    const SmartPlanInfo planBefore = plan;
    EXPECT_EQ(RZCGIConfigGetSmartPlan(handle, -1, &plan), -4);
    EXPECT_EQ(std::memcmp(&plan, &planBefore, sizeof plan), 0) << "the record was touched";
    EXPECT_EQ(RZCGIConfigGetSmartPlan(handle, 0, nullptr), -4);
    SmartExcludeInfo exclude;
    // Dirty content matters here too, since a cleared record would then differ from its copy.
    Dirty(&exclude, sizeof exclude);
    const SmartExcludeInfo excludeBefore = exclude;
    EXPECT_EQ(RZCGIConfigGetSmartExclude(handle, -1, &exclude), -4);
    EXPECT_EQ(std::memcmp(&exclude, &excludeBefore, sizeof exclude), 0) << "the record was touched";
    EXPECT_EQ(RZCGIConfigGetSmartExclude(handle, 0, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    // With the other arguments valid, a null handle gives -5 from all three calls.
    EXPECT_EQ(RZCGIConfigGetSmartPlan(nullptr, 0, &plan), -5);
    EXPECT_EQ(RZCGIConfigGetSmartExclude(nullptr, 0, &exclude), -5);
    EXPECT_EQ(RZCGIConfigSetSmartExclude(nullptr, 0, 0, 1), -5);
}

}  // namespace

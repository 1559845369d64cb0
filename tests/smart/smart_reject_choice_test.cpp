// Smart reject and choice: the rejection state of one channel or of all of
// them, and the smart function selected for a channel.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake/fake_device.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

using fake::Dirty;

using SmartReject = SmartSession;

// A "reject" element with every child; n varies the values.
std::string RejectXml(int n, const std::string& channel = "") {
    // Odd n sets facepedsvehcreject to 1 and even n sets it to 0, while smartmutex stays 1 and
    // smartreject3 stays 0. The four masks start from different hundreds, so a reader that swaps
    // two of them is caught: n = 1 gives 101, 201, 301 and 401, plus 501 for whistlemask.
    return "<reject>" + channel + "<facepedsvehcreject>" + std::to_string(n % 2) +
           "</facepedsvehcreject><smartmutex>1</smartmutex><smartenablestate>" + std::to_string(100 + n) +
           "</smartenablestate><alarmlinkmsk>" + std::to_string(200 + n) + "</alarmlinkmsk><smartreject3>0" +
           "</smartreject3><smartfillmask>" + std::to_string(300 + n) + "</smartfillmask><warninglightmask>" +
           std::to_string(400 + n) + "</warninglightmask><whistlemask>" + std::to_string(500 + n) +
           "</whistlemask></reject>";
}

// Counterpart of RejectXml, so the two must change together. The channel is passed separately
// because the one-channel reader reports the channel asked for and the all-channel reader the one
// in the reply.
void ExpectReject(const SmartRejectInfo& info, int channel, int n) {
    SCOPED_TRACE("entry " + std::to_string(n));
    EXPECT_EQ(info.channel, channel);
    // Bit 0 stands for facepedsvehcreject and bit 1 for smartmutex. Since smartmutex is always 1
    // here, an odd n gives 1 + 2 = 3 and an even n gives 2.
    EXPECT_EQ(info.flags, n % 2 == 1 ? 3u : 2u);
    EXPECT_EQ(info.smartenablestate, static_cast<uint32_t>(100 + n));
    EXPECT_EQ(info.alarmlinkmsk, static_cast<uint32_t>(200 + n));
    EXPECT_EQ(info.smartfillmask, static_cast<uint32_t>(300 + n));
    EXPECT_EQ(info.warninglightmask, static_cast<uint32_t>(400 + n));
    EXPECT_EQ(info.whistlemask, static_cast<uint32_t>(500 + n));
}

TEST_F(SmartReject, ReadsOneChannel) {
    // The 9 differs both from the index passed in (2) and from the number sent out (3), so the
    // channel check below can tell the three apart.
    device.Queue("get.smart.reject", XmlReply(0, RejectXml(1, "<channel>9</channel>")));
    SmartRejectInfo info;
    Dirty(&info, sizeof info);
    ASSERT_EQ(RZCGIConfigGetSmartReject(handle, 2, &info), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Channels count from 0 in the call and from 1 on the wire, so channel 2 is requested as 3.
    EXPECT_EQ(Body(0), XmlRequest("get.smart.reject", "<content><channel>3</channel></content>"));
    ExpectReject(info, 2, 1);  // the channel asked for, not the device's
}

// Each reply goes through both readers, which must agree on how the three flag elements fold into
// bits and how mask texts become 32-bit values.
TEST_F(SmartReject, FlagsAndMasks) {
    struct Case {
        const char* name;
        std::string reject;
        uint32_t flags;
        uint32_t alarmlinkmsk;
    };
    // A flag element sets its bit when its number is not zero, whatever its size or sign:
    // smartmutex 1 and smartreject3 5 give 2 + 4 = 6, and -1, 2 and 1 in all three give 7. A text
    // such as "true" is no number and counts as 0. Masks saturate above 32 bits, while negative
    // ones wrap, so -3 becomes 0xfffffffd.
    const Case cases[] = {
        {"mutex and reject3", "<reject><smartmutex>1</smartmutex><smartreject3>5</smartreject3></reject>", 6, 0},
        {"all three", "<reject><facepedsvehcreject>-1</facepedsvehcreject><smartmutex>2</smartmutex>"
                      "<smartreject3>1</smartreject3></reject>", 7, 0},
        {"zero and texts that are no numbers", "<reject><facepedsvehcreject>0</facepedsvehcreject>"
                                               "<smartmutex>true</smartmutex><alarmlinkmsk>x</alarmlinkmsk></reject>",
         0, 0},
        {"a mask with bit 31 keeps it", "<reject><alarmlinkmsk>4294967295</alarmlinkmsk></reject>", 0, 0xffffffffu},
        {"bit 31 alone", "<reject><alarmlinkmsk>2147483648</alarmlinkmsk></reject>", 0, 0x80000000u},
        {"beyond 32 bits", "<reject><alarmlinkmsk>99999999999</alarmlinkmsk></reject>", 0, 0xffffffffu},
        // A negative mask text is the device's signed form of the same 32 bits.
        {"negative mask -1", "<reject><alarmlinkmsk>-1</alarmlinkmsk></reject>", 0, 0xffffffffu},
        {"negative mask -3", "<reject><alarmlinkmsk>-3</alarmlinkmsk></reject>", 0, 0xfffffffdu},
        {"negative mask of bit 31", "<reject><alarmlinkmsk>-2147483648</alarmlinkmsk></reject>", 0, 0x80000000u},
        {"negative flag", "<reject><smartreject3>-2147483648</smartreject3></reject>", 4, 0},
        {"an empty reject", "<reject/>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.reject", XmlReply(0, c.reject));
        SmartRejectInfo info;
        Dirty(&info, sizeof info);
        ASSERT_EQ(RZCGIConfigGetSmartReject(handle, 0, &info), 0);
        EXPECT_EQ(info.channel, 0);
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.alarmlinkmsk, c.alarmlinkmsk);
        // None of the replies holds these elements, so they must come back as zero and not keep
        // what Dirty left there.
        EXPECT_EQ(info.smartenablestate, 0u);
        EXPECT_EQ(info.whistlemask, 0u);
        // The all-channel reader reads each entry the same way.
        device.Queue("get.smart.reject", XmlReply(0, c.reject));
        SmartRejectInfo all;
        Dirty(&all, sizeof all);
        // On input count is the capacity, here exactly the one record behind the pointer.
        int count = 1;
        ASSERT_EQ(RZCGIConfigGetAllSmartReject(handle, &all, &count), 0);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(all.flags, c.flags);
        EXPECT_EQ(all.alarmlinkmsk, c.alarmlinkmsk);
    }
}

TEST_F(SmartReject, ReadsAllChannels) {
    // Other children are passed over; each entry keeps the device's channel.
    std::string content = "<total>4</total>";
    // The channels are -1, 9, 19 and 29. The all-channel reader must pass them on unchanged,
    // without the shift by one that the request applies and without refusing the negative one.
    for (int i = 0; i < 4; ++i) content += RejectXml(i, "<channel>" + std::to_string(i * 10 - 1) + "</channel>");
    device.Queue("get.smart.reject", XmlReply(0, content + "<note/>"));
    // Six records, a capacity of five and four entries give each region its own check: 0 to 3 are
    // filled, 4 is cleared and 5 is left alone.
    std::vector<SmartRejectInfo> array(6);
    Dirty(array.data(), array.size() * sizeof array[0]);
    int count = 5;
    ASSERT_EQ(RZCGIConfigGetAllSmartReject(handle, array.data(), &count), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.reject", "<content><channel>all</channel></content>"));
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) ExpectReject(array[i], i * 10 - 1, i);
    EXPECT_TRUE(AllZero(array[4])) << "the capacity is cleared";
    SmartRejectInfo untouched;
    // This comparison relies on Dirty writing the same bytes each time it is called.
    Dirty(&untouched, sizeof untouched);
    EXPECT_EQ(std::memcmp(&array[5], &untouched, sizeof untouched), 0) << "written past the capacity";

    // Exactly the capacity.
    device.Queue("get.smart.reject", XmlReply(0, content));
    // count is both input and output, so it is set again before each call. A reply that fills the
    // array completely is still a success.
    count = 4;
    ASSERT_EQ(RZCGIConfigGetAllSmartReject(handle, array.data(), &count), 0);
    EXPECT_EQ(count, 4);

    // One entry more than the capacity: -1, the first four filled, count as given.
    device.Queue("get.smart.reject", XmlReply(0, content + RejectXml(7)));
    // The calls before left correct entries in the array and zeros in array[4]. Without dirtying
    // it again, the checks below could pass on old data.
    Dirty(array.data(), array.size() * sizeof array[0]);
    count = 4;
    EXPECT_EQ(RZCGIConfigGetAllSmartReject(handle, array.data(), &count), -1);
    EXPECT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) ExpectReject(array[i], i * 10 - 1, i);
    EXPECT_EQ(std::memcmp(&array[4], &untouched, sizeof untouched), 0) << "written past the capacity";

    // No entry at all.
    device.Queue("get.smart.reject", XmlReply(0, ""));
    // A content element without entries is a success with count 0, unlike a reply that has no
    // content element, which ReaderFailures expects to give -1.
    count = 2;
    ASSERT_EQ(RZCGIConfigGetAllSmartReject(handle, array.data(), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(AllZero(array[0]));
}

// Both readers get the same broken reply. Device errors and HTTP statuses come back as they are,
// and other failures as -1.
TEST_F(SmartReject, ReaderFailures) {
    struct Case {
        const char* name;
        Reply reply;
        int one;  // result of the one-channel read
        int all;  // result of the all-channel read
    };
    // The device error reply carries a valid reject element, which must be ignored: the error
    // number decides first. The reply without an error element also holds usable data and still
    // fails.
    const Case cases[] = {
        {"no reject / no content", Reply{200, {}, XmlReplyNoContent(0)}, -1, -1},
        {"device error", Reply{200, {}, XmlReply(17, RejectXml(1))}, 17, 17},
        {"no error", Reply{200, {}, "<envelope><body><content>" + RejectXml(1) + "</content></body></envelope>"}, -1,
         -1},
        {"not XML", Reply{200, {}, "<reject>"}, -1, -1},
        {"HTTP status", Reply{500, {}, ""}, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.reject", c.reply);
        SmartRejectInfo info;
        Dirty(&info, sizeof info);
        EXPECT_EQ(RZCGIConfigGetSmartReject(handle, 4, &info), c.one);
        // After a failure the one-channel record is zero except for the channel, which keeps the
        // index asked for.
        SmartRejectInfo cleared{};
        cleared.channel = 4;
        EXPECT_EQ(std::memcmp(&info, &cleared, sizeof info), 0);

        device.Queue("get.smart.reject", c.reply);
        SmartRejectInfo array[2];
        Dirty(array, sizeof array);
        int count = 2;
        EXPECT_EQ(RZCGIConfigGetAllSmartReject(handle, array, &count), c.all);
        // On failure count still holds the capacity and not a number of entries, so callers must
        // look at the result before using it.
        EXPECT_EQ(count, 2);
        EXPECT_TRUE(AllZero(array));
    }
}

TEST_F(SmartReject, ReadsTheChoice) {
    struct Case {
        const char* name;
        std::string sc;
        int32_t value;
        uint32_t supported;
    };
    // Number n in sup sets bit n, and only 1 to 31 count: "1,3,8" gives 2 + 8 + 256 = 266, while 0
    // and 32 are dropped without failing the read. The val text is signed, and one that is no
    // number reads as 0.
    const Case cases[] = {
        {"list of three", "<sc val=\"3\" sup=\"1,3,8\"/>", 3, (1u << 1) | (1u << 3) | (1u << 8)},
        {"0 and 32 set nothing, 31 the top bit", "<sc sup=\"0,32,31\" val=\"-2\"></sc>", -2, 1u << 31},
        {"no attributes", "<sc/>", 0, 0},
        {"an empty list", "<sc val=\"x\" sup=\"\"/>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the log makes Body(0) the request of this round and not that of the first case.
        device.ClearLog();
        device.Queue("g.smart.choice", XmlReply(0, "<ch id=\"6\">" + c.sc + "</ch>"));
        SmartChoiceConfig config;
        Dirty(&config, sizeof config);
        ASSERT_EQ(RZCGIConfigGetSmartChoice(handle, 5, &config), 0);
        EXPECT_EQ(Body(0), XmlRequest("g.smart.choice", "<content><ch>6</ch></content>"));
        EXPECT_EQ(config.value, c.value);
        EXPECT_EQ(config.supported, c.supported);
    }
    // As with the reject readers, a device error wins over data in the same reply. Here the whole
    // record is cleared, since it has no channel to keep.
    const struct {
        const char* name;
        Reply reply;
        int result;
    } failures[] = {
        {"no sc", Reply{200, {}, XmlReply(0, "<ch id=\"1\"/>")}, -1},
        {"device error", Reply{200, {}, XmlReply(5, "<sc val=\"3\"/>")}, 5},
        {"not XML", Reply{200, {}, "<sc"}, -1},
        {"HTTP status", Reply{404, {}, ""}, 404},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        device.Queue("g.smart.choice", c.reply);
        SmartChoiceConfig config;
        Dirty(&config, sizeof config);
        EXPECT_EQ(RZCGIConfigGetSmartChoice(handle, 0, &config), c.result);
        EXPECT_TRUE(AllZero(config));
    }
}

TEST_F(SmartReject, WritesTheChoice) {
    device.Queue("s.smart.choice", XmlReply(0, ""));
    // All bits of supported are set to show that the writer sends only val: the expected request
    // below has no sup attribute.
    SmartChoiceConfig config{3, 0xffffffffu};
    ASSERT_EQ(RZCGIConfigSetSmartChoice(handle, 0, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("s.smart.choice", "<content><ch id=\"1\"><sc val=\"3\"></sc></ch></content>"));

    // Read and written back: the same value goes out.
    device.Queue("g.smart.choice", XmlReply(0, "<ch id=\"8\"><sc val=\"-7\" sup=\"2\"/></ch>"));
    device.Queue("s.smart.choice", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigGetSmartChoice(handle, 7, &config), 0);
    ASSERT_EQ(RZCGIConfigSetSmartChoice(handle, 7, &config), 0);
    // The log was not cleared, so index 2 is the second write, after the first write at 0 and the
    // read at 1.
    EXPECT_EQ(fake::XmlContent(Body(2)), "<content><ch id=\"8\"><sc val=\"-7\"></sc></ch></content>");

    // A write reports failures like the reads do: the device's error number, -1 when the reply has
    // no error element, or the HTTP status.
    device.Queue("s.smart.choice", XmlReply(11, ""));
    EXPECT_EQ(RZCGIConfigSetSmartChoice(handle, 0, &config), 11);
    device.Queue("s.smart.choice", Reply{200, {}, "<envelope><body/></envelope>"});
    EXPECT_EQ(RZCGIConfigSetSmartChoice(handle, 0, &config), -1);
    device.Queue("s.smart.choice", Reply{401, {}, ""});
    EXPECT_EQ(RZCGIConfigSetSmartChoice(handle, 0, &config), 401);
}

// Arguments are checked before anything is cleared or sent, so a rejected call leaves the caller's
// record as it was, whereas a request that fails clears it.
TEST_F(SmartReject, BadArgumentsSendNothing) {
    SmartRejectInfo info;
    Dirty(&info, sizeof info);
    const SmartRejectInfo before = info;
    EXPECT_EQ(RZCGIConfigGetSmartReject(handle, -1, &info), -4);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "the record was touched";
    EXPECT_EQ(RZCGIConfigGetSmartReject(handle, 0, nullptr), -4);

    int count = 1;
    EXPECT_EQ(RZCGIConfigGetAllSmartReject(handle, nullptr, &count), -4);
    EXPECT_EQ(RZCGIConfigGetAllSmartReject(handle, &info, nullptr), -4);
    // A capacity of zero or less is rejected, and count keeps the value given.
    for (int capacity : {0, -3}) {
        count = capacity;
        EXPECT_EQ(RZCGIConfigGetAllSmartReject(handle, &info, &count), -4);
        EXPECT_EQ(count, capacity);
    }
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "the record was touched";

    SmartChoiceConfig config;
    Dirty(&config, sizeof config);
    const SmartChoiceConfig choiceBefore = config;
    EXPECT_EQ(RZCGIConfigGetSmartChoice(handle, -1, &config), -4);
    EXPECT_EQ(std::memcmp(&config, &choiceBefore, sizeof config), 0) << "the record was touched";
    EXPECT_EQ(RZCGIConfigGetSmartChoice(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetSmartChoice(handle, -1, &config), -4);
    EXPECT_EQ(RZCGIConfigSetSmartChoice(handle, 0, nullptr), -4);
    // This covers the calls above, so none of them may have reached the device.
    EXPECT_NO_REQUEST(device);

    // The loop left count at -3, which is itself a bad argument. Setting it to 1 leaves the null
    // handle as the only reason for the -5.
    count = 1;
    EXPECT_EQ(RZCGIConfigGetSmartReject(nullptr, 0, &info), -5);
    EXPECT_EQ(RZCGIConfigGetAllSmartReject(nullptr, &info, &count), -5);
    EXPECT_EQ(RZCGIConfigGetSmartChoice(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGIConfigSetSmartChoice(nullptr, 0, &config), -5);
}

}  // namespace

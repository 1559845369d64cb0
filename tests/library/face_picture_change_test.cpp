// Face picture changes against the fake device: the exact contents of the
// addition, modification, deletion, copy and manual modelling, and their
// answers to refused arguments and failed replies.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/face_picture_change.h"

using fake::JsonReply;
using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using fake::JsonRequest;

// The width is deduced from the array itself, so the limit cannot disagree with the field, and a
// plain pointer does not compile. A text of N characters or more is cut to N - 1 and still gets
// its terminator.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

// The zero byte at the front would end the picture at once if it were handled as a text, so the
// length has to be honoured. The array is global and thus outlives the records that point to it.
uint8_t kBytes[] = {0x00, 0x01, 0x02, 0xff};  // "AAEC/w=="

// A record with a value in every field; the texts need escaping.
FacePicInfo FullInfo() {
    FacePicInfo info{};
    info.picid = 77;
    info.mod = 2;
    info.type = -1;
    SetField(info.birth, "1990-01-02");
    SetField(info.name, "Ann & <Bob>");
    SetField(info.sex, "f");
    SetField(info.cert, "passport");
    SetField(info.nation, "N>1");
    SetField(info.prov, "P&2");
    SetField(info.city, "C<3");
    SetField(info.certid, "X123");
    SetField(info.info, "vip");
    // The record only borrows the bytes; nothing in these tests frees them.
    info.picture = kBytes;
    info.length = sizeof kBytes;
    return info;
}

// Bodies are compared as whole strings, so the order of the elements matters as much as their
// values. The picture number 77 is missing on purpose: an addition does not send it.
const char kAddContent[] =
    "<content><dbid>5</dbid><type>-1</type><name>Ann &amp; &lt;Bob&gt;</name><sex>f</sex><bmod>2</bmod>"
    "<birth>1990-01-02</birth><nation>N&gt;1</nation><prov>P&amp;2</prov><city>C&lt;3</city><info>vip</info>"
    "<data>AAEC/w==</data><cert>passport</cert><certid>X123</certid></content>";

// Differs from the addition in three places: the picture number follows the birth date, and both
// the info text and the picture data are left out.
const char kModifyContent[] =
    "<content><dbid>5</dbid><type>-1</type><name>Ann &amp; &lt;Bob&gt;</name><sex>f</sex><bmod>2</bmod>"
    "<birth>1990-01-02</birth><picid>77</picid><nation>N&gt;1</nation><prov>P&amp;2</prov><city>C&lt;3</city>"
    "<cert>passport</cert><certid>X123</certid></content>";

using FacePictureChange = fake::DeviceSession;

TEST_F(FacePictureChange, AddSendsEveryFieldButThePictureNumber) {
    device.Queue("set.facepicv2.add", XmlReply(0, ""));
    const FacePicInfo info = FullInfo();
    // The call works on a copy, which leaves an untouched original for the byte comparison
    // afterwards.
    FacePicInfo sent = info;
    ASSERT_EQ(RZCGIAddFacePicture(handle, 5, &sent), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.facepicv2.add", kAddContent));
    EXPECT_EQ(std::memcmp(&sent, &info, sizeof info), 0);  // the record is not changed
}

// The record holds an info text and four picture bytes, yet neither shows up in the body. A
// changed picture therefore cannot be sent through this call.
TEST_F(FacePictureChange, ModifySendsNeitherInfoNorPicture) {
    device.Queue("set.facepicv2.modify", XmlReply(0, ""));
    const FacePicInfo info = FullInfo();
    FacePicInfo sent = info;
    ASSERT_EQ(ModifyFacePictureInfo(handle, 5, &sent), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.facepicv2.modify", kModifyContent));
    EXPECT_EQ(std::memcmp(&sent, &info, sizeof info), 0);

    device.Queue("set.facepicv2.modify", XmlReply(0, ""));
    ASSERT_EQ(ModifyFacePicture(handle, 5, &sent), 0);  // the other name
    EXPECT_EQ(Body(1), XmlRequest("set.facepicv2.modify", kModifyContent));
}

// A field filled to its last byte without terminator is read to its width.
TEST_F(FacePictureChange, UnterminatedFieldsAreReadToTheirWidth) {
    FacePicInfo info{};
    std::memset(&info, 'z', sizeof info);
    // The fill has also put 'z' bytes into the pointer, the length and the numbers. They must be
    // set again before the call, because the pointer would otherwise lead to a meaningless
    // address.
    info.picture = nullptr;
    info.length = 0;
    info.picid = info.mod = info.type = 1;
    // Name and certid get letters of their own. A read that ran past the end of a field would
    // bring in a neighbour's letters or make the text longer than the width expected below.
    std::memset(info.name, 'n', sizeof info.name);
    std::memset(info.certid, 'c', sizeof info.certid);
    const std::string z32(32, 'z'), z64(64, 'z');
    const std::string common = "<dbid>0</dbid><type>1</type><name>" + std::string(64, 'n') +
                               "</name><sex>zzzz</sex><bmod>1</bmod><birth>" + z32 + "</birth>";
    const std::string tail = "<cert>" + z32 + "</cert><certid>" + std::string(128, 'c') + "</certid></content>";

    device.Queue("set.facepicv2.add", XmlReply(0, ""));
    ASSERT_EQ(RZCGIAddFacePicture(handle, 0, &info), 0);
    // A null picture with length 0 is accepted and gives an empty data element. Only a null
    // picture with a length above 0 is refused, as the next test shows.
    EXPECT_EQ(Body(0), XmlRequest("set.facepicv2.add", "<content>" + common + "<nation>" + z64 + "</nation><prov>" +
                                                           z64 + "</prov><city>" + z32 + "</city><info>" +
                                                           std::string(36, 'z') + "</info><data></data>" + tail));
    device.Queue("set.facepicv2.modify", XmlReply(0, ""));
    ASSERT_EQ(ModifyFacePictureInfo(handle, 0, &info), 0);
    EXPECT_EQ(Body(1), XmlRequest("set.facepicv2.modify", "<content>" + common + "<picid>1</picid><nation>" + z64 +
                                                              "</nation><prov>" + z64 + "</prov><city>" + z32 +
                                                              "</city>" + tail));
}

// A picture that cannot be encoded sends nothing.
TEST_F(FacePictureChange, AddWithoutPictureBytes) {
    // The length claims three bytes that the null pointer cannot supply. The result is -1, the
    // same as for an unusable reply, and not the -4 of a refused argument.
    FacePicInfo info = FullInfo();
    info.picture = nullptr;
    info.length = 3;
    EXPECT_EQ(RZCGIAddFacePicture(handle, 5, &info), -1);
    EXPECT_NO_REQUEST(device);
}

// The list is passed on as given: the repeated 3 is sent twice, and -1 and the largest 32-bit
// number go through without a check.
TEST_F(FacePictureChange, DeleteSendsTheNumbersInOrder) {
    const std::pair<std::vector<int32_t>, std::string> cases[] = {
        {{9}, "<picid>9</picid>"},
        {{3, -1, 2147483647, 3}, "<picid>3</picid><picid>-1</picid><picid>2147483647</picid><picid>3</picid>"},
    };
    for (const auto& c : cases) {
        device.ClearLog();
        device.Queue("set.facepicv2.del", XmlReply(0, ""));
        ASSERT_EQ(RZCGIDelFacePicture(handle, c.first), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0),
                  XmlRequest("set.facepicv2.del", "<content><picidlist>" + c.second + "</picidlist></content>"));
    }
}

// The call takes the targets before the pictures, while the body has the pictures first. Here {2,
// 3} are the targets and {10} is the picture; both are lists of plain integers, so swapping them
// would still compile.
TEST_F(FacePictureChange, CopySendsPicturesThenTargets) {
    device.Queue("set.facepicv2.copyto", XmlReply(0, ""));
    ASSERT_EQ(RZCGICopytToForPicture(handle, "q<1>&", 4, {2, 3}, {10}), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.facepicv2.copyto",
                                  "<content><handleid>q&lt;1&gt;&amp;</handleid><fromlibid>4</fromlibid>"
                                  "<picidlist><picid>10</picid></picidlist>"
                                  "<tolibidList><id>2</id><id>3</id></tolibidList></content>"));
    // The handle is not tested.
    device.Queue("set.facepicv2.copyto", XmlReply(0, ""));
    // The counts are turned round, two pictures for one target, so that each list is seen with one
    // and with several entries. The source number -1 is sent unchecked.
    ASSERT_EQ(RZCGICopytToForPicture(handle, "", -1, {1}, {5, 6}), 0);
    EXPECT_EQ(Body(1), XmlRequest("set.facepicv2.copyto",
                                  "<content><handleid></handleid><fromlibid>-1</fromlibid>"
                                  "<picidlist><picid>5</picid><picid>6</picid></picidlist>"
                                  "<tolibidList><id>1</id></tolibidList></content>"));
}

// This is the one operation here that speaks JSON, so it has its own request form, content type
// and failure replies. The command is matched as spelled, in the queue and in the body alike.
TEST_F(FacePictureChange, ManualModelSendsTheListAsJson) {
    device.Queue("set.facepicv2.maualmodel", JsonReply(0));
    ASSERT_EQ(RZCGIManualModel(handle, {4, 5}), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("set.facepicv2.maualmodel", "\"content\":{\"picidlist\":[4,5]}"));
    EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");

    // The "error" is also found in a reply that holds nothing but a body. A body without it gives
    // -1, just as with the XML operations.
    const std::pair<Reply, int> failures[] = {
        {{200, {}, JsonReply(31)}, 31},
        {{200, {}, "{\"body\":{\"error\":32}}"}, 32},
        {{200, {}, "{\"body\":{}}"}, -1},
        {{500, {}, ""}, 500},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.first.body);
        device.Queue("set.facepicv2.maualmodel", f.first);
        EXPECT_EQ(RZCGIManualModel(handle, {-7}), f.second);
    }
    // Looks at the latest request, since the log was not cleared after the first call. It also
    // shows that a list of one is still sent as an array.
    EXPECT_EQ(device.Last().body, JsonRequest("set.facepicv2.maualmodel", "\"content\":{\"picidlist\":[-7]}"));
}

// The XML operations answer with the reply's "error", -1 for a reply that
// is no XML or has no "error", or the HTTP status.
TEST_F(FacePictureChange, XmlOperationsReportTheirReplies) {
    // One constant record serves the addition and the modification in every round, which also
    // requires both calls to accept a record they may not write to.
    const FacePicInfo info = FullInfo();
    struct Operation {
        const char* command;
        std::function<int()> call;
    };
    // Each operation gets the smallest arguments that pass its own checks, so the result depends
    // on the queued reply alone.
    const Operation operations[] = {
        {"set.facepicv2.add", [&] { return RZCGIAddFacePicture(handle, 1, &info); }},
        {"set.facepicv2.modify", [&] { return ModifyFacePictureInfo(handle, 1, &info); }},
        {"set.facepicv2.del", [&] { return RZCGIDelFacePicture(handle, {1}); }},
        {"set.facepicv2.copyto", [&] { return RZCGICopytToForPicture(handle, "h", 1, {2}, {3}); }},
    };
    // The device's number comes back unchanged, negative ones included, so -12 is told apart from
    // the -1 of a reply that cannot be read.
    const std::pair<Reply, int> replies[] = {
        {{200, {}, XmlReply(0, "")}, 0},
        {{200, {}, XmlReply(-12, "")}, -12},
        {{200, {}, "<envelope><body></body></envelope>"}, -1},
        {{200, {}, "no xml"}, -1},
        {{403, {}, ""}, 403},
    };
    for (const Operation& op : operations) {
        for (const auto& r : replies) {
            SCOPED_TRACE(std::string(op.command) + " " + r.first.body);
            device.Queue(op.command, r.first);
            EXPECT_EQ(op.call(), r.second);
        }
        // Five replies, five requests: a failed call is sent once and not repeated. Adding a reply
        // to the table means raising this number too.
        EXPECT_EQ(device.RequestsOf(op.command).size(), 5u);
    }
}

// Copying needs both lists, so each is left empty in turn. Arguments are refused with -4 and a
// null session handle with -5, and no request goes out in either case.
TEST_F(FacePictureChange, RefusedArgumentsSendNothing) {
    const FacePicInfo info = FullInfo();
    EXPECT_EQ(RZCGIAddFacePicture(handle, 1, nullptr), -4);
    EXPECT_EQ(ModifyFacePictureInfo(handle, 1, nullptr), -4);
    EXPECT_EQ(ModifyFacePicture(handle, 1, nullptr), -4);
    EXPECT_EQ(RZCGIDelFacePicture(handle, {}), -4);
    EXPECT_EQ(RZCGIManualModel(handle, {}), -4);
    EXPECT_EQ(RZCGICopytToForPicture(handle, "h", 1, {}, {3}), -4);
    EXPECT_EQ(RZCGICopytToForPicture(handle, "h", 1, {2}, {}), -4);
    EXPECT_EQ(RZCGIAddFacePicture(nullptr, 1, &info), -5);
    EXPECT_EQ(ModifyFacePictureInfo(nullptr, 1, &info), -5);
    EXPECT_EQ(ModifyFacePicture(nullptr, 1, &info), -5);
    EXPECT_EQ(RZCGIDelFacePicture(nullptr, {1}), -5);
    EXPECT_EQ(RZCGIManualModel(nullptr, {1}), -5);
    EXPECT_EQ(RZCGICopytToForPicture(nullptr, "h", 1, {2}, {3}), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace

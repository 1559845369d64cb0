// Face detection overlay of a channel, and the device-wide face detection
// stream setting and its state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fake/fake_device.h"
#include "session/session_support.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using FaceOverlay = SmartSession;
using FaceStream = SmartSession;

// An overlay with a value in every element, as a device sends it.
const char kOverlayReply[] =
    "<FaceDetectionOSD><oriPicAbility>2</oriPicAbility><ImageQualityRange>1,2,3</ImageQualityRange>"
    "<ImageQuality>2</ImageQuality><VideoOSDEnableAbility>1</VideoOSDEnableAbility>"
    "<VideoOSDEnable>true</VideoOSDEnable><SnapOSDEnableAbility>1</SnapOSDEnableAbility>"
    "<SnapOSDEnable>false</SnapOSDEnable><PicSendModeRange>1,2,3</PicSendModeRange>"
    "<PicSendMode>1</PicSendMode><FTPEnableAbility>1</FTPEnableAbility><FTPEnable>true</FTPEnable>"
    "<picNameModeRange>0,1</picNameModeRange><picNameMode>1</picNameMode>"
    "<picNamePrefix>cam&amp;1</picNamePrefix><devNum>NVR-0042</devNum><devInfo>Gate &lt;east&gt;</devInfo>"
    "<snapResoRange>0:1920x1080,3:1280x720,63:640x480</snapResoRange><snapReso>3:1280x720</snapReso>"
    "<osdEnablemodeRange>0,1,2,3</osdEnablemodeRange><osdEnablemode>0,2,5</osdEnablemode>"
    "<osdOrder>2,0,1</osdOrder><lefttoppoint>120,-40</lefttoppoint><countOsdEnable>true</countOsdEnable>"
    "<detCountOsdEnable>false</detCountOsdEnable><cmpCountOsdEnable>true</cmpCountOsdEnable>"
    "</FaceDetectionOSD>";

// What writing the record read from kOverlayReply sends (zeroFlag set).
const char kOverlayWrite[] =
    "<content><channel><id>1</id><FaceDetectionOSD><ImageQuality>2</ImageQuality>"
    "<VideoOSDEnable>true</VideoOSDEnable><SnapOSDEnable>false</SnapOSDEnable><PicSendMode>1</PicSendMode>"
    "<FTPEnable>true</FTPEnable><picNameMode>1</picNameMode><picNamePrefix>cam&amp;1</picNamePrefix>"
    "<devNum>NVR-0042</devNum><devInfo>Gate &lt;east&gt;</devInfo><snapReso>3:0x0</snapReso>"
    "<osdEnablemode>0,2,5</osdEnablemode><osdOrder>2,0,1</osdOrder><countOsdEnable>true</countOsdEnable>"
    "<detCountOsdEnable>false</detCountOsdEnable><zeroFlag>true</zeroFlag>"
    "<cmpCountOsdEnable>true</cmpCountOsdEnable><lefttoppoint>120,-40</lefttoppoint></FaceDetectionOSD>"
    "</channel></content>";

// Reads an overlay with every element present, then writes the same record back. This shows which
// parts survive the round trip: the ranges and abilities are not sent, and the size text of
// snapReso is lost.
TEST_F(FaceOverlay, ReadsEveryField) {
    device.Queue("get.smart.facedetection.osd", XmlReply(0, kOverlayReply));
    FaceOverlayConfig c;
    // The pattern makes a field that the reader forgets differ from the expected value, including
    // those expected to be 0.
    std::memset(&c, 0x5a, sizeof c);
    ASSERT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 0, &c), 0);

    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.facedetection.osd", "<content><channel>1</channel></content>"));
    EXPECT_EQ(c.oriPicAbility, 2);
    EXPECT_EQ(c.ImageQualityRange, 0x0e);  // by value: 1, 2 and 3
    EXPECT_EQ(c.ImageQuality, 2);
    EXPECT_EQ(c.VideoOSDEnableAbility, 1);
    EXPECT_EQ(c.VideoOSDEnable, 1);
    EXPECT_EQ(c.SnapOSDEnableAbility, 1);
    EXPECT_EQ(c.SnapOSDEnable, 0);
    // The same text "1,2,3" gave 0x0e for ImageQualityRange. Here each entry sets the bit of its
    // place, counted from 0, whatever its value.
    EXPECT_EQ(c.PicSendModeRange, 0x07);  // by position: three entries
    EXPECT_EQ(c.PicSendMode, 1);
    EXPECT_EQ(c.FTPEnableAbility, 1);
    EXPECT_EQ(c.FTPEnable, 1);
    EXPECT_EQ(c.picNameModeRange, 0x03);
    EXPECT_EQ(c.picNameMode, 1);
    // Entities are decoded on reading, so the record holds plain text and the writer has to escape
    // it again.
    EXPECT_STREQ(c.picNamePrefix, "cam&1");
    EXPECT_STREQ(c.devNum, "NVR-0042");
    EXPECT_STREQ(c.devInfo, "Gate <east>");
    // Each entry sets the bit of the number before its colon: 0 and 3 make 0x09, and 63 the top
    // bit.
    EXPECT_EQ(c.snapResoRange, (uint64_t{1} << 63) | 0x09u);
    // Only the number is kept. The size text has no field, so the write below sends "3:0x0".
    EXPECT_EQ(c.snapReso, 3);
    EXPECT_EQ(c.osdEnablemodeRange, 0x0f);
    EXPECT_EQ(c.osdEnablemode, 0x25);
    // Each place holds the sent value plus 1, so "2,0,1" is stored as 3, 1, 2. That leaves 0 free
    // to mean that nothing was given for the place.
    EXPECT_EQ(c.osdOrder[0], 3);
    EXPECT_EQ(c.osdOrder[1], 1);
    EXPECT_EQ(c.osdOrder[2], 2);
    EXPECT_EQ(c.lefttop.x, 120);
    EXPECT_EQ(c.lefttop.y, -40);
    EXPECT_EQ(c.countOsdEnable, 1);
    EXPECT_EQ(c.detCountOsdEnable, 0);
    // Says that the element was in the reply, which the value alone cannot: a 0 there may be
    // "false" or a missing element.
    EXPECT_EQ(c.cmpCountOsdEnablePresent, 1);
    EXPECT_EQ(c.cmpCountOsdEnable, 1);
    // The reply has no such element, so this checks that the pattern was cleared.
    EXPECT_EQ(c.zeroFlag, 0);

    // Written back to the same channel: the same id, the same texts and order.
    device.ClearLog();
    device.Queue("set.smart.facedetection.osd", XmlReply(0, ""));
    // Set by hand, as reading leaves it 0, so that the write shows it as true.
    c.zeroFlag = 1;
    ASSERT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, 0, &c), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.smart.facedetection.osd", kOverlayWrite));
}

TEST_F(FaceOverlay, AbsentElementsStayZero) {
    device.Queue("get.smart.facedetection.osd", XmlReply(0, "<FaceDetectionOSD><ImageQuality>4</ImageQuality>"
                                                            "</FaceDetectionOSD>"));
    FaceOverlayConfig c;
    std::memset(&c, 0x5a, sizeof c);
    ASSERT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 2, &c), 0);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.facedetection.osd", "<content><channel>3</channel></content>"));
    EXPECT_EQ(c.ImageQuality, 4);
    // With the only field that was sent taken out, the whole record must be zero. This covers
    // every field without naming them.
    c.ImageQuality = 0;
    EXPECT_TRUE(AllZero(c));
}

// One element of the reply, and the field it fills.
struct ReadCase {
    // The element is placed in the reply under this name with the text as it stands, so the text
    // must be valid inside XML.
    const char* element;
    const char* text;
    // Widens the field to 64 bits so that one table can hold fields of different widths. Fields
    // that belong together are packed into one number.
    uint64_t (*field)(const FaceOverlayConfig&);
    uint64_t want;
};

// The rule in the table holds for an element that is present: "0" and even "False" count as on. A
// missing element leaves the field 0.
uint64_t VideoEnable(const FaceOverlayConfig& c) { return c.VideoOSDEnable; }
uint64_t Quality(const FaceOverlayConfig& c) { return c.ImageQuality; }
// The mask has 16 bits: 0 and 15 set the lowest and the highest, 0x0001 + 0x8000, while 16 and -1
// are passed over without spoiling the rest of the list.
uint64_t QualityRange(const FaceOverlayConfig& c) { return c.ImageQualityRange; }
// Eighteen entries fill the 16 bits and the last two are dropped.
uint64_t SendRange(const FaceOverlayConfig& c) { return c.PicSendModeRange; }
// Ten entries fill the 8 bits. Empty entries take no place, so ",," gives 0.
uint64_t NameRange(const FaceOverlayConfig& c) { return c.picNameModeRange; }
// An 8-bit mask by value: "7,8,1" sets bits 7 and 1, 0x80 + 0x02, and the 8 falls outside.
uint64_t EnableMode(const FaceOverlayConfig& c) { return c.osdEnablemode; }
// One byte for each place, the first highest. "2,0,1,5" is stored as 3, 1, 2 and reads as
// 0x030102; "4" fills only the first place and gives 0x050000.
uint64_t Order(const FaceOverlayConfig& c) {
    return uint64_t{c.osdOrder[0]} << 16 | uint64_t{c.osdOrder[1]} << 8 | c.osdOrder[2];
}
// The number must be followed directly by a colon and at least one character. A blank before the
// number is accepted, one between number and colon is not, and a text that does not fit gives 0.
uint64_t Reso(const FaceOverlayConfig& c) { return c.snapReso; }
// Each entry is judged by itself. Of the seven in the table only "0:a" and "63:e" count: the
// others lack a colon, a number or a text, or have a number outside 0 to 63.
uint64_t ResoRange(const FaceOverlayConfig& c) { return c.snapResoRange; }
// x goes in the upper half, y in the lower. Both pass through uint32_t first, since a negative y
// widened directly would set all the upper bits and hide x. Scanning stops at the first mismatch:
// "5;6" gives x only, and "x,6" gives neither.
uint64_t Point(const FaceOverlayConfig& c) {
    return uint64_t{static_cast<uint32_t>(c.lefttop.x)} << 32 | static_cast<uint32_t>(c.lefttop.y);
}
// The opposite default of the switches above: "1" counts as off here and as on there.
uint64_t Count(const FaceOverlayConfig& c) { return c.countOsdEnable; }
// The presence flag is at bit 8 and the value below it, so 0x100 means that the element was there
// but not "true".
uint64_t CmpCount(const FaceOverlayConfig& c) { return uint64_t{c.cmpCountOsdEnablePresent} << 8 | c.cmpCountOsdEnable; }

TEST_F(FaceOverlay, ReadRules) {
    const ReadCase cases[] = {
        // Only the exact "false" switches off.
        {"VideoOSDEnable", "0", VideoEnable, 1},
        {"VideoOSDEnable", "False", VideoEnable, 1},
        {"VideoOSDEnable", "false", VideoEnable, 0},
        // Numbers keep the field's width.
        {"ImageQuality", "300", Quality, 300 & 0xff},
        {"ImageQuality", "abc", Quality, 0},
        // By value: values outside the mask set nothing.
        {"ImageQualityRange", "0,15,16,-1", QualityRange, 0x8001},
        {"osdEnablemode", "7,8,1", EnableMode, 0x82},
        // By position: the values do not matter, the width does.
        {"PicSendModeRange", "9,9", SendRange, 0x3},
        {"PicSendModeRange", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18", SendRange, 0xffff},
        {"picNameModeRange", "1,2,3,4,5,6,7,8,9,10", NameRange, 0xff},
        {"picNameModeRange", ",,", NameRange, 0},
        // The first three places; more values are ignored.
        {"osdOrder", "2,0,1,5", Order, 0x030102},
        {"osdOrder", "4", Order, 0x050000},
        // snapReso only from "number:text".
        {"snapReso", "5:1920x1080", Reso, 5},
        {"snapReso", " 7:x", Reso, 7},
        {"snapReso", "5", Reso, 0},
        {"snapReso", "5:", Reso, 0},
        {"snapReso", "5 :a", Reso, 0},
        {"snapReso", "a:5", Reso, 0},
        {"snapResoRange", "0:a,7,x:b,64:c,-1:d,63:e,5:", ResoRange, (uint64_t{1} << 63) | 1},
        // The point: x when the first number scans, y when the second does.
        {"lefttoppoint", "5", Point, uint64_t{5} << 32},
        {"lefttoppoint", "5;6", Point, uint64_t{5} << 32},
        {"lefttoppoint", "x,6", Point, 0},
        {"lefttoppoint", "-1, 9", Point, uint64_t{0xffffffff} << 32 | 9},
        // The counters are on only for the exact "true".
        {"countOsdEnable", "1", Count, 0},
        {"countOsdEnable", "true", Count, 1},
        {"cmpCountOsdEnable", "yes", CmpCount, 0x100},
    };
    for (const ReadCase& rc : cases) {
        SCOPED_TRACE(std::string(rc.element) + " = \"" + rc.text + "\"");
        // The element stands directly in the body, without FaceDetectionOSD around it, and is
        // still found.
        const std::string element = std::string("<") + rc.element + ">" + rc.text + "</" + rc.element + ">";
        device.Queue("get.smart.facedetection.osd", XmlReply(0, element));
        FaceOverlayConfig c;
        // Filled anew for each case, so that an expected 0 is a result and not a leftover.
        std::memset(&c, 0x5a, sizeof c);
        ASSERT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 0, &c), 0);
        EXPECT_EQ(rc.field(c), rc.want);
    }
}

TEST_F(FaceOverlay, TextsFitTheirFields) {
    // Lengths on both sides of the limit: a text needs room for its terminator, so the 16 bytes of
    // picNamePrefix take 15 characters.
    const std::string prefix15(15, 'p'), prefix16(16, 'p'), info31(31, 'i'), info32(32, 'i');
    device.Queue("get.smart.facedetection.osd",
                 XmlReply(0, "<picNamePrefix>" + prefix15 + "</picNamePrefix><devNum>" + info32 +
                                 "</devNum><devInfo>" + info31 + "</devInfo>"));
    FaceOverlayConfig c;
    ASSERT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 0, &c), 0);
    EXPECT_EQ(std::string(c.picNamePrefix), prefix15);
    // A text that does not fit is dropped whole, not cut to length, and the elements around it are
    // read as usual.
    EXPECT_STREQ(c.devNum, "");
    EXPECT_EQ(std::string(c.devInfo), info31);

    device.Queue("get.smart.facedetection.osd", XmlReply(0, "<picNamePrefix>" + prefix16 + "</picNamePrefix>"));
    ASSERT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 0, &c), 0);
    // The record still held the 15 characters of the first read, so an empty prefix shows that the
    // old text does not stay.
    EXPECT_STREQ(c.picNamePrefix, "");
}

TEST_F(FaceOverlay, WriteForms) {
    FaceOverlayConfig c{};
    // Fields that fill their whole width, without a terminator: read only
    // to the width; markup in them goes escaped.
    std::memset(c.picNamePrefix, 'a', sizeof c.picNamePrefix);
    // Copied without a terminator of its own; the zeroed record supplies the end.
    std::memcpy(c.devNum, "<x>&", 4);
    std::memset(c.devInfo, 'z', sizeof c.devInfo);
    c.VideoOSDEnable = 7;  // any value from 1 is on
    c.osdOrder[0] = 2;     // places of 0 are left out
    c.osdOrder[2] = 1;
    // Bits 0 and 7, written as their numbers: "0,7". This is the reverse of the reading by value.
    c.osdEnablemode = 0x81;
    // The highest number the field takes. No size is known for it, so the text after the colon is
    // "0x0".
    c.snapReso = 255;
    // The lowest and highest 32-bit values, to show that sign and full width survive. The lowest
    // is written as a difference because 2147483648 does not fit an int before the minus is
    // applied.
    c.lefttop = {-2147483647 - 1, 2147483647};
    // Read-only fields are never sent.
    c.ImageQualityRange = 0xffff;
    // All bits set in the read-only ranges, so that the full comparison below would show any of
    // them being sent.
    c.snapResoRange = ~uint64_t{0};
    c.cmpCountOsdEnablePresent = 1;
    device.Queue("set.smart.facedetection.osd", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, 4, &c), 0);
    // The places 2, 0, 1 go out as "1,0": each is lowered by 1 and the empty one leaves no gap or
    // extra comma.
    EXPECT_EQ(Body(0), XmlRequest("set.smart.facedetection.osd",
                                  "<content><channel><id>5</id><FaceDetectionOSD><ImageQuality>0</ImageQuality>"
                                  "<VideoOSDEnable>true</VideoOSDEnable><SnapOSDEnable>false</SnapOSDEnable>"
                                  "<PicSendMode>0</PicSendMode><FTPEnable>false</FTPEnable><picNameMode>0</picNameMode>"
                                  "<picNamePrefix>" + std::string(16, 'a') + "</picNamePrefix>"
                                  "<devNum>&lt;x&gt;&amp;</devNum><devInfo>" + std::string(32, 'z') + "</devInfo>"
                                  "<snapReso>255:0x0</snapReso><osdEnablemode>0,7</osdEnablemode>"
                                  "<osdOrder>1,0</osdOrder><countOsdEnable>false</countOsdEnable>"
                                  "<detCountOsdEnable>false</detCountOsdEnable><zeroFlag>false</zeroFlag>"
                                  "<cmpCountOsdEnable>false</cmpCountOsdEnable>"
                                  "<lefttoppoint>-2147483648,2147483647</lefttoppoint></FaceDetectionOSD>"
                                  "</channel></content>"));

    // No place above 0 and no item: both lists empty.
    FaceOverlayConfig empty{};
    device.ClearLog();
    device.Queue("set.smart.facedetection.osd", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, 0, &empty), 0);
    const std::string content = fake::XmlContent(Body(0));
    // Empty lists are sent as empty elements, not left out.
    EXPECT_NE(content.find("<osdEnablemode></osdEnablemode><osdOrder></osdOrder>"), std::string::npos) << content;
}

TEST_F(FaceOverlay, Failures) {
    FaceOverlayConfig c;
    // Any refusal is -1, not the device's number; the record is cleared.
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // All faults inside a reply become -1; only the HTTP status comes through with its own number.
    // Most of the replies carry settings, to show that none of them gets into the record.
    const Case cases[] = {
        {"device error", Reply{200, {}, XmlReply(5, kOverlayReply)}, -1},
        {"device error -1", Reply{200, {}, XmlReply(-1, kOverlayReply)}, -1},
        {"error not a number", Reply{200, {}, "<envelope><body><error>ok</error><ImageQuality>3</ImageQuality>"
                                              "</body></envelope>"}, -1},
        {"no error element", Reply{200, {}, "<envelope><body><ImageQuality>3</ImageQuality></body></envelope>"}, -1},
        {"not XML", Reply{200, {}, "<envelope><body"}, -1},
        {"HTTP status", Reply{503, {}, ""}, 503},
    };
    for (const Case& fc : cases) {
        SCOPED_TRACE(fc.name);
        device.Queue("get.smart.facedetection.osd", fc.reply);
        std::memset(&c, 0x5a, sizeof c);
        EXPECT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 0, &c), fc.result);
        // Cleared in every case, the HTTP failure included. The stream setting further down
        // differs: it keeps its record when the device did not answer.
        EXPECT_TRUE(AllZero(c));
    }

    // The writer returns the reply's "error".
    device.Queue("set.smart.facedetection.osd", XmlReply(9, ""));
    // The same kind of refusal that the reader turns into -1 comes back from the writer with the
    // device's number.
    EXPECT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, 0, &c), 9);
    device.Queue("set.smart.facedetection.osd", Reply{200, {}, "<envelope></envelope>"});
    EXPECT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, 0, &c), -1);

    // Arguments: nothing sent; a refused read leaves the record alone.
    device.ClearLog();
    std::memset(&c, 0x5a, sizeof c);
    EXPECT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, -1, &c), -4);
    // One field is enough here: clearing the record would have removed the pattern from it.
    EXPECT_EQ(c.ImageQuality, 0x5a);
    EXPECT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, -1, &c), -4);
    EXPECT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetFaceDetectionOverlay(nullptr, 0, &c), -5);
    EXPECT_EQ(RZCGIConfigSetFaceDetectionOverlay(nullptr, 0, &c), -5);
    EXPECT_NO_REQUEST(device);
    // The reply is a good one, so the -4 can only come from the missing record.
    CRZString reply(XmlReply(0, kOverlayReply));
    EXPECT_EQ(Session().ParseFaceOverlay(reply, nullptr), -4);
}

TEST_F(FaceOverlay, HighestChannel) {
    device.Queue("get.smart.facedetection.osd", XmlReply(0, ""));
    FaceOverlayConfig c;
    // The number sent is one above the highest 32-bit channel. Adding the 1 in a signed 32-bit
    // type would overflow, so the addition has to be done in a wider or unsigned type.
    ASSERT_EQ(RZCGIConfigGetFaceDetectionOverlay(handle, 2147483647, &c), 0);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.facedetection.osd", "<content><channel>2147483648</channel></content>"));
    device.Queue("set.smart.facedetection.osd", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetFaceDetectionOverlay(handle, 2147483647, &c), 0);
    // The log was not cleared after the read, so the write is the second request.
    EXPECT_NE(Body(1).find("<channel><id>2147483648</id>"), std::string::npos);
}

// ---- Stream -------------------------------------------------------------------------

TEST_F(FaceStream, ReadsAndWritesTheSetting) {
    device.Queue("get.stface", XmlReply(0, "<chnnum>16</chnnum><maxchn>4</maxchn><video>1,3</video>"
                                           "<img>0,2,64,65,-1</img>"));
    FaceStreamConfig c;
    std::memset(&c, 0x5a, sizeof c);
    // The setting belongs to the device, so the call takes no channel and the request body is
    // empty.
    ASSERT_EQ(RZCGIConfigGetFaceDetectionStream(handle, &c), 0);
    EXPECT_EQ(Body(0), XmlRequest("get.stface", "<content></content>"));
    EXPECT_EQ(c.chnnum, 16);
    EXPECT_EQ(c.maxchn, 4);
    // Channel n is bit n - 1, so "1,3" gives 0x5. The value lists of the overlay count from bit 0
    // instead.
    EXPECT_EQ(c.video, 0x5u);
    EXPECT_EQ(c.img, (uint64_t{1} << 63) | 0x2u);  // 0, 65 and -1 set no bit

    device.Queue("set.stface", XmlReply(0, ""));
    c.chnnum = 99;  // never sent
    ASSERT_EQ(RZCGIConfigSetFaceDetectionStream(handle, &c), 0);
    // The masks go back as ascending channel numbers: 0x5 gives "1,3". The numbers dropped on
    // reading are gone from the list for good.
    EXPECT_EQ(Body(1), XmlRequest("set.stface", "<content><video>1,3</video><img>2,64</img></content>"));

    FaceStreamConfig none{};
    device.Queue("set.stface", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetFaceDetectionStream(handle, &none), 0);
    EXPECT_EQ(Body(2), XmlRequest("set.stface", "<content><video></video><img></img></content>"));

    // Elements left out read as zero.
    device.Queue("get.stface", XmlReply(0, "<video>64</video>"));
    std::memset(&c, 0x5a, sizeof c);
    ASSERT_EQ(RZCGIConfigGetFaceDetectionStream(handle, &c), 0);
    EXPECT_EQ(c.chnnum, 0);
    EXPECT_EQ(c.maxchn, 0);
    // Channel 64 is the last that fits, at bit 63.
    EXPECT_EQ(c.video, uint64_t{1} << 63);
    EXPECT_EQ(c.img, 0u);
}

TEST_F(FaceStream, ReadsTheState) {
    device.Queue("get.stface.stat", XmlReply(0, "<usage>35%</usage><avok>1,2</avok><avFail>3</avFail>"
                                                "<imgok>64</imgok><imgFail>0,65</imgFail>"));
    // Zeroed by the caller, because the call adds to what it finds and does not clear the record.
    FaceStreamState s{};
    ASSERT_EQ(RZCGIConfigGetFaceDetectionStreamState(handle, &s), 0);
    EXPECT_EQ(Body(0), XmlRequest("get.stface.stat", "<content></content>"));
    EXPECT_FLOAT_EQ(s.usage, 35.0f);
    EXPECT_EQ(s.avok, 0x3u);
    EXPECT_EQ(s.avFail, 0x4u);
    EXPECT_EQ(s.imgok, uint64_t{1} << 63);
    EXPECT_EQ(s.imgFail, 0u);

    // The state is not cleared: channels add to the masks, absent elements
    // keep their values.
    device.Queue("get.stface.stat", XmlReply(0, "<avok>5</avok>"));
    ASSERT_EQ(RZCGIConfigGetFaceDetectionStreamState(handle, &s), 0);
    EXPECT_FLOAT_EQ(s.usage, 35.0f);
    // 0x3 from the first read plus bit 4 for channel 5. A caller who wants only the present state
    // must clear the record before each call.
    EXPECT_EQ(s.avok, 0x13u);
    EXPECT_EQ(s.avFail, 0x4u);

    // usage: the text less its last character when that is no digit.
    struct Usage {
        const char* text;
        float want;
    };
    // "35%" loses its sign, while "35" and "7" end in a digit and stay whole. "%" is left empty
    // and reads as 0. "1e999" is too large for a float and gives infinity, which is not turned
    // into an error.
    const Usage usages[] = {{"12.5%", 12.5f}, {"7", 7.0f},   {"35", 35.0f},        {"", 0.0f},
                            {"80 ", 80.0f},   {"%", 0.0f},   {"1e999%", HUGE_VALF}, {"2.5", 2.5f}};
    for (const Usage& u : usages) {
        SCOPED_TRACE(u.text);
        // No case expects 1, so each result, including the 0 for an empty text, must have been
        // written by the call.
        s.usage = 1.0f;
        device.Queue("get.stface.stat", XmlReply(0, std::string("<usage>") + u.text + "</usage>"));
        ASSERT_EQ(RZCGIConfigGetFaceDetectionStreamState(handle, &s), 0);
        EXPECT_FLOAT_EQ(s.usage, u.want);
    }
}

TEST_F(FaceStream, Failures) {
    // A refusal gives the device's number: the setting is cleared, the state
    // is left alone; without "error" or a document: -1.
    struct Case {
        const char* name;
        Reply reply;
        int result;
        // Applies to the setting only. The state keeps its contents in all four cases.
        bool cleared;  // the setting is cleared (the device answered)
    };
    const Case cases[] = {
        {"device error", Reply{200, {}, XmlReply(7, "<video>1</video><usage>5%</usage>")}, 7, true},
        {"no error element", Reply{200, {}, "<envelope><body><video>1</video></body></envelope>"}, -1, true},
        {"not XML", Reply{200, {}, "video"}, -1, true},
        {"HTTP status", Reply{404, {}, ""}, 404, false},
    };
    for (const Case& fc : cases) {
        SCOPED_TRACE(fc.name);
        // The same reply serves both calls, which is why the first case carries elements of the
        // setting and of the state.
        device.Queue("get.stface", fc.reply);
        FaceStreamConfig c;
        std::memset(&c, 0x5a, sizeof c);
        EXPECT_EQ(RZCGIConfigGetFaceDetectionStream(handle, &c), fc.result);
        if (fc.cleared) {
            EXPECT_TRUE(AllZero(c));
        } else {
            // An HTTP failure returns before the record is touched, so the pattern is still there.
            EXPECT_EQ(c.video, 0x5a5a5a5a5a5a5a5au);
        }

        device.Queue("get.stface.stat", fc.reply);
        FaceStreamState s;
        std::memset(&s, 0x5a, sizeof s);
        EXPECT_EQ(RZCGIConfigGetFaceDetectionStreamState(handle, &s), fc.result);
        EXPECT_EQ(s.avok, 0x5a5a5a5a5a5a5a5au);
        // Compared as bytes, since the check is that the float was not written at all, not what
        // number the pattern makes.
        EXPECT_EQ(std::memcmp(&s.usage, "\x5a\x5a\x5a\x5a", 4), 0);
    }

    device.Queue("set.stface", XmlReply(12, ""));
    FaceStreamConfig c{};
    EXPECT_EQ(RZCGIConfigSetFaceDetectionStream(handle, &c), 12);

    device.ClearLog();
    FaceStreamState s{};
    EXPECT_EQ(RZCGIConfigGetFaceDetectionStream(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetFaceDetectionStreamState(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetFaceDetectionStream(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetFaceDetectionStream(nullptr, &c), -5);
    EXPECT_EQ(RZCGIConfigGetFaceDetectionStreamState(nullptr, &s), -5);
    EXPECT_EQ(RZCGIConfigSetFaceDetectionStream(nullptr, &c), -5);
    // Covers the six calls above: null records and null handles are refused before a request is
    // made.
    EXPECT_NO_REQUEST(device);
    CRZString reply(XmlReply(0, ""));
    // The parsers check their record themselves, even for a reply without an error.
    EXPECT_EQ(Session().ParseFaceStream(reply, nullptr), -4);
    EXPECT_EQ(Session().ParseFaceStreamState(reply, nullptr), -4);
}

// Every overlay and stream request waits the usual 5 s.
TEST_F(FaceStream, EveryRequestWaitsFiveSeconds) {
    // Answers whatever is requested with success, so the five calls need no queued replies of
    // their own.
    device.Fallback(Reply{200, {}, XmlReply(0, "")});
    // Must exist before the first call, as it has to see the timeout of each request.
    TimeoutLog timeouts;
    FaceOverlayConfig overlay{};
    FaceStreamConfig stream{};
    FaceStreamState state{};
    // The return values are left unused; the count below makes sure that each call really sent its
    // request.
    RZCGIConfigGetFaceDetectionOverlay(handle, 0, &overlay);
    RZCGIConfigSetFaceDetectionOverlay(handle, 0, &overlay);
    RZCGIConfigGetFaceDetectionStream(handle, &stream);
    RZCGIConfigGetFaceDetectionStreamState(handle, &state);
    RZCGIConfigSetFaceDetectionStream(handle, &stream);
    ASSERT_EQ(device.Count(), 5u);
    // One value for each request, in milliseconds. A call with another timeout, or one that set
    // none, would make the lists differ.
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>(5, 5000));
}

}  // namespace

// Line crossing and area intrusion: the lines and areas of a channel, the
// direction options, and the small alarm linkage of both functions. The
// channel is the device's 1-based number and goes out unchanged.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "fake/fake_device.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlContent;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using LineCrossing = SmartSession;
using AreaIntrusion = SmartSession;
using IntrusionLinkage = SmartSession;
using IntrusionArguments = SmartSession;

// ---- Records ------------------------------------------------------------------

template <size_t N>
void Set(char (&field)[N], const char* text) {
    // The whole field is cleared and at most N - 1 characters are copied, so the result is always
    // terminated: a 16-byte field takes 15 characters. N comes from the array type, and a plain
    // pointer would not compile here.
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// The name goes into the message because several points are checked for one region, and the
// failing place is the same in this helper for all of them.
void ExpectPoint(const SmartPoint& got, int x, int y, const char* name) {
    EXPECT_EQ(got.x, x) << name;
    EXPECT_EQ(got.y, y) << name;
}

void ExpectPoint(const SmartPoint& got, const SmartPoint& want, const char* name) {
    ExpectPoint(got, want.x, want.y, name);
}

// Field by field: the records have padding that memcmp would compare.
template <class Region>
void ExpectCommon(const Region& got, const Region& want) {
    // Works for both region types, because they use the same names for these members. Texts are
    // compared as C strings, so bytes behind a terminator do not count.
    EXPECT_EQ(got.subid, want.subid);
    EXPECT_EQ(got.exist, want.exist);
    EXPECT_EQ(got.sensitivity, want.sensitivity);
    for (int k = 0; k < RZCGI_SMART_OBJKINDS; ++k) EXPECT_STREQ(got.objkinds[k], want.objkinds[k]) << "kind " << k;
    EXPECT_STREQ(got.objkind, want.objkind);
    ExpectPoint(got.objminLeft, want.objminLeft, "objminLeft");
    ExpectPoint(got.objminRight, want.objminRight, "objminRight");
    ExpectPoint(got.objmaxLeft, want.objmaxLeft, "objmaxLeft");
    ExpectPoint(got.objmaxRight, want.objmaxRight, "objmaxRight");
}

void ExpectLineConfig(const LineCrossConfig& got, const LineCrossConfig& want) {
    EXPECT_EQ(got.enabled, want.enabled);
    EXPECT_EQ(got.pedsenable, want.pedsenable);
    EXPECT_EQ(got.vehcenable, want.vehcenable);
    // The direction options and the two sensitivity bounds belong to the channel and not to a
    // single line, so they are compared once, outside the loop over the lines.
    for (int k = 0; k < RZCGI_LINE_CROSS_DIRECTIONS; ++k)
        EXPECT_STREQ(got.directionOptions[k], want.directionOptions[k]) << "option " << k;
    EXPECT_EQ(got.sensitivityMin, want.sensitivityMin);
    EXPECT_EQ(got.sensitivityMax, want.sensitivityMax);
    for (int i = 0; i < RZCGI_LINE_CROSS_REGIONS; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        const LineCrossRegion& g = got.regions[i];
        const LineCrossRegion& w = want.regions[i];
        ExpectCommon(g, w);
        EXPECT_STREQ(g.direction, w.direction);
        ExpectPoint(g.head, w.head, "head");
        ExpectPoint(g.tail, w.tail, "tail");
    }
}

// Areas differ from lines by a time threshold and four corners in place of a direction and two
// ends, and their record has no options or bounds to compare.
void ExpectAreaConfig(const AreaIntrusionConfig& got, const AreaIntrusionConfig& want) {
    EXPECT_EQ(got.enabled, want.enabled);
    EXPECT_EQ(got.pedsenable, want.pedsenable);
    EXPECT_EQ(got.vehcenable, want.vehcenable);
    for (int i = 0; i < RZCGI_AREA_INTRUSION_REGIONS; ++i) {
        SCOPED_TRACE("area " + std::to_string(i));
        const AreaIntrusionRegion& g = got.regions[i];
        const AreaIntrusionRegion& w = want.regions[i];
        ExpectCommon(g, w);
        EXPECT_EQ(g.timethreshold, w.timethreshold);
        // The slots are compared in the record's order, which is not the order of the device's
        // letters: slot 2 is d and slot 3 is c.
        for (int k = 0; k < RZCGI_AREA_INTRUSION_CORNERS; ++k)
            ExpectPoint(g.area[k], w.area[k], ("corner " + std::to_string(k)).c_str());
    }
}

// ---- Line crossing ------------------------------------------------------------

// Two lines and the options as a device sends them.
const std::string kLinesXml =
    "<linecrossing><enabled>true</enabled><pedsenable>1</pedsenable><vehcenable>0</vehcenable><sublist>"
    "<sub><subid>1</subid><exist>1</exist><sensitivity>60</sensitivity><direction>A-&gt;B</direction>"
    "<objvalid><sup>person,car,bike</sup><value>car</value></objvalid><head>100,200</head><tail>-300,400</tail>"
    "<objmin><left>1,2</left><right>3,4</right></objmin><objmax><left>50,60</left><right>70,80</right></objmax>"
    "</sub>"
    "<sub><subid>7</subid><exist>0</exist><sensitivity>5</sensitivity><direction>both</direction>"
    "<head>0,0</head><tail>10,0</tail></sub>"
    "</sublist></linecrossing>"
    "<option><direction>A-&gt;B,B-&gt;A,both</direction><sensitivity>1,100</sensitivity></option>";

// The record that must result from reading kLinesXml, so the two have to change together. Fields
// left out here, such as vehcenable and the second line's exist and head, are 0 in the text too.
LineCrossConfig TwoLines() {
    LineCrossConfig c{};
    c.enabled = 1;
    c.pedsenable = 1;
    Set(c.directionOptions[0], "A->B");
    Set(c.directionOptions[1], "B->A");
    Set(c.directionOptions[2], "both");
    c.sensitivityMin = 1;
    c.sensitivityMax = 100;
    LineCrossRegion& a = c.regions[0];
    a.subid = 1;
    a.exist = 1;
    a.sensitivity = 60;
    Set(a.direction, "A->B");
    Set(a.objkinds[0], "person");
    Set(a.objkinds[1], "car");
    Set(a.objkinds[2], "bike");
    Set(a.objkind, "car");
    a.head = {100, 200};
    a.tail = {-300, 400};
    a.objminLeft = {1, 2};
    a.objminRight = {3, 4};
    a.objmaxLeft = {50, 60};
    a.objmaxRight = {70, 80};
    // The second line has subid 7 but sits in slot 1, because slots follow the position in the
    // reply and not the subid. It has no objvalid and no boxes in the text, so those fields stay
    // empty.
    LineCrossRegion& b = c.regions[1];
    b.subid = 7;
    b.sensitivity = 5;
    Set(b.direction, "both");
    b.tail = {10, 0};
    return c;
}

// What a cleared line sends.
const std::string kEmptyLineXml = "<sub><subid>0</subid><exist>0</exist><sensitivity>0</sensitivity></sub>";

// Builds the content of a write around the given flags and lines. The channel is inserted as it
// is, without the step from 0-based to 1-based that other settings need.
std::string LineContent(int channel, const std::string& flags, const std::string& subs) {
    return "<content><channel><id>" + std::to_string(channel) + "</id><linecrossing>" + flags + "<sublist>" +
           subs + "</sublist></linecrossing></channel></content>";
}

TEST_F(LineCrossing, ReadsEveryField) {
    device.Queue("get.smart.linecrossing", XmlReply(0, kLinesXml));
    LineCrossConfig config;
    // The fill turns any field the read does not write into a visible error, including those of
    // the two lines the reply does not mention.
    std::memset(&config, 0x5a, sizeof config);
    ASSERT_EQ(RZCGIGetLineCross(handle, 1, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.linecrossing", "<content><channel>1</channel></content>"));
    ExpectLineConfig(config, TwoLines());
    // Two lines are in the reply and the record has room for four, so the read must clear the
    // others and not leave the caller's bytes in them.
    EXPECT_TRUE(AllZero(config.regions[2]));
    EXPECT_TRUE(AllZero(config.regions[3]));
}

// A record read and written back sends what the device reported; the
// options, bounds, supported kinds and object boxes are never sent.
TEST_F(LineCrossing, ReadThenWriteBack) {
    device.Queue("get.smart.linecrossing", XmlReply(0, kLinesXml));
    device.Queue("set.smart.linecrossing", XmlReply(0, ""));
    // The record starts without any values, which is allowed because this read clears it first.
    // Reading area intrusion does not, so there the caller's record has to be set up beforehand.
    LineCrossConfig config;
    ASSERT_EQ(RZCGIGetLineCross(handle, 3, &config), 0);
    ASSERT_EQ(RZCGISetLineCross(handle, 3, &config), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.linecrossing", "<content><channel>3</channel></content>"));
    // The writer keeps an order of its own, with objvalid after the ends, although the device sent
    // it before them. The second line's head is 0,0 and still goes out because its tail is 10,0.
    // All four lines are sent, the unused two in their short form.
    EXPECT_EQ(Body(1),
              XmlRequest("set.smart.linecrossing",
                         LineContent(3, "<enabled>true</enabled><pedsenable>1</pedsenable><vehcenable>0</vehcenable>",
                                     "<sub><subid>1</subid><exist>1</exist><sensitivity>60</sensitivity>"
                                     "<direction>A-&gt;B</direction><head>100,200</head><tail>-300,400</tail>"
                                     "<objvalid><value>car</value></objvalid></sub>"
                                     "<sub><subid>7</subid><exist>0</exist><sensitivity>5</sensitivity>"
                                     "<direction>both</direction><head>0,0</head><tail>10,0</tail></sub>" +
                                         kEmptyLineXml + kEmptyLineXml)));
}

TEST_F(LineCrossing, WriterForms) {
    // A cleared record: four lines with subid, exist and sensitivity 0 only.
    device.Queue("set.smart.linecrossing", XmlReply(0, ""));
    // With all fields zero, the direction, the two ends and objvalid are left out as whole
    // elements and not sent empty.
    LineCrossConfig config{};
    ASSERT_EQ(RZCGISetLineCross(handle, 1, &config), 0);
    EXPECT_EQ(XmlContent(Body(0)),
              LineContent(1, "<enabled>false</enabled><pedsenable>0</pedsenable><vehcenable>0</vehcenable>",
                          kEmptyLineXml + kEmptyLineXml + kEmptyLineXml + kEmptyLineXml));

    // Flags reduced to true / 1; one non-zero coordinate sends both ends;
    // names escaped, and a field without terminator read to its width only.
    device.ClearLog();
    device.Queue("set.smart.linecrossing", XmlReply(0, ""));
    // The same record is used again with changes. The values 2, 7 and 255 must all come out as
    // plain on, so a comparison with 1 or a copied number would fail.
    config.enabled = 2;
    config.pedsenable = 7;
    config.vehcenable = 255;
    config.regions[0].exist = 9;
    config.regions[0].subid = -3;
    // One coordinate of one end is enough: the tail goes out as 0,1 and the head joins it as 0,0,
    // since a line with one end would be incomplete.
    config.regions[0].tail.y = 1;
    Set(config.regions[0].direction, "<in & out>");
    Set(config.regions[0].objkind, "a&b");
    // All 16 bytes are filled and there is no terminator. The writer must stop at the field's
    // width and send 16 letters; reading on would run into the next field.
    std::memset(config.regions[3].direction, 'x', sizeof config.regions[3].direction);
    std::memset(config.regions[3].objkind, 'y', sizeof config.regions[3].objkind);
    Set(config.directionOptions[0], "never sent");
    Set(config.regions[1].objkinds[0], "never sent");
    config.regions[1].objmaxLeft = {5, 5};
    config.sensitivityMax = 99;
    // The largest int is accepted as a channel and appears unchanged in the request. Adding 1, as
    // 0-based channels need, would overflow here.
    ASSERT_EQ(RZCGISetLineCross(handle, INT_MAX, &config), 0);
    EXPECT_EQ(XmlContent(Body(0)),
              LineContent(INT_MAX, "<enabled>true</enabled><pedsenable>1</pedsenable><vehcenable>1</vehcenable>",
                          "<sub><subid>-3</subid><exist>1</exist><sensitivity>0</sensitivity>"
                          "<direction>&lt;in &amp; out&gt;</direction><head>0,0</head><tail>0,1</tail>"
                          "<objvalid><value>a&amp;b</value></objvalid></sub>" +
                              kEmptyLineXml + kEmptyLineXml +
                              "<sub><subid>0</subid><exist>0</exist><sensitivity>0</sensitivity><direction>" +
                              std::string(16, 'x') + "</direction><objvalid><value>" + std::string(16, 'y') +
                              "</value></objvalid></sub>"));
}

// Each case pairs a reply with a check, and all of them must be read with result 0: a malformed
// part costs its own field and not the whole read.
TEST_F(LineCrossing, ReaderEdgeCases) {
    auto sub = [](const std::string& body) { return "<sub>" + body + "</sub>"; };
    // The empty option element is there by default because a reply without one makes the read fail
    // with -1, as ReaderFailures shows. A case can then deal with its lines alone.
    auto lines = [](const std::string& subs, const std::string& option = "<option></option>") {
        return "<linecrossing><enabled>true</enabled><sublist>" + subs + "</sublist></linecrossing>" + option;
    };
    struct Case {
        const char* name;
        std::string content;
        std::function<void(const LineCrossConfig&)> check;
    };
    const Case cases[] = {
        {"six children fill four lines",
         lines(sub("<subid>1</subid>") + sub("<subid>2</subid>") + sub("<subid>3</subid>") + sub("<subid>4</subid>") +
               sub("<subid>5</subid>") + sub("<subid>6</subid>")),
         [](const LineCrossConfig& c) {
             // The fifth and sixth child have no slot and are dropped, and the first four keep
             // their order.
             for (int i = 0; i < 4; ++i) EXPECT_EQ(c.regions[i].subid, i + 1);
         }},
        {"children of any name; the lines after them stay cleared",
         lines("<line><subid>8</subid></line><x><sensitivity>9</sensitivity></x>"),
         [](const LineCrossConfig& c) {
             // Children of the sublist are taken by position, whatever they are called, so line
             // becomes slot 0 and x slot 1.
             EXPECT_EQ(c.regions[0].subid, 8);
             EXPECT_EQ(c.regions[1].sensitivity, 9);
             EXPECT_TRUE(AllZero(c.regions[2]));
             EXPECT_TRUE(AllZero(c.regions[3]));
         }},
        {"a point needs exactly two numbers",
         lines(sub("<head>100</head><tail>1,2,3</tail>") + sub("<head>100,200</head><tail></tail>") +
               sub("<head>,5</head><tail>7,</tail>")),
         [](const LineCrossConfig& c) {
             // A point is taken whole or not at all: 100 and 1,2,3 both give 0,0, without keeping
             // the first number. An empty part counts as 0, so ,5 gives 0,5, but a final comma
             // opens no new part, so 7, is just one number.
             ExpectPoint(c.regions[0].head, 0, 0, "one number");
             ExpectPoint(c.regions[0].tail, 0, 0, "three numbers");
             ExpectPoint(c.regions[1].head, 100, 200, "two numbers");
             ExpectPoint(c.regions[1].tail, 0, 0, "empty");
             ExpectPoint(c.regions[2].head, 0, 5, "empty first number");
             ExpectPoint(c.regions[2].tail, 0, 0, "a final comma ends the list");
         }},
        {"object boxes corner by corner",
         lines(sub("<objmax><right>9,8</right></objmax><objmin><left>1,2</left></objmin>")),
         [](const LineCrossConfig& c) {
             // Each corner is read by itself, so the one that is missing stays 0,0 and does not
             // spoil the other. The order of objmax and objmin in the reply does not matter.
             ExpectPoint(c.regions[0].objmaxLeft, 0, 0, "objmaxLeft");
             ExpectPoint(c.regions[0].objmaxRight, 9, 8, "objmaxRight");
             ExpectPoint(c.regions[0].objminLeft, 1, 2, "objminLeft");
             ExpectPoint(c.regions[0].objminRight, 0, 0, "objminRight");
         }},
        {"long names cut to fifteen characters; at most four kinds",
         lines(sub("<direction>0123456789abcdefXYZ</direction><objvalid><sup>k1,k2,,0123456789abcdefgh,k5,k6</sup>"
                   "<value>0123456789abcdefg</value></objvalid>"),
               "<option><direction>0123456789abcdef,b,c</direction></option>"),
         [](const LineCrossConfig& c) {
             // A 16-byte field keeps 15 characters and the terminator, so 0123456789abcdefXYZ
             // becomes 0123456789abcde. The same cut applies to the kinds, the chosen kind and the
             // options.
             EXPECT_STREQ(c.regions[0].direction, "0123456789abcde");
             EXPECT_STREQ(c.regions[0].objkinds[0], "k1");
             EXPECT_STREQ(c.regions[0].objkinds[1], "k2");
             // The empty part between two commas keeps its place, so the long name goes to slot 3
             // and not to slot 2. That fills the four slots, and k5 and k6 are dropped.
             EXPECT_STREQ(c.regions[0].objkinds[2], "");
             EXPECT_STREQ(c.regions[0].objkinds[3], "0123456789abcde");
             EXPECT_STREQ(c.regions[0].objkind, "0123456789abcde");
             EXPECT_STREQ(c.directionOptions[0], "0123456789abcde");
             EXPECT_STREQ(c.directionOptions[2], "c");
         }},
        {"lists split as the device writes them: a final comma ends the list, empty parts count",
         lines(sub("<head>1,2,</head><tail>,5</tail><objvalid><sup>a,b" + std::string(100000, ',') +
                   "</sup></objvalid>") +
                   sub("<head>1,2,3</head><tail>7</tail>"),
               "<option><direction>l,r,b,</direction><sensitivity>,</sensitivity></option>"),
         [](const LineCrossConfig& c) {
             // The comma at the end of 1,2, adds no third part, so this is a valid point. Counting
             // an empty part there would make it three parts and give 0,0.
             ExpectPoint(c.regions[0].head, 1, 2, "head");
             ExpectPoint(c.regions[0].tail, 0, 5, "tail");
             EXPECT_STREQ(c.regions[0].objkinds[0], "a");
             EXPECT_STREQ(c.regions[0].objkinds[1], "b");
             // The kinds text goes on with a hundred thousand commas, so it splits into a huge
             // number of empty parts. The reader must fill its four slots and leave everything
             // beyond them alone.
             EXPECT_STREQ(c.regions[0].objkinds[2], "");
             EXPECT_STREQ(c.regions[0].objkinds[3], "");
             ExpectPoint(c.regions[1].head, 0, 0, "three parts");
             ExpectPoint(c.regions[1].tail, 0, 0, "one part");
             // The three names followed by a comma count as exactly three, so all the options are
             // filled.
             EXPECT_STREQ(c.directionOptions[0], "l");
             EXPECT_STREQ(c.directionOptions[2], "b");
             // A single comma is one empty part that the comma ends, which is not the two bounds
             // needed.
             EXPECT_EQ(c.sensitivityMin, 0);
             EXPECT_EQ(c.sensitivityMax, 0);
         }},
        {"options need three names and two bounds",
         lines(sub(""), "<option><direction>a,b</direction><sensitivity>5</sensitivity></option>"),
         [](const LineCrossConfig& c) {
             // The options are all or nothing: with the two names a,b even the first slot stays
             // empty, and the single bound 5 does not become the minimum.
             for (int k = 0; k < 3; ++k) EXPECT_STREQ(c.directionOptions[k], "");
             EXPECT_EQ(c.sensitivityMin, 0);
             EXPECT_EQ(c.sensitivityMax, 0);
         }},
        {"options inside the block are found too",
         "<linecrossing><enabled>false</enabled><sublist></sublist><option><direction>l,r,b</direction>"
         "<sensitivity>-2,3</sensitivity></option></linecrossing>",
         [](const LineCrossConfig& c) {
             // The option element is found inside the linecrossing block as well as next to it, so
             // both places count as present.
             EXPECT_EQ(c.enabled, 0);
             EXPECT_STREQ(c.directionOptions[1], "r");
             EXPECT_EQ(c.sensitivityMin, -2);
             EXPECT_EQ(c.sensitivityMax, 3);
         }},
        {"numbers: flags from non-zero numbers, values clamped to 32 bits",
         "<linecrossing><enabled>True</enabled><pedsenable>true</pedsenable><vehcenable>-4</vehcenable><sublist>" +
             sub("<subid>99999999999</subid><exist>2</exist><sensitivity>-99999999999</sensitivity>"
                 "<head>4294967296,-1</head>") +
             sub("<exist>yes</exist>") + "</sublist></linecrossing><option/>",
         [](const LineCrossConfig& c) {
             EXPECT_EQ(c.enabled, 0) << "only the text true is true";
             EXPECT_EQ(c.pedsenable, 0) << "a flag is a number";
             // Any number other than 0 sets a flag, negative ones included, so -4 gives 1.
             EXPECT_EQ(c.vehcenable, 1);
             // Numbers too large for 32 bits stop at the limit and do not wrap. The head's
             // 4294967296 is 2 to the power of 32 and would turn into 0 if its upper bits were
             // just cut off.
             EXPECT_EQ(c.regions[0].subid, INT_MAX);
             EXPECT_EQ(c.regions[0].exist, 1);
             EXPECT_EQ(c.regions[0].sensitivity, INT_MIN);
             ExpectPoint(c.regions[0].head, INT_MAX, -1, "head");
             // The text yes is no number and reads as 0, as pedsenable does with the text true.
             EXPECT_EQ(c.regions[1].exist, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.linecrossing", XmlReply(0, c.content));
        LineCrossConfig config;
        // Filled again for each case, so that no value from the case before can satisfy a check.
        std::memset(&config, 0x5a, sizeof config);
        ASSERT_EQ(RZCGIGetLineCross(handle, 2, &config), 0);
        c.check(config);
    }
}

TEST_F(LineCrossing, ReaderFailures) {
    // No "option": -1, with the lines already read.
    const std::string noOption = kLinesXml.substr(0, kLinesXml.find("<option>"));
    device.Queue("get.smart.linecrossing", XmlReply(0, noOption));
    LineCrossConfig config;
    std::memset(&config, 0x5a, sizeof config);
    EXPECT_EQ(RZCGIGetLineCross(handle, 1, &config), -1);
    // The option is looked up last, so both lines, with all their fields, are already in the
    // record when the read fails. The expected record is the full one with only the options and
    // bounds cleared.
    LineCrossConfig want = TwoLines();
    std::memset(want.directionOptions, 0, sizeof want.directionOptions);
    want.sensitivityMin = want.sensitivityMax = 0;
    ExpectLineConfig(config, want);

    // No "sublist": -1 with the switch and flags read, no line.
    device.Queue("get.smart.linecrossing",
                 XmlReply(0, "<linecrossing><enabled>true</enabled><vehcenable>1</vehcenable></linecrossing>"
                             "<option><sensitivity>1,2</sensitivity></option>"));
    std::memset(&config, 0x5a, sizeof config);
    EXPECT_EQ(RZCGIGetLineCross(handle, 1, &config), -1);
    EXPECT_EQ(config.enabled, 1);
    EXPECT_EQ(config.vehcenable, 1);
    // The reply does contain an option with bounds 1,2, but the read ends at the missing sublist
    // and does not get that far.
    EXPECT_EQ(config.sensitivityMax, 0);
    EXPECT_TRUE(AllZero(config.regions));

    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // Several of these replies hold the complete lines. They must stay unread when the error
    // number is missing, is not a number or is not 0, and the HTTP status is returned as it is.
    const Case cases[] = {
        {"no block", Reply{200, {}, XmlReply(0, "<sublist><sub/></sublist><option/>")}, -1},
        {"device error", Reply{200, {}, XmlReply(21, kLinesXml)}, 21},
        {"no error element", Reply{200, {}, "<envelope><body><content>" + kLinesXml + "</content></body></envelope>"},
         -1},
        {"error not a number", Reply{200, {}, "<envelope><body><error>ok</error><content>" + kLinesXml +
                                                  "</content></body></envelope>"},
         -1},
        {"not XML", Reply{200, {}, "<envelope><body"}, -1},
        {"HTTP status", Reply{500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.linecrossing", c.reply);
        std::memset(&config, 0x5a, sizeof config);
        EXPECT_EQ(RZCGIGetLineCross(handle, 1, &config), c.result);
        // These failures come before any field is read, so the line record is all zero, unlike the
        // two partial results above.
        EXPECT_TRUE(AllZero(config));
    }
}

// ---- Area intrusion -------------------------------------------------------------

// A caller's record with a value in every field, to see what a read keeps.
AreaIntrusionConfig CallerAreas() {
    AreaIntrusionConfig c;
    std::memset(&c, 0, sizeof c);
    c.enabled = 1;
    // The reader writes just 0 or 1 into a flag, so a 9 that is still there proves the field was
    // left alone. The other values, 77, keep and -7, do the same for numbers, names and points and
    // do not occur in the replies.
    c.pedsenable = 9;
    c.vehcenable = 9;
    for (AreaIntrusionRegion& r : c.regions) {
        r.subid = 77;
        r.exist = 7;
        r.timethreshold = 77;
        r.sensitivity = 77;
        for (auto& kind : r.objkinds) Set(kind, "keep");
        Set(r.objkind, "keep");
        for (SmartPoint& p : r.area) p = {-7, -7};
        r.objminLeft = r.objminRight = r.objmaxLeft = r.objmaxRight = {-7, -7};
    }
    return c;
}

// Area intrusion reads differently from line crossing: the record is not cleared, and the reply is
// laid over what the caller had. The expected record is therefore a second copy of the caller's,
// changed just where the reply says something.
TEST_F(AreaIntrusion, ReadFillsWhatTheReplyHolds) {
    device.Queue("get.smart.areaintrusion",
                 XmlReply(0, "<areaintrusion><enabled>false</enabled><vehcenable>3</vehcenable><sublist>"
                             "<sub><subid>2</subid><exist>1</exist><timethreshold>5</timethreshold>"
                             "<sensitivity>40</sensitivity><area><a>1,1</a><b>2,2</b><c>4,4</c><d>3,3</d></area>"
                             "<objvalid><sup>person,car</sup><value>person</value></objvalid>"
                             "<objmin><left>1,10</left><right>9,90</right></objmin>"
                             "<objmax><right>99,98</right></objmax></sub>"
                             "<sub><exist>0</exist><area><b>5,6</b><c>oops</c></area></sub>"
                             "</sublist></areaintrusion>"));
    AreaIntrusionConfig config = CallerAreas();
    ASSERT_EQ(RZCGIGetAreaIn(handle, 4, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.areaintrusion", "<content><channel>4</channel></content>"));

    AreaIntrusionConfig want = CallerAreas();
    want.enabled = 0;  // always written
    // The 3 is reduced to 1. The reply has no pedsenable, so that flag keeps the caller's 9.
    want.vehcenable = 1;
    AreaIntrusionRegion& a = want.regions[0];
    a.subid = 2;
    a.exist = 1;
    a.timethreshold = 5;
    a.sensitivity = 40;
    a.area[0] = {1, 1};
    a.area[1] = {2, 2};
    a.area[2] = {3, 3};  // the device's "d"
    a.area[3] = {4, 4};  // the device's "c"
    // The reply names two kinds, so slots 0 and 1 change while 2 and 3 still hold the caller's
    // text. A caller who wants just the device's kinds has to clear the record first.
    Set(a.objkinds[0], "person");
    Set(a.objkinds[1], "car");
    Set(a.objkind, "person");
    a.objminLeft = {1, 10};
    a.objminRight = {9, 90};
    // The reply's objmax has no left corner, so objmaxLeft keeps the caller's -7,-7.
    a.objmaxRight = {99, 98};
    // The second area has no subid, so it keeps 77. Its corner c is the text oops, which is no
    // point, so slot 3 keeps -7,-7 and is not set to 0,0; corner b goes to slot 1.
    want.regions[1].exist = 0;
    want.regions[1].area[1] = {5, 6};
    ExpectAreaConfig(config, want);
}

// The corners go out as a, b, c = fourth, d = third, and come back in the
// same slots.
TEST_F(AreaIntrusion, WriteThenReadBack) {
    AreaIntrusionConfig config{};
    // Three kinds of switch meet here: enabled 5 is sent as true, pedsenable 2 as the number
    // itself, and exist 3 below also as it stands. Line crossing would reduce the last two to 1.
    config.enabled = 5;
    config.pedsenable = 2;  // sent as the byte's value
    config.vehcenable = 0;
    AreaIntrusionRegion& r = config.regions[0];
    r.subid = 1;
    r.exist = 3;
    r.sensitivity = 0;    // not sent
    r.timethreshold = 0;  // always sent
    r.area[0] = {1, 1};
    r.area[1] = {2, 2};
    r.area[2] = {3, 3};
    r.area[3] = {4, 4};
    Set(r.objkind, "car<1>");
    // Corners and kind are empty here, so the area and objvalid elements are left out, while the
    // non-zero sensitivity is sent, ahead of the time threshold.
    config.regions[1].subid = 2;
    config.regions[1].sensitivity = 50;
    config.regions[1].timethreshold = 10;
    config.regions[2].area[3].y = -1;  // one coordinate is enough
    Set(config.regions[3].objkinds[0], "never sent");
    config.regions[3].objmaxRight = {1, 1};
    device.Queue("set.smart.areaintrusion", XmlReply(0, ""));
    ASSERT_EQ(RZCGISetAreaIn(handle, 1, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The text is kept apart because it is used twice, as the expected request and as the device's
    // next reply. The third area shows the corner order again: slot 3 holds 0,-1 and goes out as
    // c.
    const std::string subs =
        "<sub><subid>1</subid><exist>3</exist><timethreshold>0</timethreshold>"
        "<area><a>1,1</a><b>2,2</b><c>4,4</c><d>3,3</d></area><objvalid><value>car&lt;1&gt;</value></objvalid></sub>"
        "<sub><subid>2</subid><exist>0</exist><sensitivity>50</sensitivity><timethreshold>10</timethreshold></sub>"
        "<sub><subid>0</subid><exist>0</exist><timethreshold>0</timethreshold>"
        "<area><a>0,0</a><b>0,0</b><c>0,-1</c><d>0,0</d></area></sub>"
        "<sub><subid>0</subid><exist>0</exist><timethreshold>0</timethreshold></sub>";
    EXPECT_EQ(Body(0), XmlRequest("set.smart.areaintrusion",
                                  "<content><channel><id>1</id><areaintrusion><enabled>true</enabled>"
                                  "<pedsenable>2</pedsenable><vehcenable>0</vehcenable><sublist>" +
                                      subs + "</sublist></areaintrusion></channel></content>"));

    device.Queue("get.smart.areaintrusion",
                 XmlReply(0, "<areaintrusion><enabled>true</enabled><pedsenable>2</pedsenable>"
                             "<vehcenable>0</vehcenable><sublist>" +
                                 subs + "</sublist></areaintrusion>"));
    // The record must start at zero, because this read keeps whatever the reply leaves out. The
    // first area's sensitivity 0 was not sent, and it matches afterwards just because it was 0
    // before.
    AreaIntrusionConfig back{};
    ASSERT_EQ(RZCGIGetAreaIn(handle, 1, &back), 0);
    // The round trip is not exact, and the changes below are the differences. Reading turns
    // enabled 5, pedsenable 2 and exist 3 into 1, and the fourth area's kinds and box are lost
    // because they are not sent.
    AreaIntrusionConfig want = config;
    want.enabled = 1;
    want.pedsenable = 1;
    want.regions[0].exist = 1;
    std::memset(want.regions[3].objkinds, 0, sizeof want.regions[3].objkinds);
    want.regions[3].objmaxRight = {0, 0};
    ExpectAreaConfig(back, want);
}

TEST_F(AreaIntrusion, ReaderFailuresKeepTheRecord) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // The first reply is well formed but holds the block of the other function, so the reader must
    // look for its own element and not just for a sublist.
    const Case cases[] = {
        {"no block", Reply{200, {}, XmlReply(0, "<linecrossing><sublist/></linecrossing>")}, -1},
        {"device error", Reply{200, {}, XmlReply(4, "<areaintrusion><sublist/></areaintrusion>")}, 4},
        {"not XML", Reply{200, {}, "areaintrusion"}, -1},
        {"HTTP status", Reply{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.areaintrusion", c.reply);
        AreaIntrusionConfig config = CallerAreas();
        EXPECT_EQ(RZCGIGetAreaIn(handle, 1, &config), c.result);
        // After a failure the caller still has the old record complete, where line crossing would
        // leave it cleared. Callers must go by the result, as the record alone does not show the
        // failure.
        ExpectAreaConfig(config, CallerAreas());
    }
    // No "sublist": -1 with the switch and flags read, the areas untouched.
    device.Queue("get.smart.areaintrusion",
                 XmlReply(0, "<areaintrusion><enabled>false</enabled><pedsenable>0</pedsenable></areaintrusion>"));
    AreaIntrusionConfig config = CallerAreas();
    EXPECT_EQ(RZCGIGetAreaIn(handle, 1, &config), -1);
    AreaIntrusionConfig want = CallerAreas();
    // The flags are written as they are found, before the sublist is missed. The reply has no
    // vehcenable, so it keeps the caller's 9.
    want.enabled = 0;
    want.pedsenable = 0;
    ExpectAreaConfig(config, want);
}

// ---- Alarm linkage and setters of both functions ------------------------------

struct FunctionCase {
    const char* name;
    const char* element;
    bool clears;  // the linkage reader clears the record first
    // Both functions use the same linkage record and the same signature, so the tests below can
    // run over the table and call through these pointers.
    int (*getHandler)(RZCGIHandle, int, SmartEventHandler*);
    int (*setHandler)(RZCGIHandle, int, SmartEventHandler*);
    // The two functions have different configuration records, so they cannot share a pointer type
    // for this setter. Each entry wraps its own record and leaves handle, channel and result as
    // the common part.
    std::function<int(RZCGIHandle, int)> setConfig;  // writes a cleared record
};

// The third entry of each row is the one difference in behaviour between the two linkage readers;
// the expectations after a partial or failed read depend on it.
const FunctionCase kFunctions[] = {
    {"line crossing", "linecrossing", true, RZCGIGetLineCrossHandle, RZCGISetLineCrossHandle,
     [](RZCGIHandle h, int channel) {
         LineCrossConfig c{};
         return RZCGISetLineCross(h, channel, &c);
     }},
    {"area intrusion", "areaintrusion", false, RZCGIGetAreaInHandle, RZCGISetAreaInHandle,
     [](RZCGIHandle h, int channel) {
         AreaIntrusionConfig c{};
         return RZCGISetAreaIn(h, channel, &c);
     }},
};

// For example, get with the line crossing entry and handler set gives
// get.smart.linecrossing.eventhandler; without handler it is the name of the function's own
// configuration.
std::string Command(const char* verb, const FunctionCase& f, bool handler) {
    return std::string(verb) + ".smart." + f.element + (handler ? ".eventhandler" : "");
}

// The values are five pairs in the order alarmout, record, whistle, warninglight, email, each pair
// being the value and then its present flag. Exactly ten must be passed, since the list is read by
// index without a check of its length.
void ExpectHandler(const SmartEventHandler& h, int interval, std::initializer_list<int> values) {
    const int* v = values.begin();
    EXPECT_EQ(h.interval, interval);
    EXPECT_EQ(h.alarmout, v[0]);
    EXPECT_EQ(h.alarmoutPresent, v[1]);
    EXPECT_EQ(h.record, v[2]);
    EXPECT_EQ(h.recordPresent, v[3]);
    EXPECT_EQ(h.whistle, v[4]);
    EXPECT_EQ(h.whistlePresent, v[5]);
    EXPECT_EQ(h.warninglight, v[6]);
    EXPECT_EQ(h.warninglightPresent, v[7]);
    EXPECT_EQ(h.email, v[8]);
    EXPECT_EQ(h.emailPresent, v[9]);
}

SmartEventHandler CallerHandler() {
    SmartEventHandler h{};
    h.interval = 42;
    // The values 9 and the flags 8 can be told apart from each other and from the 0 and 1 a reader
    // writes, so a field that was skipped and one that was mixed up both show.
    h.alarmout = h.record = h.whistle = h.warninglight = h.email = 9;
    h.alarmoutPresent = h.recordPresent = h.whistlePresent = h.warninglightPresent = h.emailPresent = 8;
    return h;
}

TEST_F(IntrusionLinkage, ReadWriteBack) {
    // The same text serves as the reply and as the expected request, so the element order and a
    // negative interval must survive the round trip. The switches alternate, so neighbouring ones
    // cannot be swapped unnoticed.
    const std::string linkage =
        "<eventhandler><interval>-30</interval><alarmout>true</alarmout><record>false</record>"
        "<whistle>true</whistle><warninglight>false</warninglight><email>true</email></eventhandler>";
    for (const FunctionCase& f : kFunctions) {
        SCOPED_TRACE(f.name);
        device.ClearLog();
        device.Queue(Command("get", f, true), XmlReply(0, "<" + std::string(f.element) + ">" + linkage + "</" +
                                                              f.element + ">"));
        device.Queue(Command("set", f, true), XmlReply(0, ""));
        SmartEventHandler h = CallerHandler();
        ASSERT_EQ(f.getHandler(handle, 6, &h), 0);
        // A present flag says that the element was in the reply and not that it was true: record
        // reads false and is still present, which gives the pair 0, 1.
        ExpectHandler(h, -30, {1, 1, 0, 1, 1, 1, 0, 1, 1, 1});
        ASSERT_EQ(f.setHandler(handle, 6, &h), 0);
        ASSERT_EQ(device.Count(), 2u);
        EXPECT_EQ(Body(0), XmlRequest(Command("get", f, true), "<content><channel>6</channel></content>"));
        // The channel stays 6 in both requests, and the block carries the function's own element
        // name around the common linkage.
        EXPECT_EQ(Body(1), XmlRequest(Command("set", f, true), "<content><channel><id>6</id><" +
                                                                   std::string(f.element) + ">" + linkage + "</" +
                                                                   f.element + "></channel></content>"));

        // Any non-zero byte is on; the present flags are not looked at.
        device.ClearLog();
        device.Queue(Command("set", f, true), XmlReply(0, ""));
        SmartEventHandler out{};
        // The smallest int checks that the interval is written with its sign, as -2147483648, and
        // is not limited to a range.
        out.interval = INT_MIN;
        out.record = 200;
        // This flag is set while alarmout itself is 0, and the record's flag stays 0 while its
        // value is 200. The writer goes by the values and sends all five switches.
        out.alarmoutPresent = 1;
        ASSERT_EQ(f.setHandler(handle, 1, &out), 0);
        EXPECT_EQ(XmlContent(Body(0)),
                  "<content><channel><id>1</id><" + std::string(f.element) +
                      "><eventhandler><interval>-2147483648</interval><alarmout>false</alarmout>"
                      "<record>true</record><whistle>false</whistle><warninglight>false</warninglight>"
                      "<email>false</email></eventhandler></" +
                      f.element + "></channel></content>");
    }
}

// A reply holding only "alarmout": line crossing clears the rest, area
// intrusion leaves it as the caller had it.
TEST_F(IntrusionLinkage, PartialReply) {
    for (const FunctionCase& f : kFunctions) {
        SCOPED_TRACE(f.name);
        // The eventhandler element stands directly in the content here, without the function's
        // element around it, and both readers still find it.
        device.Queue(Command("get", f, true), XmlReply(0, "<eventhandler><alarmout>true</alarmout></eventhandler>"));
        SmartEventHandler h = CallerHandler();
        ASSERT_EQ(f.getHandler(handle, 1, &h), 0);
        if (f.clears) {
            // Clearing gives interval 0 and the present flags 0, so a caller can see that the
            // device named nothing but alarmout.
            ExpectHandler(h, 0, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
        } else {
            // With this reader, flags the caller left set stay set. The record must be zeroed
            // before the call if the present flags are to tell what the device sent.
            ExpectHandler(h, 42, {1, 1, 9, 8, 9, 8, 9, 8, 9, 8});
        }
        // An empty element is there and reads false; "TRUE" is not true.
        device.Queue(Command("get", f, true),
                     XmlReply(0, "<eventhandler><interval></interval><record/><email>TRUE</email></eventhandler>"));
        // The record is set up again, otherwise the values of the first reply would be mistaken
        // for the caller's.
        h = CallerHandler();
        ASSERT_EQ(f.getHandler(handle, 1, &h), 0);
        if (f.clears) {
            // The empty record element and the TRUE of email both read as 0, but both elements are
            // there, so both present flags become 1.
            ExpectHandler(h, 0, {0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
        } else {
            // The empty interval counts as present with the value 0 and replaces the caller's 42,
            // while the switches missing from the reply keep 9 and 8.
            ExpectHandler(h, 0, {9, 8, 0, 1, 9, 8, 9, 8, 0, 1});
        }
    }
}

TEST_F(IntrusionLinkage, ReaderFailures) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // The first reply has an alarmout but no eventhandler around it. It must not be picked up, so
    // the result is -1 and not a partly filled record.
    const Case cases[] = {
        {"no eventhandler", Reply{200, {}, XmlReply(0, "<alarmout>true</alarmout>")}, -1},
        {"device error", Reply{200, {}, XmlReply(12, "<eventhandler><alarmout>true</alarmout></eventhandler>")},
         12},
        {"not XML", Reply{200, {}, "<eventhandler>"}, -1},
        {"HTTP status", Reply{503, {}, ""}, 503},
    };
    for (const FunctionCase& f : kFunctions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            device.Queue(Command("get", f, true), c.reply);
            SmartEventHandler h = CallerHandler();
            EXPECT_EQ(f.getHandler(handle, 1, &h), c.result);
            // Even when nothing was read, the two readers leave different records behind, cleared
            // for line crossing and the caller's own for area intrusion. The result is the same
            // for both.
            if (f.clears) {
                EXPECT_TRUE(AllZero(h));
            } else {
                ExpectHandler(h, 42, {9, 8, 9, 8, 9, 8, 9, 8, 9, 8});
            }
        }
    }
}

// The setters report the device's answer, not just the HTTP 200.
TEST_F(IntrusionLinkage, SettersReportTheReply) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // The last reply says accepted in its body but comes with status 500; the HTTP status is
    // looked at first and wins. The two answers without a usable error number become -1 although
    // their status is 200.
    const Case cases[] = {
        {"accepted", Reply{200, {}, XmlReply(0, "")}, 0},
        {"device error", Reply{200, {}, XmlReply(5, "")}, 5},
        {"no error element", Reply{200, {}, "<envelope><body></body></envelope>"}, -1},
        {"not XML", Reply{200, {}, "done"}, -1},
        {"HTTP status", Reply{500, {}, XmlReply(0, "")}, 500},
    };
    for (const FunctionCase& f : kFunctions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            device.Queue(Command("set", f, false), c.reply);
            EXPECT_EQ(f.setConfig(handle, 1), c.result);
            // Each reply is queued a second time under the linkage command, so both setters of a
            // function must judge the same answer alike.
            device.Queue(Command("set", f, true), c.reply);
            SmartEventHandler h{};
            EXPECT_EQ(f.setHandler(handle, 1, &h), c.result);
        }
    }
}

// ---- Arguments ------------------------------------------------------------------

TEST_F(IntrusionArguments, BadArgumentsSendNothing) {
    LineCrossConfig line;
    AreaIntrusionConfig area;
    SmartEventHandler handler;
    // The records are filled with a pattern so that a call that clears or fills one before
    // checking its arguments leaves a trace. The copies below are taken after the fill and serve
    // for the comparison at the end.
    std::memset(&line, 0x5a, sizeof line);
    std::memset(&area, 0x5a, sizeof area);
    std::memset(&handler, 0x5a, sizeof handler);
    const LineCrossConfig lineBefore = line;
    const AreaIntrusionConfig areaBefore = area;
    const SmartEventHandler handlerBefore = handler;
    // The wrappers give all eight operations one signature. The last argument replaces the record
    // by a null pointer, and the references let the calls work on the same three records that are
    // compared afterwards.
    const std::function<int(RZCGIHandle, int, bool)> calls[] = {
        [&](RZCGIHandle h, int ch, bool null) { return RZCGIGetLineCross(h, ch, null ? nullptr : &line); },
        [&](RZCGIHandle h, int ch, bool null) { return RZCGISetLineCross(h, ch, null ? nullptr : &line); },
        [&](RZCGIHandle h, int ch, bool null) { return RZCGIGetAreaIn(h, ch, null ? nullptr : &area); },
        [&](RZCGIHandle h, int ch, bool null) { return RZCGISetAreaIn(h, ch, null ? nullptr : &area); },
        [&](RZCGIHandle h, int ch, bool null) { return RZCGIGetLineCrossHandle(h, ch, null ? nullptr : &handler); },
        [&](RZCGIHandle h, int ch, bool null) { return RZCGISetLineCrossHandle(h, ch, null ? nullptr : &handler); },
        [&](RZCGIHandle h, int ch, bool null) { return RZCGIGetAreaInHandle(h, ch, null ? nullptr : &handler); },
        [&](RZCGIHandle h, int ch, bool null) { return RZCGISetAreaInHandle(h, ch, null ? nullptr : &handler); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE("operation " + std::to_string(i));
        // Channels count from 1 here, so 0 is refused along with the negative numbers; the heat
        // map functions count from 0 and accept it.
        for (int channel : {0, -1, INT_MIN}) EXPECT_EQ(calls[i](handle, channel, false), -4) << channel;
        EXPECT_EQ(calls[i](handle, 1, true), -4);
        // Channel and record are good in this call, so -5 can only come from the missing handle.
        EXPECT_EQ(calls[i](nullptr, 1, false), -5);
    }
    // Checked once after the loop, so it covers the refused channels, records and handles of all
    // eight operations together.
    EXPECT_NO_REQUEST(device);
    // Comparing with memcmp is possible here because nothing may have written to the records at
    // all. For the line and area records, comparing after a read goes field by field instead.
    EXPECT_EQ(std::memcmp(&line, &lineBefore, sizeof line), 0) << "the line record was touched";
    EXPECT_EQ(std::memcmp(&area, &areaBefore, sizeof area), 0) << "the area record was touched";
    EXPECT_EQ(std::memcmp(&handler, &handlerBefore, sizeof handler), 0) << "the linkage was touched";
}

}  // namespace

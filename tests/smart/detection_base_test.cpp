// Base settings of pedestrian, vehicle, face and plate detection: the switch
// and the detection regions, read and written in one shared wire form.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "fake/fake_device.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using DetectionBase = SmartSession;

// Reads or writes one family's setting for channel; the regions and switch
// are shared by both records, snapTimeThr only the plate one has.
struct RegionRecord {
    // Zeroed by default, so a test may set only the fields it cares about and still know what the
    // writer sends for the rest.
    SmartRegionConfig regions{};
    // The adapters of the other three families pass on just the regions, so this value neither
    // reaches their writers nor changes when they read.
    uint32_t snapTimeThr = 0;
};

// One row of the table. The two functions hide that the plate family has a record of its own, so
// that one loop can drive all families.
struct BaseCase {
    const char* name;
    // The base settings use the bare family command; the alarm commands add .schedule or
    // .eventhandler to it.
    const char* readCommand;
    const char* writeCommand;
    // Wraps the settings in a write. In a reply they stand directly in the body, without this
    // element.
    const char* element;
    // Tells the loops whether to expect snapTimeThr in the request and to check it after a read.
    bool plate;
    // Takes the record by reference, so a null record cannot be passed this way.
    // BadArgumentsSendNothing calls the exported functions directly for that.
    std::function<int(RZCGIHandle, int, RegionRecord&)> get;
    std::function<int(RZCGIHandle, int, const RegionRecord&)> set;
};

// Copies field by field, because the plate record has the threshold beside the switch and the
// regions and cannot be reinterpreted as the shared record.
PlateDetectConfig ToPlate(const RegionRecord& r) {
    PlateDetectConfig p{};
    p.enabled = r.regions.enabled;
    p.snapTimeThr = r.snapTimeThr;
    // The size is that of the plate array, so both records must keep the same region type and the
    // same number of regions.
    std::memcpy(p.regions, r.regions.regions, sizeof p.regions);
    p.count = r.regions.count;
    return p;
}

// Counterpart of ToPlate. It copies whatever the plate record holds, unused regions included, so
// leftovers of a read remain visible to ExpectRegions.
RegionRecord FromPlate(const PlateDetectConfig& p) {
    RegionRecord r;
    r.regions.enabled = p.enabled;
    r.snapTimeThr = p.snapTimeThr;
    std::memcpy(r.regions.regions, p.regions, sizeof p.regions);
    r.regions.count = p.count;
    return r;
}

// Adapts an exported reader to the table. The function pointer is captured by value, as the
// returned object outlives this call.
std::function<int(RZCGIHandle, int, RegionRecord&)> Reader(int (*get)(RZCGIHandle, int, SmartRegionConfig*)) {
    return [get](RZCGIHandle h, int channel, RegionRecord& r) { return get(h, channel, &r.regions); };
}
std::function<int(RZCGIHandle, int, const RegionRecord&)> Writer(
    int (*set)(RZCGIHandle, int, SmartRegionConfig*)) {
    return [set](RZCGIHandle h, int channel, const RegionRecord& r) {
        // The exported writers take a pointer to a non-const record, while the table promises not
        // to change its argument; the copy satisfies both.
        SmartRegionConfig copy = r.regions;
        return set(h, channel, &copy);
    };
}

// The first three rows share one record type and use the Reader and Writer adapters. The plate row
// needs lambdas that convert its record on the way in or out.
const BaseCase kFamilies[] = {
    {"pedestrian", "get.smart.pedsdetection", "set.smart.pedsdetection", "pedsdetection", false,
     Reader(RZCGIConfigGetBodyDetectBase), Writer(RZCGIConfigSetBodyDetectBase)},
    {"vehicle", "get.smart.vehcdetection", "set.smart.vehcdetection", "vehcdetection", false,
     Reader(RZCGIConfigGetVechicleDetectBase), Writer(RZCGIConfigSetVehicleDetectBase)},
    {"face", "get.smart.facedetection", "set.smart.facedetection", "facedetection", false,
     Reader(RZCGIConfigGetFaceSnapBase), Writer(RZCGIConfigSetFaceSnapBase)},
    {"plate", "get.smart.lprdetection", "set.smart.lprdetection", "lprdetection", true,
     [](RZCGIHandle h, int channel, RegionRecord& r) {
         PlateDetectConfig p;
         // The caller's pattern does not reach this local record, so it gets its own; otherwise a
         // field the plate reader skipped could go unnoticed.
         std::memset(&p, 0x5a, sizeof p);
         int rc = RZCGIConfigGetLicencePlateBase(h, channel, &p);
         // Runs even when the read failed, so the caller's record is overwritten in any case. That
         // is why the untouched-record check for plates does not go through this adapter.
         r = FromPlate(p);
         return rc;
     },
     [](RZCGIHandle h, int channel, const RegionRecord& r) {
         PlateDetectConfig p = ToPlate(r);
         return RZCGIConfigSetLicencePlateBase(h, channel, &p);
     }},
};

// Two regions as a device sends them.
const char kTwoRegions[] =
    "<sublist>"
    "<sub><subid>1</subid><area><pointnum>3</pointnum><pointlist><point>10,20</point><point>300,20</point>"
    "<point>300,400</point></pointlist></area><exist>1</exist><sensitivity>50</sensitivity></sub>"
    "<sub><subid>2</subid><area><pointnum>4</pointnum><pointlist><point>0,0</point><point>-5,7</point>"
    "<point>8,9</point><point>1,1</point></pointlist></area><exist>0</exist><sensitivity>80</sensitivity></sub>"
    "</sublist>";

// Sets one region completely. The region is reset first, so corners from an earlier use do not
// remain behind the new ones.
void SetRegion(SmartRegion& region, uint32_t subid, std::initializer_list<SmartPoint> points, uint32_t exist,
               uint32_t sensitivity) {
    region = SmartRegion{};
    region.subid = subid;
    // pointnum serves as the next free index and ends as the number of corners: three points leave
    // it at 3, an empty list at 0. The list must not be longer than the points array.
    for (const SmartPoint& p : points) region.points[region.pointnum++] = p;
    region.exist = exist;
    region.sensitivity = sensitivity;
}

// The record that kTwoRegions has to produce; the two must be changed together. The second region
// has exist 0 and is still counted, so count is 2.
SmartRegionConfig TwoRegions() {
    SmartRegionConfig config{};
    config.enabled = 1;
    config.count = 2;
    SetRegion(config.regions[0], 1, {{10, 20}, {300, 20}, {300, 400}}, 1, 50);
    SetRegion(config.regions[1], 2, {{0, 0}, {-5, 7}, {8, 9}, {1, 1}}, 0, 80);
    return config;
}

// Compares two records in full. Regions beyond count and corners beyond pointnum are included, so
// a reader that leaves old data in unused places fails here.
void ExpectRegions(const SmartRegionConfig& got, const SmartRegionConfig& want) {
    EXPECT_EQ(got.enabled, want.enabled);
    EXPECT_EQ(got.count, want.count);
    for (int i = 0; i < RZCGI_SMART_REGIONS; ++i) {
        SCOPED_TRACE("region " + std::to_string(i));
        const SmartRegion& g = got.regions[i];
        const SmartRegion& w = want.regions[i];
        EXPECT_EQ(g.subid, w.subid);
        EXPECT_EQ(g.pointnum, w.pointnum);
        EXPECT_EQ(g.exist, w.exist);
        EXPECT_EQ(g.sensitivity, w.sensitivity);
        for (int k = 0; k < RZCGI_REGION_POINTS; ++k) {
            EXPECT_EQ(g.points[k].x, w.points[k].x) << "corner " << k;
            EXPECT_EQ(g.points[k].y, w.points[k].y) << "corner " << k;
        }
    }
}

TEST_F(DetectionBase, GoldenWriteWithTwoRegions) {
    device.Queue("set.smart.pedsdetection", XmlReply(0, ""));
    SmartRegionConfig config = TwoRegions();
    ASSERT_EQ(RZCGIConfigSetBodyDetectBase(handle, 0, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Of the two switches, enabled is sent as the word true but exist as a number. The number of
    // corners is not sent; the device sees it only from the point elements.
    EXPECT_EQ(Body(0),
              XmlRequest("set.smart.pedsdetection",
                         "<content><channel><id>1</id><pedsdetection><enabled>true</enabled><sublist>"
                         "<sub><subid>1</subid><area><pointlist><point>10,20</point><point>300,20</point>"
                         "<point>300,400</point></pointlist></area><exist>1</exist><sensitivity>50</sensitivity>"
                         "</sub><sub><subid>2</subid><area><pointlist><point>0,0</point><point>-5,7</point>"
                         "<point>8,9</point><point>1,1</point></pointlist></area><exist>0</exist>"
                         "<sensitivity>80</sensitivity></sub></sublist></pedsdetection></channel></content>"));
}

TEST_F(DetectionBase, EveryFamilyWritesInItsElement) {
    for (const BaseCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        device.ClearLog();
        device.Queue(family.writeCommand, XmlReply(0, ""));
        RegionRecord record;
        record.regions.enabled = 2;  // only exactly 1 switches on
        // Set for all families, but expected below only for plates: the other requests must not
        // contain the element.
        record.snapTimeThr = 9;
        record.regions.count = 1;
        // The region lies in slot 0 with subid 4, so the 4 in the request shows that the writer
        // sends the stored subid and does not number the regions itself.
        SetRegion(record.regions.regions[0], 4, {}, 1, 3);  // a region without corners
        ASSERT_EQ(family.set(handle, 2, record), 0);
        ASSERT_EQ(device.Count(), 1u);
        const std::string e = family.element;
        EXPECT_EQ(Body(0), XmlRequest(family.writeCommand,
                                      "<content><channel><id>3</id><" + e + "><enabled>false</enabled>" +
                                          (family.plate ? "<snapTimeThr>9</snapTimeThr>" : "") +
                                          "<sublist><sub><subid>4</subid><area><pointlist></pointlist></area>"
                                          "<exist>1</exist><sensitivity>3</sensitivity></sub></sublist></" +
                                          e + "></channel></content>"));

        // No region: the list element is still sent, empty.
        device.ClearLog();
        device.Queue(family.writeCommand, XmlReply(0, ""));
        // Now exactly 1, so the request must say true; together with the 2 above this pins down
        // both sides of the switch.
        record.regions.enabled = 1;
        record.regions.count = 0;
        ASSERT_EQ(family.set(handle, 0, record), 0);
        EXPECT_EQ(fake::XmlContent(Body(0)), "<content><channel><id>1</id><" + e + "><enabled>true</enabled>" +
                                                 (family.plate ? "<snapTimeThr>9</snapTimeThr>" : "") +
                                                 "<sublist></sublist></" + e + "></channel></content>");
    }
}

TEST_F(DetectionBase, EveryFamilyReadsSwitchAndRegions) {
    for (const BaseCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        device.ClearLog();
        // The threshold is in the reply for all families. Those without such a field must read
        // past it and still find the regions.
        device.Queue(family.readCommand,
                     XmlReply(0, std::string("<enabled>true</enabled><snapTimeThr>6</snapTimeThr>") + kTwoRegions));
        RegionRecord record;
        // ExpectRegions wants zeros in the eight unused regions, so the exported readers have to
        // clear the record before filling it.
        std::memset(&record.regions, 0x5a, sizeof record.regions);
        ASSERT_EQ(family.get(handle, 0, record), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest(family.readCommand, "<content><channel>1</channel></content>"));
        ExpectRegions(record.regions, TwoRegions());
        if (family.plate) {
            EXPECT_EQ(record.snapTimeThr, 6u);
        }
    }
}

// A region read and written back goes out as the device sent it.
TEST_F(DetectionBase, ReadThenWriteBack) {
    device.Queue("get.smart.lprdetection",
                 XmlReply(0, std::string("<enabled>true</enabled><snapTimeThr>6</snapTimeThr>") + kTwoRegions));
    device.Queue("set.smart.lprdetection", XmlReply(0, ""));
    PlateDetectConfig config;
    // Read and written with the same channel argument 3, which is sent as 4 both times.
    ASSERT_EQ(RZCGIConfigGetLicencePlateBase(handle, 3, &config), 0);
    ASSERT_EQ(RZCGIConfigSetLicencePlateBase(handle, 3, &config), 0);
    // The expected text is made from the device's own text, so a change to kTwoRegions carries
    // over, provided the two pointnum elements erased below still occur in it.
    std::string sent = kTwoRegions;
    for (const char* pointnum : {"<pointnum>3</pointnum>", "<pointnum>4</pointnum>"})
        sent.erase(sent.find(pointnum), std::strlen(pointnum));  // pointnum is not sent
    // The log still holds the read at index 0, so the write is Body(1).
    EXPECT_EQ(fake::XmlContent(Body(1)), "<content><channel><id>4</id><lprdetection><enabled>true</enabled>"
                                         "<snapTimeThr>6</snapTimeThr>" +
                                             sent + "</lprdetection></channel></content>");
}

TEST_F(DetectionBase, ReaderEdgeCases) {
    struct Case {
        const char* name;
        std::string content;
        // Each case brings its own checks, because some compare the whole record and others only
        // the fields the case is about.
        std::function<void(const SmartRegionConfig&)> check;
    };
    const Case cases[] = {
        {"True is not true", "<enabled>True</enabled><sublist></sublist>",
         [](const SmartRegionConfig& c) {
             // The comparison with true is exact and respects case. Any other text is not an
             // error: the switch is just off.
             EXPECT_EQ(c.enabled, 0u);
             EXPECT_EQ(c.count, 0u);
         }},
        {"1 is not true", "<enabled>1</enabled><sublist></sublist>",
         [](const SmartRegionConfig& c) { EXPECT_EQ(c.enabled, 0u); }},
        {"sub without area",
         "<enabled>true</enabled><sublist><sub><subid>5</subid><exist>1</exist>"
         "<sensitivity>70</sensitivity></sub></sublist>",
         [](const SmartRegionConfig& c) {
             // A region without an area is still counted and keeps its other fields; it simply has
             // no corners.
             SmartRegionConfig want{};
             want.enabled = 1;
             want.count = 1;
             SetRegion(want.regions[0], 5, {}, 1, 70);
             ExpectRegions(c, want);
         }},
        {"single number, and a point without text",
         "<enabled>true</enabled><sublist><sub><area><pointnum>2</pointnum><pointlist><point>15</point>"
         "<point/><point>3,4</point></pointlist></area></sub></sublist>",
         [](const SmartRegionConfig& c) {
             SmartRegionConfig want{};
             want.enabled = 1;
             want.count = 1;
             // A point with a single number gets y = 0, so 15 becomes (15, 0). The point without
             // text takes no place in the array, so (3, 4) follows at index 1 and not at index 2.
             SetRegion(want.regions[0], 0, {{15, 0}, {3, 4}}, 0, 0);
             ExpectRegions(c, want);
         }},
        {"pointnum is kept as the device says",
         "<enabled>true</enabled><sublist><sub><area><pointnum>4</pointnum><pointlist><point>1,2</point>"
         "<point>3,4</point><point>5,6</point></pointlist></area></sub></sublist>",
         [](const SmartRegionConfig& c) {
             // The reply names four corners but lists three. pointnum stays 4 and the fourth
             // corner is (0, 0), so it does not tell how many points were really sent.
             EXPECT_EQ(c.regions[0].pointnum, 4u);
             EXPECT_EQ(c.regions[0].points[2].x, 5);
             EXPECT_EQ(c.regions[0].points[2].y, 6);
             EXPECT_EQ(c.regions[0].points[3].x, 0);
             EXPECT_EQ(c.regions[0].points[3].y, 0);
         }},
        {"numbers beyond 32 bits stop at the limits; pointnum at ten",
         "<enabled>true</enabled><sublist><sub><subid>99999999999</subid><area><pointnum>99999999999</pointnum>"
         "<pointlist><point>99999999999,-99999999999</point></pointlist></area><exist>-1</exist>"
         "<sensitivity>4294967296</sensitivity></sub></sublist>",
         [](const SmartRegionConfig& c) {
             ASSERT_EQ(c.count, 1u);
             // Numbers are limited to the signed 32-bit range before they are stored in the
             // unsigned field.
             EXPECT_EQ(c.regions[0].subid, 2147483647u);
             EXPECT_EQ(c.regions[0].pointnum, 10u);
             EXPECT_EQ(c.regions[0].points[0].x, 2147483647);
             EXPECT_EQ(c.regions[0].points[0].y, -2147483647 - 1);
             // -1 lies within the signed range and is not limited; stored in the unsigned field it
             // becomes 4294967295.
             EXPECT_EQ(c.regions[0].exist, 4294967295u);
             // 4294967296 is 2 to the power of 32 and would wrap to 0; limiting it gives
             // 2147483647 instead.
             EXPECT_EQ(c.regions[0].sensitivity, 2147483647u);
         }},
        {"children of any name are regions",
         "<enabled>false</enabled><sublist><region><subid>8</subid></region><sub><subid>9</subid></sub>"
         "</sublist>",
         [](const SmartRegionConfig& c) {
             // The position below sublist decides, not the element name, so region and sub fill
             // slots 0 and 1 in the order of the reply.
             EXPECT_EQ(c.count, 2u);
             EXPECT_EQ(c.regions[0].subid, 8u);
             EXPECT_EQ(c.regions[1].subid, 9u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.pedsdetection", XmlReply(0, c.content));
        SmartRegionConfig config;
        // Renewed for each case, so nothing read in the previous one can satisfy the checks.
        std::memset(&config, 0x5a, sizeof config);
        ASSERT_EQ(RZCGIConfigGetBodyDetectBase(handle, 0, &config), 0);
        c.check(config);
    }
}

TEST_F(DetectionBase, ReaderFailures) {
    PlateDetectConfig plate;
    // No "enabled": -1 with the record cleared.
    device.Queue("get.smart.lprdetection", XmlReply(0, std::string("<snapTimeThr>6</snapTimeThr>") + kTwoRegions));
    // The zeros checked below must come from the reader. The reply does contain a threshold and
    // regions, but without the switch none of it is taken over.
    std::memset(&plate, 0x5a, sizeof plate);
    EXPECT_EQ(RZCGIConfigGetLicencePlateBase(handle, 0, &plate), -1);
    EXPECT_TRUE(AllZero(plate));

    // No "sublist": -1 with the switch and the threshold filled, no region.
    device.Queue("get.smart.lprdetection", XmlReply(0, "<enabled>true</enabled><snapTimeThr>6</snapTimeThr>"));
    std::memset(&plate, 0x5a, sizeof plate);
    EXPECT_EQ(RZCGIConfigGetLicencePlateBase(handle, 0, &plate), -1);
    // The switch and the threshold are read before the list, so they are already filled when the
    // missing list ends the read. A result of -1 thus does not always mean an empty record.
    EXPECT_EQ(plate.enabled, 1u);
    EXPECT_EQ(plate.snapTimeThr, 6u);
    EXPECT_EQ(plate.count, 0u);
    EXPECT_TRUE(AllZero(plate.regions));

    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // A device error wins over the settings in the same reply: 21 is returned and nothing is taken
    // from them. A reply without an error element and one that is not XML both give -1.
    const Case cases[] = {
        {"device error", Reply{200, {}, XmlReply(21, std::string("<enabled>true</enabled>") + kTwoRegions)}, 21},
        {"no error element", Reply{200, {}, "<envelope><body><enabled>true</enabled></body></envelope>"}, -1},
        {"not XML", Reply{200, {}, "<envelope><body"}, -1},
        {"HTTP status", Reply{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.facedetection", c.reply);
        SmartRegionConfig config;
        std::memset(&config, 0x5a, sizeof config);
        EXPECT_EQ(RZCGIConfigGetFaceSnapBase(handle, 0, &config), c.result);
        // Holds for all four cases, as the failure is noticed before the first setting is read.
        EXPECT_TRUE(AllZero(config));
    }

    device.Queue("set.smart.facedetection", XmlReply(30, ""));
    SmartRegionConfig config = TwoRegions();
    EXPECT_EQ(RZCGIConfigSetFaceSnapBase(handle, 0, &config), 30);
    device.Queue("set.smart.facedetection", Reply{200, {}, "no xml"});
    // HTTP 200 alone is not enough for a write to succeed: the reply must be readable XML,
    // otherwise the result is -1.
    EXPECT_EQ(RZCGIConfigSetFaceSnapBase(handle, 0, &config), -1);
}

// More regions or corners than the record holds: the first ten of each.
TEST_F(DetectionBase, ReplyBeyondTheRecordFillsTen) {
    std::string subs;
    for (int i = 0; i < 12; ++i) {
        std::string points;
        // Corner k of region i is written as k,i, so corner 9 of region 4 must read as x = 9 and y
        // = 4. A mix-up of regions or corners would show at once.
        for (int k = 0; k < 13; ++k) points += "<point>" + std::to_string(k) + "," + std::to_string(i) + "</point>";
        // Covers both ends of the range for pointnum: 13 in the first region must become 10, and
        // -2 in the others must become 0.
        subs += "<sub><subid>" + std::to_string(i) + "</subid><area><pointnum>" + (i == 0 ? "13" : "-2") +
                "</pointnum><pointlist>" + points + "</pointlist></area></sub>";
    }
    device.Queue("get.smart.vehcdetection", XmlReply(0, "<enabled>true</enabled><sublist>" + subs + "</sublist>"));
    auto config = std::make_unique<SmartRegionConfig>();
    ASSERT_EQ(RZCGIConfigGetVechicleDetectBase(handle, 0, config.get()), 0);
    // Twelve regions were sent; the last two are dropped without an error.
    EXPECT_EQ(config->count, 10u);
    EXPECT_EQ(config->regions[0].pointnum, 10u);
    EXPECT_EQ(config->regions[1].pointnum, 0u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(config->regions[i].subid, static_cast<uint32_t>(i));
        // Corner 9 is filled even in regions whose pointnum became 0, so the corners are stored
        // independently of that number.
        EXPECT_EQ(config->regions[i].points[9].x, 9);
        EXPECT_EQ(config->regions[i].points[9].y, i);
    }
}

// A count or pointnum above ten never reads past the arrays: ten go out.
TEST_F(DetectionBase, WriterSendsAtMostTen) {
    // make_unique zeroes the record, so apart from the two oversized numbers all fields are 0.
    auto config = std::make_unique<SmartRegionConfig>();
    config->count = 50;
    for (SmartRegion& region : config->regions) region.pointnum = 99;
    device.Queue("set.smart.vehcdetection", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetVehicleDetectBase(handle, 0, config.get()), 0);
    const std::string content = fake::XmlContent(Body(0));
    // Counts the places where a text occurs. The closing bracket in the text matters: "<sub>" does
    // not match "<sublist>" or "<subid>", nor "<point>" the "<pointlist>" around it.
    auto occurrences = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = content.find(what); at != std::string::npos; at = content.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(occurrences("<sub>"), 10u);
    // Ten regions with ten corners each, although the record claims 50 regions with 99 corners.
    EXPECT_EQ(occurrences("<point>"), 100u);

    auto plate = std::make_unique<PlateDetectConfig>();
    // One more than fits. The plate family has its own record type, so its limit is checked
    // separately from the vehicle one.
    plate->count = 11;
    device.Queue("set.smart.lprdetection", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetLicencePlateBase(handle, 0, plate.get()), 0);
    // The vehicle write is still in the log at index 0.
    const std::string plateContent = fake::XmlContent(Body(1));
    size_t subs = 0;
    for (size_t at = plateContent.find("<sub>"); at != std::string::npos; at = plateContent.find("<sub>", at + 1))
        ++subs;
    EXPECT_EQ(subs, 10u);
}

TEST_F(DetectionBase, BadArgumentsSendNothing) {
    for (const BaseCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        RegionRecord record;
        // The pattern also lands in count and leaves it far above ten. The writers below are
        // refused for their channel or handle and send none of it.
        std::memset(&record.regions, 0x5a, sizeof record.regions);
        // The plate adapter works on a local record and always copies it back, so it cannot show
        // whether the reader left its argument alone. The direct calls after the loop do that.
        if (!family.plate) {
            const SmartRegionConfig before = record.regions;
            EXPECT_EQ(family.get(handle, -1, record), -4);
            EXPECT_EQ(std::memcmp(&record.regions, &before, sizeof before), 0) << "the record was touched";
        }
        EXPECT_EQ(family.set(handle, -1, record), -4);
        EXPECT_EQ(family.get(nullptr, 0, record), -5);
        EXPECT_EQ(family.set(nullptr, 0, record), -5);
    }
    PlateDetectConfig plate;
    std::memset(&plate, 0x5a, sizeof plate);
    const PlateDetectConfig before = plate;
    EXPECT_EQ(RZCGIConfigGetLicencePlateBase(handle, -1, &plate), -4);
    EXPECT_EQ(std::memcmp(&plate, &before, sizeof plate), 0);
    // From here on the exported functions are called directly, because the table's functions take
    // references and cannot pass a null record.
    EXPECT_EQ(RZCGIConfigGetLicencePlateBase(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetLicencePlateBase(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetBodyDetectBase(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetBodyDetectBase(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetVechicleDetectBase(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetVehicleDetectBase(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetFaceSnapBase(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetFaceSnapBase(handle, 0, nullptr), -4);

    SmartRegionConfig config{};
    // The session methods behind the table take the command and the element as text. A null
    // command or a null element is refused with -4 just like a null record.
    EXPECT_EQ(Session().GetSmartRegion(0, &config, nullptr), -4);
    EXPECT_EQ(Session().SetSmartRegion(0, &config, nullptr, "pedsdetection"), -4);
    EXPECT_EQ(Session().SetSmartRegion(0, &config, "set.smart.pedsdetection", nullptr), -4);
    EXPECT_NO_REQUEST(device);
}

// The generic reader leaves clearing to its caller.
TEST_F(DetectionBase, GenericReaderDoesNotClear) {
    device.Queue("get.smart.pedsdetection", XmlReply(0, std::string("<enabled>true</enabled>") + kTwoRegions));
    SmartRegionConfig config{};
    // Marks a region beyond the two in the reply. Slot 5 is not written by the read, so the 77
    // survives unless someone clears the record.
    config.regions[5].subid = 77;
    // Because of this, a caller of the session method that reuses a record has to clear it first,
    // or old regions stay behind the new count.
    ASSERT_EQ(Session().GetSmartRegion(0, &config, "get.smart.pedsdetection"), 0);
    EXPECT_EQ(config.count, 2u);
    EXPECT_EQ(config.regions[1].sensitivity, 80u);
    EXPECT_EQ(config.regions[5].subid, 77u);
}

}  // namespace

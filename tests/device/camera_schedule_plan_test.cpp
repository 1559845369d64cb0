// Week plans of the consumer cameras in their JSON and XML forms, and the
// recording plan read and written end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_alarms.h"
#include "rzcgi/device/camera_app_push.h"
#include "rzcgi/device/camera_schedule_plan.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using RecordPlanTest = fake::DeviceSession;

// Checks how a week plan moves between its structure and two text forms: XML with named days and
// numbered times, and JSON with arrays ordered by position. Start, End and Type derive each text
// from the day and section index, so FilledPlan, XmlWeek and JsonWeek describe the same week and
// can be compared directly. The fixture tests send plans through the fake device, while the
// ScheduleDaysJson tests call the JSON reader and writer without one. The names below are in index
// order, with sunday as day 0, and both the XML builder and the checks rely on that order.
const char* const kDays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// Takes the field by reference to its array, so N is the real field size and a text that is too
// long is caught before it is copied.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    // The comparison is strict because the terminator needs a byte as well: nine characters are
    // the most for a field of ten. On failure the assertion leaves just this helper, with the
    // field unchanged, and the calling test runs on.
    ASSERT_LT(text.size(), N);
    std::memcpy(field, text.c_str(), text.size() + 1);
}

// Day d, section s: start "dd:s0", end "dd:s9", type "tds", section "sds",
// enabled (d + s) % 2, week "Wd".
std::string Start(int d, int s) { return "0" + std::to_string(d) + ":" + std::to_string(s) + "0"; }
// Differs from the start text in its last digit alone: day 2, section 4 starts at "02:40" and ends
// at "02:49". Swapping the two fields therefore shows up.
std::string End(int d, int s) { return "0" + std::to_string(d) + ":" + std::to_string(s) + "9"; }
// Day 2, section 4 gives "t24", so each section of the week has its own type text and a misplaced
// section can be recognised.
std::string Type(int d, int s) { return "t" + std::to_string(d) + std::to_string(s); }

// Builds the reference plan. Its stream and control texts contain characters that XML must escape,
// and the packet length is negative so that the sign is tested too.
std::unique_ptr<RecordPlan> FilledPlan() {
    auto plan = std::make_unique<RecordPlan>();
    // Clearing all bytes first also zeroes the space behind each text and any padding. The JSON
    // tests compare whole days with memcmp and depend on that.
    std::memset(plan.get(), 0, sizeof *plan);
    plan->channelId = 5;
    Put(plan->recordstream, "main&sub");
    plan->prerecord = 10;
    plan->redundancy = 1;
    plan->packetlength = -30;
    Put(plan->recordcontrol, "<auto>");
    for (int d = 0; d < RZCGI_PLAN_DAYS; ++d) {
        Put(plan->schedule[d].week, "W" + std::to_string(d));
        for (int s = 0; s < RZCGI_PLAN_SECTIONS; ++s) {
            ScheduleSection& sec = plan->schedule[d].sections[s];
            // Neighbouring sections and neighbouring days get opposite values, so an index that is
            // off by one changes the result.
            sec.enabled = (d + s) % 2;
            Put(sec.section, "s" + std::to_string(d) + std::to_string(s));
            Put(sec.type, Type(d, s));
            Put(sec.start, Start(d, s));
            Put(sec.end, End(d, s));
        }
    }
    return plan;
}

// The XML week of FilledPlan, as the device sends and receives it.
std::string XmlWeek() {
    std::string week;
    for (int d = 0; d < 7; ++d) {
        week += std::string("<") + kDays[d] + ">";
        for (int s = 0; s < 6; ++s) {
            // The element names count from 1 while the array counts from 0, so section 4 is found
            // under time5.
            const std::string t = "time" + std::to_string(s + 1);
            week += "<" + t + "><start>" + Start(d, s) + "</start><type>" + Type(d, s) + "</type><end>" + End(d, s) +
                    "</end></" + t + ">";
        }
        week += std::string("</") + kDays[d] + ">";
    }
    return week;
}

const std::string kGetRequest = XmlRequest("get.record.config", "<content></content>");

// Gives the read tests a plan full of nonzero bytes, so a field the getter neither stores nor
// clears cannot look like a zero result.
std::unique_ptr<RecordPlan> DirtyPlan() {
    auto plan = std::make_unique<RecordPlan>();
    std::memset(plan.get(), 0x5a, sizeof *plan);
    return plan;
}

// Looks at raw bytes, not at fields, so for a text it also covers what follows the terminator, and
// for a structure its padding.
bool IsZero(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// ---- Recording plan ---------------------------------------------------------------

TEST_F(RecordPlanTest, SetSendsEveryFieldAndTheXmlWeek) {
    auto plan = FilledPlan();
    device.Queue("set.record.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetRecordPlan(handle, plan.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The channel id goes unchanged; texts are escaped; start before type
    // before end; week, enabled and section are not sent.
    EXPECT_EQ(Body(0), XmlRequest("set.record.config",
                                  "<content><channel><id>5</id><recordconfig><recordstream>main&amp;sub</recordstream>"
                                  "<prerecord>10</prerecord><redundancy>true</redundancy>"
                                  "<packetlength>-30</packetlength><recordcontrol>&lt;auto&gt;</recordcontrol>"
                                  "<schedule>" +
                                      XmlWeek() + "</schedule></recordconfig></channel></content>"));
}

// The section texts of the XML week are escaped: the device gets the texts
// as they stand, and the request stays one document.
TEST_F(RecordPlanTest, SetEscapesTheWeekTexts) {
    auto plan = FilledPlan();
    // Day index 2 is tuesday and section index 4 is time5, the element looked up again below.
    ScheduleSection& sec = plan->schedule[2].sections[4];
    Put(sec.start, "08&00<");
    Put(sec.type, "<a&b>");
    // This text already looks escaped. It has to be escaped once more, so that decoding it once on
    // the device gives back these nine characters and not "<&".
    Put(sec.end, "&lt;&amp;");
    device.Queue("set.record.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetRecordPlan(handle, plan.get()), 0);
    std::string week = XmlWeek();
    // The element's texts contain its day and section, so the search finds this one place in the
    // week and no other time5.
    const std::string old = "<time5><start>" + Start(2, 4) + "</start><type>" + Type(2, 4) + "</type><end>" +
                            End(2, 4) + "</end></time5>";
    week.replace(week.find(old), old.size(),
                 "<time5><start>08&amp;00&lt;</start><type>&lt;a&amp;b&gt;</type><end>&amp;lt;&amp;amp;</end>"
                 "</time5>");
    EXPECT_EQ(fake::XmlContent(Body(0)),
              "<content><channel><id>5</id><recordconfig><recordstream>main&amp;sub</recordstream>"
              "<prerecord>10</prerecord><redundancy>true</redundancy><packetlength>-30</packetlength>"
              "<recordcontrol>&lt;auto&gt;</recordcontrol><schedule>" +
                  week + "</schedule></recordconfig></channel></content>");
    // The comparison above fixes the exact escaped text; parsing the body shows that it decodes to
    // the original texts and that their markup did not create elements of its own.
    pugi::xml_document doc = fake::ParseXmlBody(Body(0));
    pugi::xml_node time5 = doc.first_element_by_path("envelope/body/content/channel/recordconfig/schedule/tuesday/time5");
    EXPECT_STREQ(time5.child_value("start"), "08&00<");
    EXPECT_STREQ(time5.child_value("type"), "<a&b>");
    EXPECT_STREQ(time5.child_value("end"), "&lt;&amp;");
}

TEST_F(RecordPlanTest, SetReportsTheDeviceAndTheTransport) {
    auto plan = FilledPlan();
    // Covers the values the full plan does not: a redundancy of 0 is sent as "false", and an empty
    // stream text as an empty element.
    plan->redundancy = 0;
    plan->recordstream[0] = '\0';
    // The device's own code is passed on, a reply without an error element or without XML gives
    // -1, and an HTTP failure gives its status.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {{{200, {}, XmlReply(0, "")}, 0},
                 {{200, {}, XmlReply(12, "")}, 12},
                 {{200, {}, "<envelope><body></body></envelope>"}, -1},
                 {{200, {}, "not xml"}, -1},
                 {{500, {}, ""}, 500}};
    for (const Case& c : cases) {
        device.ClearLog();
        device.Queue("set.record.config", c.reply);
        EXPECT_EQ(RZCGIIOTConfigSetRecordPlan(handle, plan.get()), c.rc) << c.reply.body;
        // The request is checked for the failing replies too, since the plan has been sent by the
        // time the answer is read.
        const std::string content = fake::XmlContent(device.Last().body);
        EXPECT_NE(content.find("<recordstream></recordstream><prerecord>10</prerecord><redundancy>false</redundancy>"),
                  std::string::npos)
            << content;
    }
}

TEST_F(RecordPlanTest, GetFillsEveryFieldAndReadsOnlyTypeStartEnd) {
    auto plan = DirtyPlan();
    // The reply also carries week, enabled and section texts: they stay zero.
    std::string week = XmlWeek();
    const std::string extra = "<enabled>1</enabled><section>x</section>";
    // Each insertion pushes the found tag behind the 40 inserted characters. The next search
    // starts after them and after the 7 characters of the tag itself; for example, the first tag
    // at 15 moves to 55 and the search goes on from 62. Starting any earlier would find the same
    // tag again without end.
    for (size_t pos = week.find("<start>"); pos != std::string::npos;
         pos = week.find("<start>", pos + extra.size() + 7))
        week.insert(pos, extra);
    device.Queue("get.record.config",
                 XmlReply(0, "<channel><id>7</id><recordconfig><recordstream>main&amp;sub</recordstream>"
                             "<prerecord>-5</prerecord><redundancy>true</redundancy><packetlength>30</packetlength>"
                             "<recordcontrol>&lt;auto&gt;</recordcontrol><schedule>" +
                                 week + "</schedule></recordconfig></channel>"));
    ASSERT_EQ(RZCGIIOTConfigGetRecordPlan(handle, plan.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kGetRequest);
    EXPECT_EQ(plan->channelId, 7);
    EXPECT_STREQ(plan->recordstream, "main&sub");
    EXPECT_EQ(plan->prerecord, -5);
    EXPECT_EQ(plan->redundancy, 1);
    EXPECT_EQ(plan->packetlength, 30);
    EXPECT_STREQ(plan->recordcontrol, "<auto>");
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(d);
        // The reply names its days through element names, and the getter does not copy these into
        // the week text, which stays empty.
        EXPECT_TRUE(IsZero(plan->schedule[d].week, sizeof plan->schedule[d].week));
        for (int s = 0; s < 6; ++s) {
            SCOPED_TRACE(s);
            const ScheduleSection& sec = plan->schedule[d].sections[s];
            // The reply said 1 for every section, so a zero here shows that the element was passed
            // over and not merely absent.
            EXPECT_EQ(sec.enabled, 0);
            EXPECT_TRUE(IsZero(sec.section, sizeof sec.section));
            EXPECT_EQ(sec.type, Type(d, s));
            EXPECT_EQ(sec.start, Start(d, s));
            EXPECT_EQ(sec.end, End(d, s));
        }
    }
}

// Reading then writing sends back what was read (the XML form carries no
// week, enabled or section).
TEST_F(RecordPlanTest, ReadPlanWritesBackUnchanged) {
    const std::string content = "<content><channel><id>5</id><recordconfig><recordstream>main&amp;sub</recordstream>"
                                "<prerecord>10</prerecord><redundancy>true</redundancy>"
                                "<packetlength>-30</packetlength><recordcontrol>&lt;auto&gt;</recordcontrol>"
                                "<schedule>" +
                                XmlWeek() + "</schedule></recordconfig></channel></content>";
    // The queued reply gets its own content element from XmlReply, so the outer tags are cut off
    // here: 9 characters at the front and 10 at the back, 19 in all.
    device.Queue("get.record.config", XmlReply(0, content.substr(9, content.size() - 19)));
    device.Queue("set.record.config", XmlReply(0, ""));
    // The plan is deliberately usable without being cleared by the caller: the getter sets the
    // whole record, and the setter then depends on that for every field it sends.
    RecordPlan plan;
    ASSERT_EQ(RZCGIIOTConfigGetRecordPlan(handle, &plan), 0);
    ASSERT_EQ(RZCGIIOTConfigSetRecordPlan(handle, &plan), 0);
    // Index 1 is the write, as the read before it is still in the log at index 0.
    EXPECT_EQ(Body(1), XmlRequest("set.record.config", content));
}

TEST_F(RecordPlanTest, GetReplyEdgeCases) {
    // monday without time4; texts one too long for their fields.
    std::string week = XmlWeek();
    // Every day has a time4, so the search for it starts at monday; from the beginning of the text
    // it would find sunday's. The closing tag is 8 characters long and is added to the end
    // position so that it is erased as well.
    const size_t monday = week.find("<monday>");
    const size_t t4 = week.find("<time4>", monday), t4end = week.find("</time4>", monday) + 8;
    week.erase(t4, t4end - t4);
    // Start and end have ten characters and do not fit their ten-byte fields, while the nine
    // characters of type just fit. This day replaces the regular saturday and has no other times.
    const std::string longTexts = "<saturday><time6><start>0123456789</start><type>012345678</type>"
                                  "<end>abcdefghij</end></time6></saturday>";
    auto plan = DirtyPlan();
    // Empty elements for id and prerecord and the missing packetlength must all read as 0, and
    // none of them may make the call fail.
    device.Queue("get.record.config",
                 XmlReply(0, "<channel><id></id><recordconfig><recordstream>" + std::string(10, 'r') +
                                 "</recordstream><prerecord></prerecord><redundancy>1</redundancy>"
                                 "<recordcontrol>" +
                                 std::string(9, 'c') + "</recordcontrol><schedule>" +
                                 week.substr(0, week.find("<saturday>")) +
                                 longTexts + "</schedule></recordconfig></channel>"));
    ASSERT_EQ(RZCGIIOTConfigGetRecordPlan(handle, plan.get()), 0);
    EXPECT_EQ(plan->channelId, 0);
    EXPECT_STREQ(plan->recordstream, "");  // 10 characters do not fit
    EXPECT_STREQ(plan->recordcontrol, std::string(9, 'c').c_str());
    EXPECT_EQ(plan->redundancy, 0);  // only "true" is true
    EXPECT_EQ(plan->prerecord, 0);
    EXPECT_EQ(plan->packetlength, 0);
    // The gap stays a gap: monday's section 3 is zero and time5 still lands in section 4, so
    // sections are placed by element name and do not move up.
    EXPECT_TRUE(IsZero(&plan->schedule[1].sections[3], sizeof plan->schedule[1].sections[3]));
    EXPECT_EQ(plan->schedule[1].sections[4].start, Start(1, 4));
    // Each text is judged by itself: the type is stored although the start and end beside it were
    // too long.
    const ScheduleSection& last = plan->schedule[6].sections[5];
    EXPECT_STREQ(last.start, "");
    EXPECT_STREQ(last.type, "012345678");
    EXPECT_STREQ(last.end, "");
    // A day that lists time6 alone leaves its earlier sections zero.
    EXPECT_TRUE(IsZero(&plan->schedule[6].sections[0], sizeof plan->schedule[6].sections[0]));
}

TEST_F(RecordPlanTest, GetMissingBlocksLeaveTheirFieldsZero) {
    // In the second row the prerecord stands directly below the channel, where it is not looked
    // for, so it reads as 0 although the channel id next to it is taken.
    struct Case {
        const char* name;
        std::string content;
        int channelId;
        int prerecord;
    } cases[] = {
        {"no channel", "<other><id>3</id></other>", 0, 0},
        {"no recordconfig", "<channel><id>3</id><prerecord>4</prerecord></channel>", 3, 0},
        {"no schedule", "<channel><id>3</id><recordconfig><prerecord>4</prerecord></recordconfig></channel>", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = DirtyPlan();
        device.Queue("get.record.config", XmlReply(0, c.content));
        // A reply without these blocks still counts as a success as long as the device reports
        // error 0, so the caller sees zeros and no error code.
        ASSERT_EQ(RZCGIIOTConfigGetRecordPlan(handle, plan.get()), 0);
        EXPECT_EQ(plan->channelId, c.channelId);
        EXPECT_EQ(plan->prerecord, c.prerecord);
        EXPECT_TRUE(IsZero(plan->schedule, sizeof plan->schedule));
    }
}

TEST_F(RecordPlanTest, GetFailuresLeaveThePlanZero) {
    // The id 3 gives the getter something it could store; finding zero afterwards shows that no
    // content is taken from a reply that carries an error.
    const std::string good = "<channel><id>3</id></channel>";
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"device error", {200, {}, XmlReply(3, good)}, 3},
        {"no error element", {200, {}, "<envelope><body><content>" + good + "</content></body></envelope>"}, -1},
        {"not xml", {200, {}, "{\"error\": 0}"}, -1},
        {"http status", {404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = DirtyPlan();
        device.Queue("get.record.config", c.reply);
        EXPECT_EQ(RZCGIIOTConfigGetRecordPlan(handle, plan.get()), c.rc);
        // The plan began as nonzero bytes, so a failed read must clear it completely; a caller
        // cannot keep earlier values by passing them in.
        EXPECT_TRUE(IsZero(plan.get(), sizeof *plan));
    }
}

TEST_F(RecordPlanTest, NullArgumentsSendNothing) {
    RecordPlan plan;
    EXPECT_EQ(RZCGIIOTConfigGetRecordPlan(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetRecordPlan(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetRecordPlan(nullptr, &plan), -5);
    EXPECT_EQ(RZCGIIOTConfigSetRecordPlan(nullptr, &plan), -5);
    // All four calls must return before reaching the device, and with a null handle the plan's
    // unset contents play no part.
    EXPECT_NO_REQUEST(device);
}

// ---- Every week-plan writer ------------------------------------------------------

// Fills every text of the week to its field's full width, without a
// terminator: week 'w', section 'n', type 't', start 's', end 'e'.
void FillUnterminated(ScheduleDay* days) {
    // Each kind of field gets its own letter, so a writer that runs past one field picks up
    // foreign letters or extra length, and the comparison fails.
    for (int d = 0; d < RZCGI_PLAN_DAYS; ++d) {
        std::memset(days[d].week, 'w', sizeof days[d].week);
        for (ScheduleSection& sec : days[d].sections) {
            sec.enabled = 1;
            std::memset(sec.section, 'n', sizeof sec.section);
            std::memset(sec.type, 't', sizeof sec.type);
            std::memset(sec.start, 's', sizeof sec.start);
            std::memset(sec.end, 'e', sizeof sec.end);
        }
    }
}

// The three writers (recording plan in XML, cry alarm and app push in JSON)
// read an unterminated text to its field's width and no further.
TEST_F(RecordPlanTest, EveryWeekWriterReadsUnterminatedTextsToTheirWidth) {
    // The plan is filled properly first, so its stream and control texts stay terminated and the
    // week is the one part without terminators.
    auto plan = FilledPlan();
    FillUnterminated(plan->schedule);
    device.Queue("set.record.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetRecordPlan(handle, plan.get()), 0);
    pugi::xml_document doc = fake::ParseXmlBody(Body(0));
    pugi::xml_node schedule = doc.first_element_by_path("envelope/body/content/channel/recordconfig/schedule");
    for (int d = 0; d < RZCGI_PLAN_DAYS; ++d) {
        for (int s = 0; s < RZCGI_PLAN_SECTIONS; ++s) {
            SCOPED_TRACE(std::to_string(d) + "/" + std::to_string(s));
            // The lookup goes by day and time name, which also checks that each section was
            // written under the right element. A missing element would read as an empty text and
            // fail the comparisons.
            pugi::xml_node time = schedule.child(kDays[d]).child(("time" + std::to_string(s + 1)).c_str());
            EXPECT_EQ(std::string(time.child_value("start")), std::string(10, 's'));
            EXPECT_EQ(std::string(time.child_value("type")), std::string(10, 't'));
            EXPECT_EQ(std::string(time.child_value("end")), std::string(10, 'e'));
        }
    }

    auto cry = std::make_unique<CryAlarmConfig>();
    // The rest of the structure is cleared so that its other fields are plain zeros and the
    // unterminated texts are confined to the schedule.
    std::memset(cry.get(), 0, sizeof *cry);
    FillUnterminated(cry->schedule);
    device.Queue("set.alarm.detailInfo", fake::JsonReply(0));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceCryDetection(handle, cry.get()), 0);
    auto push = std::make_unique<ThirdPartyPush>();
    std::memset(push.get(), 0, sizeof *push);
    FillUnterminated(push->schedule);
    device.Queue("set.thirdpartypush.info", fake::JsonReply(0));
    ASSERT_EQ(RZCGIIOTConfigSetAppPush(handle, push.get()), 0);
    // The log was not cleared, so index 1 is the cry alarm and index 2 the push request. The two
    // place the same schedule array at different depths: below config and channel in the first,
    // directly below content in the second.
    const nlohmann::json weeks[] = {
        fake::ParseJsonBody(Body(1))["body"]["content"]["config"]["channel"]["schedule"],
        fake::ParseJsonBody(Body(2))["body"]["content"]["schedule"],
    };
    for (const nlohmann::json& week : weeks) {
        // The sizes are checked before the elements, since a loop over an empty or short array
        // would otherwise pass without testing anything.
        ASSERT_EQ(week.size(), 7u);
        for (const nlohmann::json& day : week) {
            EXPECT_EQ(day["week"], std::string(16, 'w'));
            ASSERT_EQ(day["time"].size(), 6u);
            for (const nlohmann::json& sec : day["time"]) {
                // Comparing the whole object also proves that no further key is present: the type
                // was filled with letters, but the JSON writer leaves it out.
                EXPECT_EQ(sec, (nlohmann::json{{"section", std::string(8, 'n')},
                                               {"enabled", 1},
                                               {"start", std::string(10, 's')},
                                               {"end", std::string(10, 'e')}}));
            }
        }
    }
}

// ---- The JSON form ------------------------------------------------------------------

// A JSON week of days days with sections sections each, texts as FilledPlan's.
nlohmann::json JsonWeek(int days = 7, int sections = 6) {
    // Smaller counts give a week that is cut short at the end, which the failure tests need; the
    // defaults match FilledPlan.
    nlohmann::json week = nlohmann::json::array();
    for (int d = 0; d < days; ++d) {
        nlohmann::json time = nlohmann::json::array();
        for (int s = 0; s < sections; ++s)
            time.push_back({{"section", "s" + std::to_string(d) + std::to_string(s)},
                            {"enabled", (d + s) % 2},
                            {"type", Type(d, s)},
                            {"start", Start(d, s)},
                            {"end", End(d, s)}});
        week.push_back({{"week", "W" + std::to_string(d)}, {"time", time}});
    }
    return week;
}

// Turns the test's JSON into text and parses it again with the node class the reader takes. The
// argument is the object that holds "schedule", not the array itself, so the reader's own lookup
// is tested as well.
int ReadJson(const nlohmann::json& parent, ScheduleDay* days) {
    IRZJsonNode node;
    EXPECT_EQ(node.Parse(parent.dump().c_str()), 0);
    return IRZCGIConfig::ReadScheduleDaysJson(node, days);
}

TEST(ScheduleDaysJson, ReadsEveryDayAndSection) {
    ScheduleDay days[7];
    std::memset(days, 0, sizeof days);
    nlohmann::json week = JsonWeek();
    week.push_back(week[0]);                      // an eighth day is ignored
    week[2]["time"].push_back(week[0]["time"][0]);  // a seventh section too
    ASSERT_EQ(ReadJson({{"schedule", week}}, days), 0);
    auto plan = FilledPlan();
    // Comparing raw bytes works because both weeks were zeroed before they were filled. It also
    // covers the type texts, which the reader accepts although the writer never produces them.
    EXPECT_EQ(std::memcmp(days, plan->schedule, sizeof days), 0);
}

TEST(ScheduleDaysJson, TextsMustBeShorterThanTheirFields) {
    nlohmann::json week = JsonWeek();
    // The week field has 16 bytes, so 16 characters are one too many and the 15 of the next day
    // are the longest that fit.
    week[0]["week"] = std::string(16, 'w');
    week[1]["week"] = std::string(15, 'w');
    week[0]["time"][0] = {{"section", "1234567"}, {"type", "123456789"}, {"start", "0123456789"}, {"end", ""}};
    // One character more than fits for section and type: 8 for a field of 8, and 10 for a field of
    // 10. The start is a JSON number and is stored as the text "800", while the text "1" is not
    // converted for enabled.
    week[0]["time"][1] = {{"section", "12345678"}, {"type", "1234567890"}, {"start", 800}, {"enabled", "1"}};
    ScheduleDay days[7];
    std::memset(days, 0, sizeof days);
    // A text that is too long is no failure. Its field keeps the zero it had and reading continues
    // with the next one.
    ASSERT_EQ(ReadJson({{"schedule", week}}, days), 0);
    EXPECT_STREQ(days[0].week, "");
    EXPECT_EQ(days[1].week, std::string(15, 'w'));
    EXPECT_STREQ(days[0].sections[0].section, "1234567");
    EXPECT_STREQ(days[0].sections[0].type, "123456789");
    EXPECT_STREQ(days[0].sections[0].start, "");
    EXPECT_STREQ(days[0].sections[0].end, "");
    // The whole section object was replaced above, so enabled is missing here; a missing value
    // leaves 0 and does not fail the read either.
    EXPECT_EQ(days[0].sections[0].enabled, 0);
    EXPECT_STREQ(days[0].sections[1].section, "");
    EXPECT_STREQ(days[0].sections[1].type, "");
    EXPECT_STREQ(days[0].sections[1].start, "800");
    EXPECT_EQ(days[0].sections[1].enabled, 0);  // a text is no number here
}

// A missing schedule, day or section gives -1; what was read before stays.
TEST(ScheduleDaysJson, MissingPartsFail) {
    // Removing the time array of day 3 leaves days 0 to 2 complete, and removing the last section
    // of day 4 leaves days 0 to 3. These are the counts 3 and 4 in the table.
    nlohmann::json noTime = JsonWeek();
    noTime[3].erase("time");
    nlohmann::json fiveSections = JsonWeek();
    fiveSections[4]["time"].erase(5);
    // Too few days or sections fail, whereas extra ones are ignored: the reader needs seven days
    // of six sections and looks no further.
    struct Case {
        const char* name;
        nlohmann::json parent;
        int daysRead;  // days fully read before the failure
    } cases[] = {
        {"no schedule", {{"other", JsonWeek()}}, 0},
        {"schedule no array", {{"schedule", {{"week", "x"}}}}, 0},
        {"six days", {{"schedule", JsonWeek(6)}}, 6},
        {"day without time", {{"schedule", noTime}}, 3},
        {"five sections", {{"schedule", fiveSections}}, 4},
    };
    auto plan = FilledPlan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScheduleDay days[7];
        std::memset(days, 0, sizeof days);
        EXPECT_EQ(ReadJson(c.parent, days), -1);
        // Just the days before the failing one are compared. How much of the failing day was
        // stored is left open.
        for (int d = 0; d < c.daysRead; ++d)
            EXPECT_EQ(std::memcmp(&days[d], &plan->schedule[d], sizeof days[d]), 0) << d;
    }
}

TEST(ScheduleDaysJson, WritesSevenDaysWithoutTrailingCommasOrType) {
    auto plan = FilledPlan();
    // A quote and a backslash would end or change a JSON string if written as they stand, and the
    // newline put into the last end text below is not allowed in one at all, so all three must
    // appear escaped.
    Put(plan->schedule[0].week, "a\"b\\");
    Put(plan->schedule[6].sections[5].end, "\n");
    CRZString out;
    IRZCGIConfig::AppendScheduleDaysJson(plan->schedule, out);
    // The text starts with the key and leaves the array open. The caller supplies the surrounding
    // braces and the closing bracket, as the parse further down does.
    std::string want = "\"schedule\": [ ";
    for (int d = 0; d < 7; ++d) {
        // The expected text is fixed down to its spaces. Commas follow sections 0 to 4 and days 0
        // to 5, so neither the last section nor the last day has one behind it.
        want += "{ \"week\": \"" + (d == 0 ? std::string("a\\\"b\\\\") : "W" + std::to_string(d)) + "\", \"time\": [ ";
        for (int s = 0; s < 6; ++s) {
            want += "{ \"section\": \"s" + std::to_string(d) + std::to_string(s) + "\", \"enabled\": " +
                    std::to_string((d + s) % 2) + ", \"start\": \"" + Start(d, s) + "\", \"end\": \"" +
                    (d == 6 && s == 5 ? std::string("\\n") : End(d, s)) + (s < 5 ? "\" }, " : "\" } ");
        }
        want += d < 6 ? " ] }, " : " ] } ";
    }
    EXPECT_EQ(out.str(), want);
    // Every section of the plan has a type such as "t32", so the missing word shows that the
    // writer drops the field rather than having nothing to write.
    EXPECT_EQ(out.str().find("type"), std::string::npos);
    // Closed by the caller, the text is the JSON of the read form.
    nlohmann::json parsed = nlohmann::json::parse("{" + out.str() + "]}");
    ScheduleDay days[7];
    std::memset(days, 0, sizeof days);
    // Reading succeeds although no section has a type, so what the writer produces is accepted by
    // the reader with just that text lost.
    ASSERT_EQ(ReadJson(parsed, days), 0);
    EXPECT_STREQ(days[0].week, "a\"b\\");
    EXPECT_STREQ(days[6].sections[5].end, "\n");
    EXPECT_STREQ(days[3].sections[2].type, "");
}

}  // namespace

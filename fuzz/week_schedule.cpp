// The week-schedule reader on arbitrary replies, and the writer on what it
// read: a schedule read from a device is written back and reads back the
// same.
//
// Input: the reply of the ".schedule" read (a piece may start with an
// "HTTP <status>" head, see fuzz_support.h), optionally the reply of the
// write after a separator line.

#include <cstring>
#include <string>
#include <vector>

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace {

const char kRead[] = "get.smart.facedetection.schedule";
const char kWrite[] = "set.smart.facedetection.schedule";

bool SameTime(const CGITime& a, const CGITime& b) {
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzing::Pieces(data, size);
    IRZCGIConfig& session = fuzzing::Session();
    fuzzing::ClearScript();
    fuzzing::Script(kRead, fuzzing::ReplyFromPiece(pieces[0]));
    if (pieces.size() > 1) fuzzing::Script(kWrite, fuzzing::ReplyFromPiece(pieces[1]));

    WeeklySchedule week;
    std::memset(&week, 0, sizeof week);
    uint32_t count = 0;
    const int rc = session.GetWeeklySchedule(kRead, 0, &week, &count);
    FUZZ_CHECK(count <= RZCGI_SCHEDULE_PERIODS);
    if (rc != 0) return 0;
    for (const auto& day : week.days)
        for (const ScheduleSlot& slot : day) FUZZ_CHECK(slot.enabled <= 1);
    IRZCGIConfig::CheckWeeklySchedule(&week);

    // The reader's helper with every day and period, in range or not.
    {
        XmlTree tree(CRZXmlNode::ParseXml(pieces[0].data(), pieces[0].size()));
        CRZXmlNode* schedule = tree ? tree->FindNode("schedule") : nullptr;
        if (schedule) {
            for (int day = -1; day <= RZCGI_SCHEDULE_DAYS; ++day) {
                for (int period = -1; period <= RZCGI_SCHEDULE_PERIODS; ++period) {
                    ScheduleSlot slot{};
                    uint32_t n = 77;
                    const int result = IRZCGIConfig::ParseScheduleSlot(day, period, &slot, schedule, &n);
                    const bool inRange = day >= 0 && day < RZCGI_SCHEDULE_DAYS && period >= 0 &&
                                         period < RZCGI_SCHEDULE_PERIODS;
                    FUZZ_CHECK(inRange ? result != RZCGI_ERR_ARGUMENT : result == RZCGI_ERR_ARGUMENT);
                }
            }
        }
    }

    // Written back, the request holds the periods the writer sends.
    session.SetWeeklySchedule(kWrite, &week, count, "<content><channel>1</channel>", "</content>");
    const std::vector<fuzzing::SentRequest>& sent = fuzzing::Sent();
    FUZZ_CHECK(!sent.empty() && sent.back().command == kWrite);
    const std::string& body = sent.back().body;
    XmlTree request(CRZXmlNode::ParseXml(body.data(), body.size()));
    FUZZ_CHECK(request != nullptr);
    CRZXmlNode* schedule = request->FindNode("schedule");
    FUZZ_CHECK(schedule != nullptr);
    const uint32_t periods = count >= 1 ? count : RZCGI_SCHEDULE_PERIODS;
    uint32_t readBack = 0;
    for (int day = 0; day < RZCGI_SCHEDULE_DAYS; ++day) {
        for (uint32_t period = 0; period < periods; ++period) {
            ScheduleSlot slot{};
            FUZZ_CHECK(IRZCGIConfig::ParseScheduleSlot(day, static_cast<int>(period), &slot, schedule, &readBack) == 0);
            const ScheduleSlot& original = week.days[day][period];
            FUZZ_CHECK(slot.enabled == original.enabled);
            FUZZ_CHECK(SameTime(slot.start, original.start) && SameTime(slot.end, original.end));
        }
    }
    return 0;
}

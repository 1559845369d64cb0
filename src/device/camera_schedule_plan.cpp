// Week plans of the consumer cameras in their two forms (a JSON "schedule"
// array of days with a "time" array of sections; XML day elements with
// "time1" ... "time6"), and the recording plan ("get.record.config",
// "set.record.config") that carries the XML form.

#include <cstdint>
#include <cstring>

#include "rzcgi/device/camera_schedule_plan.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The position in this table is the index into a plan's days, so days[0] is sunday in the XML
// form. Reordering the names would move the days.
constexpr const char* kDayNames[RZCGI_PLAN_DAYS] = {"sunday",   "monday", "tuesday", "wednesday",
                                                    "thursday", "friday", "saturday"};
// Likewise, section s of a day is the element at index s: sections[0] is "time1" and sections[5]
// is "time6".
constexpr const char* kTimeNames[RZCGI_PLAN_SECTIONS] = {"time1", "time2", "time3", "time4", "time5", "time6"};

// A JSON text member into field, only when it is not empty and shorter than the field.
template <size_t N>
void PlanJsonText(IRZJsonNode& node, const char* key, char (&field)[N]) {
    CRZString text;
    if (node.Exchange(key, text, false) && !text.IsEmpty()) CopyIfShorter(field, text.c_str());
}

// An XML element's text into field, only when it is shorter than the field.
template <size_t N>
void PlanXmlText(CRZXmlNode* node, const char* name, char (&field)[N]) {
    if (const char* text = IRZCGIConfig::GetChildValue(node, name)) CopyIfShorter(field, text);
}

// A number element with a non-empty text (atoi's reading).
void PlanXmlInt(CRZXmlNode* node, const char* name, int32_t& value) {
    const char* text = IRZCGIConfig::GetChildValue(node, name);
    // An empty text is treated like a missing element, so value keeps what it had instead of being
    // set from nothing.
    if (text && *text) value = TextToInt(text);
}

}  // namespace

// The strict reader: every day and every section must be present, seven times six or 42 sections
// in all. The first gap ends it with RZCGI_ERR_FAILED and what came before stays filled. It clears
// nothing itself; its callers zero their record first.
int IRZCGIConfig::ReadScheduleDaysJson(IRZJsonNode& parent, ScheduleDay* days) {
    if (!days) return RZCGI_ERR_ARGUMENT;
    IRZJsonNode schedule = parent.GetChild("schedule");
    // This also catches a reply without any "schedule" member, as long as a missing node is not an
    // array.
    if (!schedule.IsArray()) return RZCGI_ERR_FAILED;
    for (int d = 0; d < RZCGI_PLAN_DAYS; ++d) {
        IRZJsonNode day = schedule.GetChild(d);
        if (!day.IsValid()) return RZCGI_ERR_FAILED;
        ScheduleDay& out = days[d];
        // Days are matched by position alone. The "week" text is stored but not compared with a
        // day name.
        PlanJsonText(day, "week", out.week);
        IRZJsonNode time = day.GetChild("time");
        if (!time.IsArray()) return RZCGI_ERR_FAILED;
        for (int s = 0; s < RZCGI_PLAN_SECTIONS; ++s) {
            IRZJsonNode section = time.GetChild(s);
            if (!section.IsValid()) return RZCGI_ERR_FAILED;
            ScheduleSection& sec = out.sections[s];
            int enabled = 0;
            // The texts and the number of a section are optional; only the section object itself
            // is required.
            if (section.Exchange("enabled", enabled, false)) sec.enabled = enabled;
            PlanJsonText(section, "section", sec.section);
            PlanJsonText(section, "type", sec.type);
            PlanJsonText(section, "start", sec.start);
            PlanJsonText(section, "end", sec.end);
        }
    }
    return 0;
}

// Writes the whole plan but leaves the "schedule" array open, so the caller must append a closing
// bracket before its next member or brace. SetDeviceCryDetection and SetAppPush both do so.
void IRZCGIConfig::AppendScheduleDaysJson(const ScheduleDay* days, CRZString& out) {
    out.AppendText("\"schedule\": [ ");
    for (int d = 0; d < RZCGI_PLAN_DAYS; ++d) {
        const ScheduleDay& day = days[d];
        out.AppendText("{ \"week\": \"");
        out.AppendText(JsonField(day.week));
        out.AppendText("\", \"time\": [ ");
        for (int s = 0; s < RZCGI_PLAN_SECTIONS; ++s) {
            const ScheduleSection& sec = day.sections[s];
            out.AppendText("{ \"section\": \"");
            out.AppendText(JsonField(sec.section));
            out.Append("\", \"enabled\": %d, \"start\": \"", sec.enabled);
            out.AppendText(JsonField(sec.start));
            out.AppendText("\", \"end\": \"");
            out.AppendText(JsonField(sec.end));
            // JSON allows no comma after the last element, so sections 0 to 4 end with one and
            // section 5 does not.
            out.AppendText(s + 1 < RZCGI_PLAN_SECTIONS ? "\" }, " : "\" } ");
        }
        // Closes the day's "time" array and the day object, with a comma after days 0 to 5 only.
        out.AppendText(d + 1 < RZCGI_PLAN_DAYS ? " ] }, " : " ] } ");
    }
}

// The lenient counterpart of the JSON reader: a missing day or time is skipped and its section
// keeps its old values. A null schedule is accepted because GetRecordPlan passes the result of
// FindNode on unchecked.
void IRZCGIConfig::ReadScheduleDaysXml(CRZXmlNode* schedule, ScheduleDay* days) {
    if (!schedule || !days) return;
    for (int d = 0; d < RZCGI_PLAN_DAYS; ++d) {
        CRZXmlNode* day = schedule->FindNode(kDayNames[d]);
        if (!day) continue;
        for (int s = 0; s < RZCGI_PLAN_SECTIONS; ++s) {
            CRZXmlNode* time = day->FindNode(kTimeNames[s]);
            if (!time) continue;
            ScheduleSection& sec = days[d].sections[s];
            // The XML form carries type, start and end. The week, section and enabled fields are
            // not touched here and stay as the caller cleared them.
            PlanXmlText(time, "type", sec.type);
            PlanXmlText(time, "start", sec.start);
            PlanXmlText(time, "end", sec.end);
        }
    }
}

// Writes only the day elements; the caller supplies the surrounding schedule element. Every day
// and time is written even when its texts are empty, so the request always holds the full plan.
void IRZCGIConfig::AppendScheduleDaysXml(const ScheduleDay* days, CRZString& out) {
    for (int d = 0; d < RZCGI_PLAN_DAYS; ++d) {
        out.Append("<%s>", kDayNames[d]);
        for (int s = 0; s < RZCGI_PLAN_SECTIONS; ++s) {
            const ScheduleSection& sec = days[d].sections[s];
            out.Append("<%s><start>", kTimeNames[s]);
            out.AppendText(XmlField(sec.start));
            out.AppendText("</start><type>");
            out.AppendText(XmlField(sec.type));
            out.AppendText("</type><end>");
            out.AppendText(XmlField(sec.end));
            // The closing tag uses the same table entry as the opening one, so the two cannot
            // differ.
            out.Append("</end></%s>", kTimeNames[s]);
        }
        out.Append("</%s>", kDayNames[d]);
    }
}

int IRZCGIConfig::GetRecordPlan(RecordPlan* plan) {
    if (!plan) return RZCGI_ERR_ARGUMENT;
    std::memset(plan, 0, sizeof *plan);
    XmlTree tree;
    int rc = QueryXml("get.record.config", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* channel = tree->FindNode("channel");
    // A reply without a channel is a success with an empty plan, not an error. The same holds
    // below for a channel without a "recordconfig", which returns with just the id filled.
    if (!channel) return 0;
    PlanXmlInt(channel, "id", plan->channelId);
    CRZXmlNode* config = channel->FindNode("recordconfig");
    if (!config) return 0;
    PlanXmlText(config, "recordstream", plan->recordstream);
    PlanXmlInt(config, "prerecord", plan->prerecord);
    const char* redundancy = GetChildValue(config, "redundancy");
    // The text becomes exactly 1 or 0, and a missing or empty element leaves the cleared 0.
    if (redundancy && *redundancy) plan->redundancy = TextToBool(redundancy) ? 1 : 0;
    PlanXmlInt(config, "packetlength", plan->packetlength);
    PlanXmlText(config, "recordcontrol", plan->recordcontrol);
    ReadScheduleDaysXml(config->FindNode("schedule"), plan->schedule);
    return 0;
}

// Sends the plan as one nested record, with the same elements that GetRecordPlan reads.
int IRZCGIConfig::SetRecordPlan(const RecordPlan* plan) {
    if (!plan) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><channel><id>%d</id><recordconfig><recordstream>", plan->channelId);
    content.AppendText(XmlField(plan->recordstream));
    // The first tag closes the recordstream element opened above, and the last one opens
    // recordcontrol for the text that follows. The order of the arguments must match the three
    // placeholders.
    content.Append("</recordstream><prerecord>%d</prerecord><redundancy>%s</redundancy>"
                   "<packetlength>%d</packetlength><recordcontrol>",
                   plan->prerecord, plan->redundancy != 0 ? "true" : "false", plan->packetlength);
    content.AppendText(XmlField(plan->recordcontrol));
    content.AppendText("</recordcontrol><schedule>");
    AppendScheduleDaysXml(plan->schedule, content);
    content.AppendText("</schedule></recordconfig></channel></content>");
    return CommandXml("set.record.config", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIIOTConfigGetRecordPlan, (RZCGIHandle handle, RecordPlan* plan), GetRecordPlan, (plan))
RZCGI_FORWARD(RZCGIIOTConfigSetRecordPlan, (RZCGIHandle handle, RecordPlan* plan), SetRecordPlan, (plan))

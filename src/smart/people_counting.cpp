// People counting of a channel ("smart.linecrossingcount"): the people who
// cross one counting line, with alarm rules of three levels, the week
// schedule, the linkage of each level, the on-screen counter, the single
// linkage of "smart.peoplecounting", and the query of the counted flow.
//
// The schedule, the three-level linkage and the single linkage are shared
// with crowd gathering: they differ only in the family's tag and block name.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "rzcgi/smart/people_counting.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Turns people-counting settings into XML commands for the device and parses the replies back into
// plain records. A getter checks its arguments, clears the caller's record, sends the query and
// then fills in what the reply holds, so a failed query leaves zeros rather than old values. A
// setter checks its arguments before it builds any text, then sends the whole setting in one
// command. The schedule and linkage work is done by methods that take the family's name as a
// parameter; the people-counting versions only pass in one of the two names below. Setters write
// the 0-based channel as channel + 1, while the flow query sends its channel number as given.
constexpr const char* kCountingTag = "linecrossingcount";
// Used for the single linkage only, where it names both the command and the element looked up in
// the reply.
constexpr const char* kCountingBlock = "peoplecounting";

// Element of each alarm level inside a linkage, by level number.
constexpr const char* kLevelNames[RZCGI_ALARM_LEVELS] = {"minorAlarm", "majorAlarm", "criticalAlarm"};

// The elements of each level's alarm rule.
struct RuleNames {
    // The outer element of one level; the other two names are looked up inside it and written
    // inside it.
    const char* rule;
    const char* value;
    const char* enable;
};
// Indexed by level, so the order has to match kLevelNames and the fixed indexes 0 (minor), 1
// (major) and 2 (critical) that the people-counting config methods use.
constexpr RuleNames kRules[RZCGI_ALARM_LEVELS] = {
    {"minoralarmrule", "minoralarm", "minoralarmenable"},
    {"majoralarmrule", "majoralarm", "majoralarmenable"},
    {"criticalalarmrule", "criticalalarm", "criticalalarmenable"},
};

// Seconds of a day; the on-screen counter's zero time goes up to it.
constexpr uint32_t kSecondsPerDay = 86400;

// Joins the parts with dots: "get", "linecrossingcount" and "schedule" give
// "get.smart.linecrossingcount.schedule", and without a part the name ends after the tag. Callers
// pass c_str() of the returned temporary straight into a call, which is valid because the
// temporary lives until that full expression ends; the pointer must not be stored.
CRZString Command(const char* verb, const char* tag, const char* part = nullptr) {
    CRZString command;
    command.Append("%s.smart.%s", verb, tag);
    if (part) command.Append(".%s", part);
    return command;
}

// "<content><channel><id>channel + 1</id><a><b>..." and "...</b></a></channel></content>".
void Wrapper(int32_t channel, std::initializer_list<const char*> elements, CRZString& prefix, CRZString& suffix) {
    // Widened to 64 bits before the addition, so channel 2147483647 becomes 2147483648 instead of
    // overflowing int. The cast and the %lld have to stay together.
    prefix.Append("<content><channel><id>%lld</id>", static_cast<long long>(channel) + 1);
    for (const char* element : elements) prefix.Append("<%s>", element);
    // Walks the list backwards so that the element opened last is closed first: for the tag
    // followed by "majorAlarm", the suffix closes "majorAlarm" and then the tag.
    for (auto it = std::rbegin(elements); it != std::rend(elements); ++it) suffix.Append("</%s>", *it);
    suffix.AppendText("</channel></content>");
}

}  // namespace

// ---- Shared by the three-level families ------------------------------------------

void IRZCGIConfig::ReadLevelRules(CRZXmlNode* block, LevelRules* rules) {
    // Whatever the block lacks keeps its old value in rules, so the caller has to initialise the
    // record first; GetPeopleCountingConfig passes a zeroed one.
    if (!block || !rules) return;
    for (int level = 0; level < RZCGI_ALARM_LEVELS; ++level) {
        CRZXmlNode* rule = block->FindNode(kRules[level].rule);
        if (!rule) continue;
        if (const char* value = GetChildValue(rule, kRules[level].value)) rules->value[level] = TextToInt(value);
        // The node itself is tested here, not its text: an enable element that is present sets the
        // flag even when it is empty, while the threshold above changes only when there is text to
        // read.
        if (CRZXmlNode* enable = rule->FindNode(kRules[level].enable))
            rules->enable[level] = TextToBool(enable->GetValue()) ? 1 : 0;
    }
}

// Changes only the coordinates that were really read: a text with one number sets x and leaves y
// as it was. The local array is not initialised, so the count from ScanInts has to be tested
// before either element is used.
void IRZCGIConfig::ScanPoint(const char* text, int32_t* x, int32_t* y) {
    if (!x || !y) return;
    int32_t values[2];
    const int n = ScanInts(text, ',', values, 2);
    if (n > 0) *x = values[0];
    if (n > 1) *y = values[1];
}

// Writes all three levels in order, disabled ones included. Each rule element is opened by the
// first Append and closed at the end of the second, so the two calls belong together.
void IRZCGIConfig::AppendLevelRules(const LevelRules& rules, CRZString* out) {
    if (!out) return;
    for (int level = 0; level < RZCGI_ALARM_LEVELS; ++level) {
        const RuleNames& names = kRules[level];
        out->Append("<%s><%s>%d</%s>", names.rule, names.value, rules.value[level], names.value);
        out->Append("<%s>%s</%s></%s>", names.enable, BoolToText(rules.enable[level]), names.enable, names.rule);
    }
}

// The tag picks the family through the command name; week and count are both filled by the shared
// weekly reader, and its code is returned unchanged.
int IRZCGIConfig::GetLevelSchedule(const char* tag, int32_t channel, ScheduleConfig* schedule) {
    if (!tag || channel < 0 || !schedule) return RZCGI_ERR_ARGUMENT;
    std::memset(schedule, 0, sizeof *schedule);
    return GetWeeklySchedule(Command("get", tag, "schedule").c_str(), channel, &schedule->week, &schedule->count);
}

int IRZCGIConfig::SetLevelSchedule(const char* tag, int32_t channel, const ScheduleConfig* schedule) {
    if (!tag || channel < 0 || !schedule) return RZCGI_ERR_ARGUMENT;
    // The week is checked before any text is built, so a rejected one returns its code and no
    // command goes out.
    int rc = CheckWeeklySchedule(&schedule->week);
    if (rc != 0) return rc;
    CRZString prefix, suffix;
    // The prefix ends with the family's element still open and the suffix begins by closing it,
    // which puts the schedule inside that element.
    Wrapper(channel, {tag}, prefix, suffix);
    return SetWeeklySchedule(Command("set", tag, "schedule").c_str(), &schedule->week, schedule->count,
                             prefix.c_str(), suffix.c_str());
}

int IRZCGIConfig::GetLevelLinks(const char* tag, int32_t channel, LevelEventHandlers* links) {
    if (!tag || channel < 0 || !links) return RZCGI_ERR_ARGUMENT;
    std::memset(links, 0, sizeof *links);
    XmlTree tree;
    int rc = QueryXml(Command("get", tag, "eventhandler").c_str(), ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    for (int level = 0; level < RZCGI_ALARM_LEVELS; ++level) {
        // A level without its element or without an "eventhandler" in it stays zeroed, and the
        // call still returns 0. The caller cannot tell a missing linkage from one that is all
        // zero.
        CRZXmlNode* node = tree->FindNode(kLevelNames[level]);
        CRZXmlNode* handler = node ? node->FindNode("eventhandler") : nullptr;
        if (handler) ParseEventHandler(handler, &links->levels[level]);
    }
    return 0;
}

// Writes one level per call, whereas GetLevelLinks reads all three at once. The range check on
// level also guards the index into kLevelNames: level 2 nests "criticalAlarm" inside the tag, and
// level 3 is refused.
int IRZCGIConfig::SetLevelLink(const char* tag, int32_t channel, int32_t level, const EventHandlerConfig* config) {
    if (!tag || channel < 0 || !config || level < 0 || level >= RZCGI_ALARM_LEVELS) return RZCGI_ERR_ARGUMENT;
    CRZString prefix, suffix;
    Wrapper(channel, {tag, kLevelNames[level]}, prefix, suffix);
    return SetEventHandler(Command("set", tag, "eventhandler").c_str(), config, prefix.c_str(), suffix.c_str());
}

// The block name serves twice, as part of the command and as the element to find in the reply, so
// it only suits families where the two are the same. A reply without a linkage returns 0 with a
// zeroed config.
int IRZCGIConfig::GetBlockEventHandler(const char* block, int32_t channel, EventHandlerConfig* config) {
    if (!block || channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml(Command("get", block, "eventhandler").c_str(), ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* node = tree->FindNode(block);
    CRZXmlNode* handler = node ? node->FindNode("eventhandler") : nullptr;
    if (handler) ParseEventHandler(handler, config);
    return 0;
}

// Same path as SetLevelLink but with a single enclosing element, as there is no level here.
int IRZCGIConfig::SetBlockEventHandler(const char* block, int32_t channel, const EventHandlerConfig* config) {
    if (!block || channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    CRZString prefix, suffix;
    Wrapper(channel, {block}, prefix, suffix);
    return SetEventHandler(Command("set", block, "eventhandler").c_str(), config, prefix.c_str(), suffix.c_str());
}

// ---- People counting ------------------------------------------------------------

int IRZCGIConfig::GetPeopleCountingConfig(int32_t channel, LineCrossingCountConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml(Command("get", kCountingTag).c_str(), ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* block = tree->FindNode(kCountingTag);
    // By now the record is already cleared, so this failure hands back zeros.
    if (!block) return RZCGI_ERR_FAILED;
    LineCrossingCountConfig& c = *config;

    c.enabled = TextToBool(GetChildValue(block, "enabled")) ? 1 : 0;
    // The shared reader works on arrays while this record has separately named fields, hence the
    // local copy. It starts at zero, so a rule missing from the reply reads as disabled with
    // threshold 0.
    LevelRules rules{};
    ReadLevelRules(block, &rules);
    c.minorEnable = rules.enable[0];
    c.minorAlarm = rules.value[0];
    c.majorEnable = rules.enable[1];
    c.majorAlarm = rules.value[1];
    c.criticalEnable = rules.enable[2];
    c.criticalAlarm = rules.value[2];
    if (const char* value = GetChildValue(block, "uploadinterval")) c.uploadinterval = TextToInt(value);
    if (const char* value = GetChildValue(block, "countingtype")) c.countingtype = TextToInt(value);

    // A reply without a counting line is still a success: the settings above are kept, and the
    // line's points, exist flag and direction stay 0.
    CRZXmlNode* sub = block->FindNode("sub");
    if (!sub) return 0;
    if (const char* value = GetChildValue(sub, "head")) ScanPoint(value, &c.head.x, &c.head.y);
    if (const char* value = GetChildValue(sub, "tail")) ScanPoint(value, &c.tail.x, &c.tail.y);
    c.exist = TextToInt(GetChildValue(sub, "exist")) != 0 ? 1 : 0;  // a non-zero number
    // Any other text matches neither name and leaves the 0 set by the memset.
    if (const char* value = GetChildValue(sub, "direction")) {
        if (std::strcmp(value, "a2b") == 0) c.direction = RZCGI_COUNT_A2B;
        if (std::strcmp(value, "b2a") == 0) c.direction = RZCGI_COUNT_B2A;
    }
    return 0;
}

int IRZCGIConfig::SetPeopleCountingConfig(int32_t channel, const LineCrossingCountConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    const LineCrossingCountConfig& c = *config;
    // Checked only on writing. The getter stores whatever countingtype the device reports, so a
    // record read with, say, 5 there is refused when it is passed back.
    if (c.countingtype >= 3 || c.direction >= 3) return RZCGI_ERR_ARGUMENT;

    CRZString content;
    content.Append("<content><channel><id>%lld</id><linecrossingcount>", static_cast<long long>(channel) + 1);
    content.Append("<enabled>%s</enabled>", BoolToText(c.enabled));
    // The braces fill LevelRules by position, the three flags first and the three thresholds
    // second, each in level order. Reordering the members of that struct would silently change
    // what is sent.
    AppendLevelRules({{c.minorEnable, c.majorEnable, c.criticalEnable}, {c.minorAlarm, c.majorAlarm, c.criticalAlarm}},
                     &content);
    content.Append("<uploadinterval>%d</uploadinterval>", c.uploadinterval);
    content.Append("<countingtype>%d</countingtype>", c.countingtype);
    // Exactly one line is sent, under the fixed id 1; the getter likewise reads a single "sub".
    content.AppendText("<sublist><sub><subid>1</subid>");
    content.Append("<head>%d,%d</head>", c.head.x, c.head.y);
    content.Append("<tail>%d,%d</tail>", c.tail.x, c.tail.y);
    content.Append("<exist>%d</exist>", c.exist ? 1 : 0);
    content.Append("<direction>%s</direction></sub></sublist>", c.direction == RZCGI_COUNT_A2B ? "a2b" : "b2a");
    content.AppendText("</linecrossingcount></channel></content>");
    return CommandXml(Command("set", kCountingTag).c_str(), content);
}

// The argument checks for this and the following forwarding methods are made in the shared methods
// they call.
int IRZCGIConfig::GetPeopleCountingSchedule(int32_t channel, ScheduleConfig* schedule) {
    return GetLevelSchedule(kCountingTag, channel, schedule);
}
int IRZCGIConfig::SetPeopleCountingSchedule(int32_t channel, const ScheduleConfig* schedule) {
    return SetLevelSchedule(kCountingTag, channel, schedule);
}
int IRZCGIConfig::GetPeopleCountingLink(int32_t channel, LevelEventHandlers* links) {
    return GetLevelLinks(kCountingTag, channel, links);
}
int IRZCGIConfig::SetPeopleCountingLink(int32_t channel, int32_t level, const EventHandlerConfig* config) {
    return SetLevelLink(kCountingTag, channel, level, config);
}
// Uses the block name instead of the tag, so this linkage is a different setting from the three
// handled by the Link methods.
int IRZCGIConfig::GetPeopleCountingEventHandler(int32_t channel, EventHandlerConfig* config) {
    return GetBlockEventHandler(kCountingBlock, channel, config);
}
int IRZCGIConfig::SetPeopleCountingEventHandler(int32_t channel, const EventHandlerConfig* config) {
    return SetBlockEventHandler(kCountingBlock, channel, config);
}

int IRZCGIConfig::GetPeopleCountingOsd(int32_t channel, CountingOsd* osd) {
    if (channel < 0 || !osd) return RZCGI_ERR_ARGUMENT;
    std::memset(osd, 0, sizeof *osd);
    XmlTree tree;
    int rc = QueryXml("get.smart.linecrossingcount.osd", ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* block = tree->FindNode("linecrossingcountosd");
    if (!block) return RZCGI_ERR_FAILED;

    // From here on, a missing position or zero time is no error and leaves its fields at 0.
    osd->enabled = TextToBool(GetChildValue(block, "enabled")) ? 1 : 0;
    if (const char* value = GetChildValue(block, "lefttoppoint")) ScanPoint(value, &osd->lefttopX, &osd->lefttopY);
    if (CRZXmlNode* zero = block->FindNode("zerotime")) {
        if (const char* value = GetChildValue(zero, "osdzerotime")) {
            // "hh:mm:ss", or fewer numbers (the missing ones count 0).
            int32_t hms[3] = {0, 0, 0};
            // "08:30" fills the first two places and leaves the seconds at the 0 set above.
            ScanInts(value, ':', hms, 3);
            // The products are 64-bit because a large hour number from the reply would overflow 32
            // bits. For "08:30:15" the sum is 28800 + 1800 + 15 = 30615.
            const int64_t seconds = int64_t{hms[0]} * 3600 + int64_t{hms[1]} * 60 + hms[2];
            osd->zerotime = static_cast<uint32_t>(seconds);
        }
        // This flag is nested in "zerotime", so it is read only when that element exists, though
        // not only when the time itself does.
        osd->zeroenabled = TextToBool(GetChildValue(zero, "zeroenabled")) ? 1 : 0;
    }
    return 0;
}

int IRZCGIConfig::SetPeopleCountingOsd(int32_t channel, uint8_t zeroflag, const CountingOsd* osd) {
    if (channel < 0 || !osd) return RZCGI_ERR_ARGUMENT;
    // The limit is inclusive: 86400 passes and goes out as "24:00:00".
    if (osd->zerotime > kSecondsPerDay) return RZCGI_ERR_ARGUMENT;
    const uint32_t hours = osd->zerotime / 3600;
    // Reverses the getter's sum: 30615 gives 8 hours, (30615 - 28800) / 60 = 30 minutes and 30615
    // % 60 = 15 seconds.
    const uint32_t minutes = (osd->zerotime - hours * 3600) / 60;
    const uint32_t seconds = osd->zerotime % 60;

    CRZString content;
    content.Append("<content><channel><id>%lld</id><linecrossingcountosd>", static_cast<long long>(channel) + 1);
    content.Append("<enabled>%s</enabled>", BoolToText(osd->enabled));
    content.Append("<lefttoppoint>%d,%d</lefttoppoint>", osd->lefttopX, osd->lefttopY);
    // Comes from the call's own parameter, not from the record, and the getter has no counterpart
    // for it, so the caller has to choose it on every write.
    content.Append("<zeroflag>%d</zeroflag>", zeroflag ? 1 : 0);
    content.Append("<zerotime><osdzerotime>%02u:%02u:%02u</osdzerotime>", hours, minutes, seconds);
    content.Append("<zeroenabled>%s</zeroenabled></zerotime>", BoolToText(osd->zeroenabled));
    content.AppendText("</linecrossingcountosd></channel></content>");
    return CommandXml("set.smart.linecrossingcount.osd", content);
}

// ---- Flow data ----------------------------------------------------------------

int IRZCGIConfig::GetPeopleFlowCounting(const PeopleFlowQuery* query, PeopleFlowData* data) {
    if (!query || !data) return RZCGI_ERR_ARGUMENT;
    std::memset(data, 0, sizeof *data);

    CRZString content;
    // The channel goes out without the + 1 the setters add, so the caller has to supply the number
    // the device expects. The three text fields pass through XmlField before they enter the XML.
    content.Append("<content><LineCrossingCountData><occurtype>%s</occurtype><channel>%d</channel>",
                   XmlField(query->occurtype).c_str(), query->channel);
    content.Append("<occurtime>%s</occurtime><starttime>%s</starttime></LineCrossingCountData></content>",
                   XmlField(query->occurtime).c_str(), XmlField(query->starttime).c_str());
    // One buffer serves both directions: it holds the request until SendRequest returns and is
    // then parsed as the answer, so the request text cannot be used after that call.
    CRZString request;
    BuildXmlRequest("get.smart.linecrossingcount.data", &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The answer is its data: "error" is not read, "type" and "datalist" are
    // required; "type" is copied before "datalist" is looked for.
    XmlTree tree(CRZXmlNode::ParseXml(request.c_str(), request.Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    CRZXmlNode* type = tree->FindNode("type");
    if (!type) return RZCGI_ERR_FAILED;
    CopyCut(data->type, type->GetValue());
    CRZXmlNode* list = tree->FindNode("datalist");
    // When this fails, data already holds the type text while count is still 0.
    if (!list) return RZCGI_ERR_FAILED;

    int32_t count = 0;
    // GetNextChild takes no argument, so the position of the walk is kept in the list node; a
    // second walk over the same list inside this loop would disturb it. The bound on count keeps
    // the writes inside entries and drops further items without an error.
    for (CRZXmlNode* entry = list->GetFirstChild(); entry && count < RZCGI_FLOW_ENTRIES;
         entry = list->GetNextChild()) {
        // A child with another key ends the walk instead of being skipped, and so does an entry
        // that lacks one of its three numbers below. If the third entry has no "outnum", the
        // result is two entries and a return of 0, even if complete ones follow.
        if (std::strcmp(entry->GetKey(), "data") != 0) break;
        CRZXmlNode* id = entry->FindNode("id");
        CRZXmlNode* in = entry->FindNode("innum");
        CRZXmlNode* out = entry->FindNode("outnum");
        if (!id || !in || !out) break;
        data->entries[count] = {TextToInt(id->GetValue()), TextToInt(in->GetValue()), TextToInt(out->GetValue())};
        ++count;
    }
    // Set once after the walk; only entries below this count were filled, the rest are zero.
    data->count = count;
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetPeopleCountingConfig, (RZCGIHandle handle, int channel, LineCrossingCountConfig* config),
              GetPeopleCountingConfig, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetPeopleCountingConfig, (RZCGIHandle handle, int channel, LineCrossingCountConfig* config),
              SetPeopleCountingConfig, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetPeopleCountingSchedule, (RZCGIHandle handle, int channel, ScheduleConfig* schedule),
              GetPeopleCountingSchedule, (channel, schedule))
RZCGI_FORWARD(RZCGIConfigSetPeopleCountingSchedule, (RZCGIHandle handle, int channel, ScheduleConfig* schedule),
              SetPeopleCountingSchedule, (channel, schedule))
RZCGI_FORWARD(RZCGIConfigGetPeopleCountingLink, (RZCGIHandle handle, int channel, LevelEventHandlers* links),
              GetPeopleCountingLink, (channel, links))
RZCGI_FORWARD(RZCGIConfigSetPeopleCountingLink, (RZCGIHandle handle, int channel, int level, EventHandlerConfig* config),
              SetPeopleCountingLink, (channel, level, config))
RZCGI_FORWARD(RZCGIConfigGetPeopleCountingOsd, (RZCGIHandle handle, int channel, CountingOsd* osd),
              GetPeopleCountingOsd, (channel, osd))
RZCGI_FORWARD(RZCGIConfigSetPeopleCountingOsd, (RZCGIHandle handle, int channel, uint8_t zeroflag, CountingOsd* osd),
              SetPeopleCountingOsd, (channel, zeroflag, osd))
RZCGI_FORWARD(RZCGIConfigGetPeopleCountingEventHandler, (RZCGIHandle handle, int channel, EventHandlerConfig* config),
              GetPeopleCountingEventHandler, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetPeopleCountingEventHandler, (RZCGIHandle handle, int channel, EventHandlerConfig* config),
              SetPeopleCountingEventHandler, (channel, config))
RZCGI_FORWARD(RZCGIGetPeopleFlowCounting, (RZCGIHandle handle, PeopleFlowQuery* query, PeopleFlowData* data),
              GetPeopleFlowCounting, (query, data))

// Line crossing and area intrusion: the lines and areas of a channel and
// their alarm linkage. Both functions share one wire form (a switch, two
// object-kind flags and a "sublist" of four regions) and one linkage form;
// the channel is the device's 1-based number and goes out unchanged.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The commands of one function and the element that holds its settings.
struct Function {
    const char* readCommand;
    const char* writeCommand;
    const char* readHandlerCommand;
    const char* writeHandlerCommand;
    const char* element;
    bool clearOnRead;  // line crossing reads into a cleared record, area intrusion fills in
};

const Function kLineCross{"get.smart.linecrossing", "set.smart.linecrossing",
                          "get.smart.linecrossing.eventhandler", "set.smart.linecrossing.eventhandler",
                          "linecrossing", true};
const Function kAreaIntrusion{"get.smart.areaintrusion", "set.smart.areaintrusion",
                              "get.smart.areaintrusion.eventhandler", "set.smart.areaintrusion.eventhandler",
                              "areaintrusion", false};

// The on/off actions of the linkage, in wire order.
struct Action {
    const char* name;
    uint8_t SmartEventHandler::*value;
    uint8_t SmartEventHandler::*present;
};

const Action kActions[] = {
    {"alarmout", &SmartEventHandler::alarmout, &SmartEventHandler::alarmoutPresent},
    {"record", &SmartEventHandler::record, &SmartEventHandler::recordPresent},
    {"whistle", &SmartEventHandler::whistle, &SmartEventHandler::whistlePresent},
    {"warninglight", &SmartEventHandler::warninglight, &SmartEventHandler::warninglightPresent},
    {"email", &SmartEventHandler::email, &SmartEventHandler::emailPresent},
};

template <class Config>
constexpr bool kIsLine = std::is_same_v<std::remove_const_t<Config>, LineCrossConfig>;
template <class Region>
constexpr bool kIsLineRegion = std::is_same_v<std::remove_const_t<Region>, LineCrossRegion>;

CRZString ReadContent(int32_t channel) {
    CRZString content;
    content.Append("<content><channel>%d</channel></content>", channel);
    return content;
}

// Sends command for channel and finds block in the reply: 0 with *found
// set, the request's code, or -1 when the reply has no block.
int QueryBlock(IRZCGIConfig& session, const char* command, int32_t channel, const char* block, XmlTree& tree,
               CRZXmlNode** found) {
    int rc = session.QueryXml(command, ReadContent(channel), tree);
    if (rc != 0) return rc;
    *found = tree->FindNode(block);
    return *found ? 0 : RZCGI_ERR_FAILED;
}

// The text of the first element name below node: "" for an element without
// text, null when there is no such element.
const char* ElementText(CRZXmlNode* node, const char* name) {
    CRZXmlNode* element = node ? node->FindNode(name) : nullptr;
    if (!element) return nullptr;
    const char* text = element->GetValue();
    return text ? text : "";
}

void ReadInt(CRZXmlNode* node, const char* name, int32_t& value) {
    if (const char* text = ElementText(node, name)) value = TextToInt(text);
}

// 1 for a non-zero number, else 0.
void ReadNumberFlag(CRZXmlNode* node, const char* name, uint8_t& flag) {
    if (const char* text = ElementText(node, name)) flag = TextToInt(text) != 0 ? 1 : 0;
}

template <size_t N>
void ReadName(CRZXmlNode* node, const char* name, char (&field)[N]) {
    if (const char* text = ElementText(node, name)) CopyCut(field, text);
}

// Splits text at commas as SplitString does (empty parts kept, none after a
// final comma, none at all for an empty text), but keeps only the first N
// parts: returns the number of parts in all, counted without storing them,
// so a reply's long list costs no memory beyond those N.
template <size_t N>
size_t SplitFirst(const char* text, std::string (&parts)[N]) {
    size_t count = 0;
    for (const char* p = text; *p;) {
        const char* comma = std::strchr(p, ',');
        const size_t length = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
        if (count < N) parts[count].assign(p, length);
        ++count;
        if (!comma) break;
        p = comma + 1;
    }
    return count;
}

// "x,y": only a text of exactly two parts is taken.
void ReadPair(const char* text, int32_t& first, int32_t& second) {
    if (!text) return;
    std::string parts[2];
    if (SplitFirst(text, parts) != 2) return;
    first = TextToInt(parts[0].c_str());
    second = TextToInt(parts[1].c_str());
}

void ReadPoint(CRZXmlNode* node, const char* name, SmartPoint& point) {
    ReadPair(ElementText(node, name), point.x, point.y);
}

// The two corners of an object box ("objmin", "objmax"), each on its own.
void ReadBox(CRZXmlNode* sub, const char* name, SmartPoint& left, SmartPoint& right) {
    CRZXmlNode* box = sub->FindNode(name);
    if (!box) return;
    ReadPoint(box, "left", left);
    ReadPoint(box, "right", right);
}

// "objvalid": the supported kinds ("sup", the first ones that fit) and the
// selected one ("value").
template <class Region>
void ReadKinds(CRZXmlNode* sub, Region& region) {
    CRZXmlNode* objvalid = sub->FindNode("objvalid");
    if (!objvalid) return;
    if (const char* sup = ElementText(objvalid, "sup")) {
        std::string kinds[RZCGI_SMART_OBJKINDS];
        const size_t count = SplitFirst(sup, kinds);
        for (size_t k = 0; k < count && k < RZCGI_SMART_OBJKINDS; ++k) CopyCut(region.objkinds[k], kinds[k].c_str());
    }
    ReadName(objvalid, "value", region.objkind);
}

// One child of "sublist": each field only when its element is there.
template <class Region>
void ReadRegion(CRZXmlNode* sub, Region& region) {
    ReadInt(sub, "subid", region.subid);
    ReadNumberFlag(sub, "exist", region.exist);
    ReadInt(sub, "sensitivity", region.sensitivity);
    if constexpr (kIsLineRegion<Region>) {
        ReadName(sub, "direction", region.direction);
        ReadPoint(sub, "head", region.head);
        ReadPoint(sub, "tail", region.tail);
    } else {
        ReadInt(sub, "timethreshold", region.timethreshold);
        if (CRZXmlNode* area = sub->FindNode("area")) {
            // The record keeps the corners in the order a, b, d, c.
            const char* const corners[RZCGI_AREA_INTRUSION_CORNERS] = {"a", "b", "d", "c"};
            for (size_t k = 0; k < RZCGI_AREA_INTRUSION_CORNERS; ++k) ReadPoint(area, corners[k], region.area[k]);
        }
    }
    ReadKinds(sub, region);
    ReadBox(sub, "objmin", region.objminLeft, region.objminRight);
    ReadBox(sub, "objmax", region.objmaxLeft, region.objmaxRight);
}

// The direction names and sensitivity bounds a line accepts; -1 when the
// reply has no "option".
int ReadOptions(CRZXmlNode* root, LineCrossConfig& config) {
    CRZXmlNode* option = root->FindNode("option");
    if (!option) return RZCGI_ERR_FAILED;
    if (const char* text = ElementText(option, "direction")) {
        std::string names[RZCGI_LINE_CROSS_DIRECTIONS];
        if (SplitFirst(text, names) == RZCGI_LINE_CROSS_DIRECTIONS) {
            for (size_t k = 0; k < RZCGI_LINE_CROSS_DIRECTIONS; ++k)
                CopyCut(config.directionOptions[k], names[k].c_str());
        }
    }
    ReadPair(ElementText(option, "sensitivity"), config.sensitivityMin, config.sensitivityMax);
    return 0;
}

template <class Config>
int ReadConfig(IRZCGIConfig& session, const Function& function, int32_t channel, Config* config) {
    if (channel < 1 || !config) return RZCGI_ERR_ARGUMENT;
    if (function.clearOnRead) std::memset(config, 0, sizeof *config);
    XmlTree tree;
    CRZXmlNode* block = nullptr;
    int rc = QueryBlock(session, function.readCommand, channel, function.element, tree, &block);
    if (rc != 0) return rc;
    config->enabled = IRZCGIConfig::TextToBool(IRZCGIConfig::GetChildValue(block, "enabled")) ? 1 : 0;
    ReadNumberFlag(block, "pedsenable", config->pedsenable);
    ReadNumberFlag(block, "vehcenable", config->vehcenable);
    CRZXmlNode* sublist = block->FindNode("sublist");
    if (!sublist) return RZCGI_ERR_FAILED;
    constexpr size_t kCapacity = sizeof config->regions / sizeof config->regions[0];
    size_t count = 0;
    for (CRZXmlNode* sub = sublist->GetFirstChild(); sub && count < kCapacity; sub = sublist->GetNextChild())
        ReadRegion(sub, config->regions[count++]);
    if constexpr (kIsLine<Config>) return ReadOptions(tree.get(), *config);
    return 0;
}

// "<objvalid><value>...</value></objvalid>" when a kind is selected.
template <class Region>
void AppendKind(const Region& region, CRZString& content) {
    if (region.objkind[0] != '\0')
        content.Append("<objvalid><value>%s</value></objvalid>", XmlField(region.objkind).c_str());
}

void AppendRegion(const LineCrossRegion& line, CRZString& content) {
    content.Append("<sub><subid>%d</subid><exist>%d</exist><sensitivity>%d</sensitivity>", line.subid,
                   line.exist != 0 ? 1 : 0, line.sensitivity);
    if (line.direction[0] != '\0')
        content.Append("<direction>%s</direction>", XmlField(line.direction).c_str());
    if (line.head.x != 0 || line.head.y != 0 || line.tail.x != 0 || line.tail.y != 0)
        content.Append("<head>%d,%d</head><tail>%d,%d</tail>", line.head.x, line.head.y, line.tail.x, line.tail.y);
    AppendKind(line, content);
    content.AppendText("</sub>");
}

void AppendRegion(const AreaIntrusionRegion& area, CRZString& content) {
    content.Append("<sub><subid>%d</subid><exist>%d</exist>", area.subid, area.exist);
    if (area.sensitivity != 0) content.Append("<sensitivity>%d</sensitivity>", area.sensitivity);
    content.Append("<timethreshold>%d</timethreshold>", area.timethreshold);
    bool corners = false;
    for (const SmartPoint& p : area.area) corners = corners || p.x != 0 || p.y != 0;
    if (corners) {
        // The record's third corner is the device's "d", its fourth "c".
        const SmartPoint* p = area.area;
        content.Append("<area><a>%d,%d</a><b>%d,%d</b><c>%d,%d</c><d>%d,%d</d></area>", p[0].x, p[0].y, p[1].x,
                       p[1].y, p[3].x, p[3].y, p[2].x, p[2].y);
    }
    AppendKind(area, content);
    content.AppendText("</sub>");
}

template <class Config>
int WriteConfig(IRZCGIConfig& session, const Function& function, int32_t channel, const Config* config) {
    if (channel < 1 || !config) return RZCGI_ERR_ARGUMENT;
    // Line crossing sends its kind flags as 1 or 0, area intrusion as they are.
    const int peds = kIsLine<Config> ? (config->pedsenable != 0 ? 1 : 0) : config->pedsenable;
    const int vehc = kIsLine<Config> ? (config->vehcenable != 0 ? 1 : 0) : config->vehcenable;
    CRZString content;
    content.Append("<content><channel><id>%d</id><%s><enabled>%s</enabled><pedsenable>%d</pedsenable>"
                   "<vehcenable>%d</vehcenable><sublist>",
                   channel, function.element, config->enabled != 0 ? "true" : "false", peds, vehc);
    for (const auto& region : config->regions) AppendRegion(region, content);
    content.Append("</sublist></%s></channel></content>", function.element);
    return session.CommandXml(function.writeCommand, content);
}

int ReadHandler(IRZCGIConfig& session, const Function& function, int32_t channel, SmartEventHandler* handler) {
    if (channel < 1 || !handler) return RZCGI_ERR_ARGUMENT;
    if (function.clearOnRead) *handler = SmartEventHandler{};
    XmlTree tree;
    CRZXmlNode* block = nullptr;
    int rc = QueryBlock(session, function.readHandlerCommand, channel, "eventhandler", tree, &block);
    if (rc != 0) return rc;
    ReadInt(block, "interval", handler->interval);
    for (const Action& action : kActions) {
        if (const char* text = ElementText(block, action.name)) {
            handler->*action.value = IRZCGIConfig::TextToBool(text) ? 1 : 0;
            handler->*action.present = 1;
        }
    }
    return 0;
}

int WriteHandler(IRZCGIConfig& session, const Function& function, int32_t channel,
                 const SmartEventHandler* handler) {
    if (channel < 1 || !handler) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><channel><id>%d</id><%s><eventhandler><interval>%d</interval>", channel,
                   function.element, handler->interval);
    for (const Action& action : kActions)
        content.Append("<%s>%s</%s>", action.name, handler->*action.value != 0 ? "true" : "false", action.name);
    content.Append("</eventhandler></%s></channel></content>", function.element);
    return session.CommandXml(function.writeHandlerCommand, content);
}

}  // namespace

int IRZCGIConfig::GetLineCross(int32_t channel, LineCrossConfig* config) {
    return ReadConfig(*this, kLineCross, channel, config);
}
int IRZCGIConfig::SetLineCross(int32_t channel, const LineCrossConfig* config) {
    return WriteConfig(*this, kLineCross, channel, config);
}
int IRZCGIConfig::GetLineCrossHandle(int32_t channel, SmartEventHandler* handler) {
    return ReadHandler(*this, kLineCross, channel, handler);
}
int IRZCGIConfig::SetLineCrossHandle(int32_t channel, const SmartEventHandler* handler) {
    return WriteHandler(*this, kLineCross, channel, handler);
}
int IRZCGIConfig::GetAreaIn(int32_t channel, AreaIntrusionConfig* config) {
    return ReadConfig(*this, kAreaIntrusion, channel, config);
}
int IRZCGIConfig::SetAreaIn(int32_t channel, const AreaIntrusionConfig* config) {
    return WriteConfig(*this, kAreaIntrusion, channel, config);
}
int IRZCGIConfig::GetAreaInHandle(int32_t channel, SmartEventHandler* handler) {
    return ReadHandler(*this, kAreaIntrusion, channel, handler);
}
int IRZCGIConfig::SetAreaInHandle(int32_t channel, const SmartEventHandler* handler) {
    return WriteHandler(*this, kAreaIntrusion, channel, handler);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIGetLineCross, (RZCGIHandle handle, int channel, LineCrossConfig* config),
              GetLineCross, (channel, config))
RZCGI_FORWARD(RZCGISetLineCross, (RZCGIHandle handle, int channel, LineCrossConfig* config),
              SetLineCross, (channel, config))
RZCGI_FORWARD(RZCGIGetLineCrossHandle, (RZCGIHandle handle, int channel, SmartEventHandler* handler),
              GetLineCrossHandle, (channel, handler))
RZCGI_FORWARD(RZCGISetLineCrossHandle, (RZCGIHandle handle, int channel, SmartEventHandler* handler),
              SetLineCrossHandle, (channel, handler))
RZCGI_FORWARD(RZCGIGetAreaIn, (RZCGIHandle handle, int channel, AreaIntrusionConfig* config),
              GetAreaIn, (channel, config))
RZCGI_FORWARD(RZCGISetAreaIn, (RZCGIHandle handle, int channel, AreaIntrusionConfig* config),
              SetAreaIn, (channel, config))
RZCGI_FORWARD(RZCGIGetAreaInHandle, (RZCGIHandle handle, int channel, SmartEventHandler* handler),
              GetAreaInHandle, (channel, handler))
RZCGI_FORWARD(RZCGISetAreaInHandle, (RZCGIHandle handle, int channel, SmartEventHandler* handler),
              SetAreaInHandle, (channel, handler))

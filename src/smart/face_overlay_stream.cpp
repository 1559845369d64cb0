// Face detection overlay of a channel and the device-wide face detection
// stream with its state.
//
// The overlay reply turns lists into masks in three ways, kept apart field by
// field: by value (bit n for each listed n), by position (one bit per listed
// entry, whatever its value) and by the number before a colon ("3:1920x1080").

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Bit n of a mask of width bits for each listed value n from 0 to width - 1.
uint64_t ValueBits(const char* list, int width) {
    // The list "0,2,5" with width 8 gives 1 + 4 + 32 = 37. A listed 8 or -1 is passed over, and a
    // value listed twice still sets one bit.
    int32_t values[IRZCGIConfig::kSplitMaxItems];
    uint32_t count = 0;
    IRZCGIConfig::SplitToInts(list, ",", values, &count);
    uint64_t mask = 0;
    // The range test has to come before the shift, because shifting by a negative count or by 64
    // and more is undefined.
    for (uint32_t i = 0; i < count; ++i)
        if (values[i] >= 0 && values[i] < width) mask |= uint64_t{1} << values[i];
    return mask;
}

// Bits 0 to k-1 for a list of k entries, at most width bits.
uint64_t PositionBits(const char* list, int width) {
    // Only the number of entries matters here: "5,9,9" gives 7, the same as "0,1,2". Swapping this
    // with ValueBits would compile but change the meaning of the mask.
    int32_t values[IRZCGIConfig::kSplitMaxItems];
    uint32_t count = 0;
    IRZCGIConfig::SplitToInts(list, ",", values, &count);
    uint64_t mask = 0;
    // Entries past width are dropped, which also keeps the shift count below 64 for the widths of
    // 8 and 16 that the rules pass.
    for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(width); ++i) mask |= uint64_t{1} << i;
    return mask;
}

// The reading of "%d:%s": a number (blanks and a sign before it allowed), a
// colon right after it and at least one character that is not a blank.
bool NumberBeforeColon(const char* text, int32_t* number) {
    // For "3:1920x1080" strtoll stops at the colon with 3. When no digits were read, end stays at
    // text, and in "3 :1" the blank stands where the colon must be, so both are refused.
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != ':') return false;
    // One character other than a blank is enough, and what follows the colon is not checked
    // further. The loop must end at the terminator itself, since strchr would also find a
    // terminating zero in its set.
    for (const char* p = end + 1; *p; ++p) {
        if (!std::strchr(" \t\n\r\f\v", *p)) {
            *number = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
            return true;
        }
    }
    // Here nothing or only blanks followed the colon. The number is left untouched, so callers
    // keep the value they started with.
    return false;
}

// One element of the overlay reply and how its text goes into the record.
struct OverlayRule {
    const char* element;
    // Called only with text that is not null. It is a plain function pointer, so the lambdas in
    // the table cannot capture anything.
    void (*read)(const char* text, FaceOverlayConfig& config);
};

// Keeps the low eight bits of the number, so "300" is stored as 44.
uint8_t Byte(const char* text) { return static_cast<uint8_t>(TextToInt(text)); }
// Only the exact text "false" switches off; "0", "False" and an empty text all count as on.
uint8_t NotFalse(const char* text) { return std::strcmp(text, "false") == 0 ? 0 : 1; }
// Leaves the decision to TextToBool instead of testing for "false", so the two readings are not
// interchangeable for texts other than the usual two.
uint8_t IsTrue(const char* text) { return IRZCGIConfig::TextToBool(text) ? 1 : 0; }

// Each rule writes a field of its own, so the order of the rows has no effect on the result. The
// width given to ValueBits or PositionBits matches the cast beside it; when a mask field grows,
// both have to change together.
const OverlayRule kOverlayRules[] = {
    {"oriPicAbility", [](const char* t, FaceOverlayConfig& c) { c.oriPicAbility = Byte(t); }},
    {"ImageQuality", [](const char* t, FaceOverlayConfig& c) { c.ImageQuality = Byte(t); }},
    {"VideoOSDEnableAbility", [](const char* t, FaceOverlayConfig& c) { c.VideoOSDEnableAbility = Byte(t); }},
    {"SnapOSDEnableAbility", [](const char* t, FaceOverlayConfig& c) { c.SnapOSDEnableAbility = Byte(t); }},
    {"PicSendMode", [](const char* t, FaceOverlayConfig& c) { c.PicSendMode = Byte(t); }},
    {"FTPEnableAbility", [](const char* t, FaceOverlayConfig& c) { c.FTPEnableAbility = Byte(t); }},
    {"picNameMode", [](const char* t, FaceOverlayConfig& c) { c.picNameMode = Byte(t); }},
    {"VideoOSDEnable", [](const char* t, FaceOverlayConfig& c) { c.VideoOSDEnable = NotFalse(t); }},
    {"SnapOSDEnable", [](const char* t, FaceOverlayConfig& c) { c.SnapOSDEnable = NotFalse(t); }},
    {"FTPEnable", [](const char* t, FaceOverlayConfig& c) { c.FTPEnable = NotFalse(t); }},
    {"picNamePrefix", [](const char* t, FaceOverlayConfig& c) { CopyIfShorter(c.picNamePrefix, t); }},
    {"devNum", [](const char* t, FaceOverlayConfig& c) { CopyIfShorter(c.devNum, t); }},
    {"devInfo", [](const char* t, FaceOverlayConfig& c) { CopyIfShorter(c.devInfo, t); }},
    {"ImageQualityRange",
     [](const char* t, FaceOverlayConfig& c) { c.ImageQualityRange = static_cast<uint16_t>(ValueBits(t, 16)); }},
    {"osdEnablemode",
     [](const char* t, FaceOverlayConfig& c) { c.osdEnablemode = static_cast<uint8_t>(ValueBits(t, 8)); }},
    {"PicSendModeRange",
     [](const char* t, FaceOverlayConfig& c) { c.PicSendModeRange = static_cast<uint16_t>(PositionBits(t, 16)); }},
    {"picNameModeRange",
     [](const char* t, FaceOverlayConfig& c) { c.picNameModeRange = static_cast<uint8_t>(PositionBits(t, 8)); }},
    {"osdEnablemodeRange",
     [](const char* t, FaceOverlayConfig& c) { c.osdEnablemodeRange = static_cast<uint8_t>(PositionBits(t, 8)); }},
    {"osdOrder",
     [](const char* t, FaceOverlayConfig& c) {
         // The device counts its items from 0 while the record stores them plus one, which leaves
         // 0 to mean an empty place. "2,0,1" is stored as 3, 1, 2, and SetFaceDetectionOverlay
         // subtracts the one again.
         int32_t values[IRZCGIConfig::kSplitMaxItems];
         uint32_t count = 0;
         IRZCGIConfig::SplitToInts(t, ",", values, &count);
         // Places beyond the end of the list keep what they held. The addition is done in 64 bits
         // so that the largest 32-bit value cannot overflow before it is cut to a byte.
         for (uint32_t i = 0; i < count && i < RZCGI_OSD_ORDER_PLACES; ++i)
             c.osdOrder[i] = static_cast<uint8_t>(static_cast<int64_t>(values[i]) + 1);
     }},
    {"snapReso",
     [](const char* t, FaceOverlayConfig& c) {
         int32_t number = 0;
         // Only the number is kept: "3:1920x1080" stores 3 and the picture size is dropped. Text
         // of another form leaves the field alone.
         if (NumberBeforeColon(t, &number)) c.snapReso = static_cast<uint8_t>(number);
     }},
    {"snapResoRange",
     [](const char* t, FaceOverlayConfig& c) {
         // The text slots are on the heap and are released when the lambda returns.
         auto slots = std::make_unique<char[][IRZCGIConfig::kSplitItemSize]>(IRZCGIConfig::kSplitMaxItems);
         uint32_t count = 0;
         IRZCGIConfig::SplitText(t, ",", slots.get(), &count);
         for (uint32_t i = 0; i < count; ++i) {
             int32_t number = 0;
             // "0:1920x1080,2:1280x720" sets bits 0 and 2, giving 5. The bounds keep the shift
             // inside the 64-bit mask, and entries without a number and colon are skipped one by
             // one. The bits are added to those already in the field, so it has to start at zero.
             if (NumberBeforeColon(slots[i], &number) && number >= 0 && number < 64)
                 c.snapResoRange |= uint64_t{1} << number;
         }
     }},
    {"lefttoppoint",
     [](const char* t, FaceOverlayConfig& c) {
         int32_t xy[2] = {};
         // The coordinates are taken as far as they could be read, so a lone "120" sets x and
         // leaves y as it was.
         const int n = IRZCGIConfig::ScanInts(t, ',', xy, 2);
         if (n > 0) c.lefttop.x = xy[0];
         if (n > 1) c.lefttop.y = xy[1];
     }},
    {"countOsdEnable", [](const char* t, FaceOverlayConfig& c) { c.countOsdEnable = IsTrue(t); }},
    {"detCountOsdEnable", [](const char* t, FaceOverlayConfig& c) { c.detCountOsdEnable = IsTrue(t); }},
};

// The mask elements of the stream state.
struct StateMask {
    const char* element;
    // The field is named by a member pointer, so one loop in ParseFaceStreamState serves the whole
    // table and a further mask needs only a new row.
    uint64_t FaceStreamState::*mask;
};
const StateMask kStateMasks[] = {
    {"avok", &FaceStreamState::avok},
    {"avFail", &FaceStreamState::avFail},
    {"imgok", &FaceStreamState::imgok},
    {"imgFail", &FaceStreamState::imgFail},
};

// "usage" as atof reads it, less its last character when that is no digit (a
// percent sign): "35%" and "35" both read 35.
float UsageOf(const char* text) {
    // A null text becomes an empty string, for which atof gives 0.
    std::string number(text ? text : "");
    // At most one character goes, and a decimal point inside the number is kept: "35.5%" reads
    // 35.5.
    if (!number.empty() && (number.back() < '0' || number.back() > '9')) number.pop_back();
    const double value = std::atof(number.c_str());
    // The limits are tested while the value is still a double, because converting a double outside
    // the range of float is undefined. Such values become infinity with their sign.
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

// Sends command with content (5000 ms) and leaves the reply in reply.
int Exchange(IRZCGIConfig& session, const char* command, const CRZString& content, CRZString& reply) {
    // The same string carries the request out and the answer back. It is emptied first, so it must
    // not be the object passed as content.
    reply.Empty();
    session.BuildXmlRequest(command, &content, &reply);
    return session.SendRequest("POST", &reply, kRequestTimeoutMs);
}

// The parsed reply and its "error": 0 with tree set, -1 (no document, no
// "error"), or the device's "error".
int ParseReply(const CRZString& reply, XmlTree& tree) {
    // The caller's tree takes ownership of the parsed document, so nodes found in it must not be
    // used after that variable goes out of scope.
    tree.reset(CRZXmlNode::ParseXml(reply.c_str(), reply.Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    return IRZCGIConfig::GetNodeError(tree.get());
}

}  // namespace

// ---- Overlay --------------------------------------------------------------------

int IRZCGIConfig::ParseFaceOverlay(const CRZString& reply, FaceOverlayConfig* config) {
    // The record is not cleared here. Elements missing from the reply leave their fields alone and
    // snapResoRange only gains bits, so the caller has to pass a zeroed record, as
    // GetFaceDetectionOverlay does.
    if (!config) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    // Any refusal, whatever its number, is -1.
    if (ParseReply(reply, tree) != 0) return RZCGI_ERR_FAILED;
    for (const OverlayRule& rule : kOverlayRules)
        if (const char* text = GetChildValue(tree.get(), rule.element)) rule.read(text, *config);
    // Kept out of the table because it fills two fields: the second one lets a caller tell a reply
    // without this element from one that switches it off.
    if (const char* text = GetChildValue(tree.get(), "cmpCountOsdEnable")) {
        config->cmpCountOsdEnablePresent = 1;
        config->cmpCountOsdEnable = IsTrue(text);
    }
    return 0;
}

int IRZCGIConfig::GetFaceDetectionOverlay(int32_t channel, FaceOverlayConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // Clearing comes before the request, so a failed call leaves zeros and not the values of an
    // earlier one.
    std::memset(config, 0, sizeof *config);
    CRZString reply;
    // An error of the exchange itself is passed on with its own number; only errors found in the
    // reply are folded into one by ParseFaceOverlay.
    const int rc = Exchange(*this, "get.smart.facedetection.osd", ChannelContent(channel, nullptr), reply);
    if (rc != 0) return rc;
    return ParseFaceOverlay(reply, config);
}

int IRZCGIConfig::SetFaceDetectionOverlay(int32_t channel, const FaceOverlayConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    const FaceOverlayConfig& c = *config;
    // The order: the device's item (entry - 1) of each place above 0.
    CRZString order;
    // Empty places are skipped without leaving a gap: 3, 0, 1 becomes "2,0". The byte is promoted
    // to int before the subtraction, which is what %d expects.
    for (uint8_t entry : c.osdOrder)
        if (entry > 0) order.Append("%s%d", order.IsEmpty() ? "" : ",", entry - 1);
    CRZString content;
    // Channels count from 0 in this interface and from 1 on the device. Widening before the
    // addition keeps the highest channel number from overflowing.
    content.Append("<content><channel><id>%lld</id><FaceDetectionOSD>", static_cast<long long>(channel) + 1);
    content.Append("<ImageQuality>%d</ImageQuality>", c.ImageQuality);
    content.Append("<VideoOSDEnable>%s</VideoOSDEnable>", BoolToText(c.VideoOSDEnable));
    content.Append("<SnapOSDEnable>%s</SnapOSDEnable>", BoolToText(c.SnapOSDEnable));
    content.Append("<PicSendMode>%d</PicSendMode>", c.PicSendMode);
    content.Append("<FTPEnable>%s</FTPEnable>", BoolToText(c.FTPEnable));
    content.Append("<picNameMode>%d</picNameMode>", c.picNameMode);
    // The three free texts pass through XmlField before they enter the markup; the other values
    // are numbers, flags or lists formatted here. Each temporary string lives until its Append has
    // returned.
    content.Append("<picNamePrefix>%s</picNamePrefix>", XmlField(c.picNamePrefix).c_str());
    content.Append("<devNum>%s</devNum>", XmlField(c.devNum).c_str());
    content.Append("<devInfo>%s</devInfo>", XmlField(c.devInfo).c_str());
    // The record holds no picture size, so 0x0 fills its place after the colon and keeps the
    // "number:size" form.
    content.Append("<snapReso>%d:0x0</snapReso>", c.snapReso);
    // The mask that ValueBits built from the reply goes back out as a list.
    content.Append("<osdEnablemode>%s</osdEnablemode>", MaskToList(c.osdEnablemode, 0).c_str());
    content.Append("<osdOrder>%s</osdOrder>", order.c_str());
    content.Append("<countOsdEnable>%s</countOsdEnable>", BoolToText(c.countOsdEnable));
    content.Append("<detCountOsdEnable>%s</detCountOsdEnable>", BoolToText(c.detCountOsdEnable));
    content.Append("<zeroFlag>%s</zeroFlag>", BoolToText(c.zeroFlag));
    content.Append("<cmpCountOsdEnable>%s</cmpCountOsdEnable>", BoolToText(c.cmpCountOsdEnable));
    content.Append("<lefttoppoint>%d,%d</lefttoppoint>", c.lefttop.x, c.lefttop.y);
    content.AppendText("</FaceDetectionOSD></channel></content>");
    return CommandXml("set.smart.facedetection.osd", content);
}

// ---- Stream ---------------------------------------------------------------------

int IRZCGIConfig::ParseFaceStream(const CRZString& reply, FaceStreamConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    // Unlike ParseFaceOverlay, this clears the record itself, so it may be handed over
    // uninitialised, and a refused reply leaves it zeroed.
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    const int rc = ParseReply(reply, tree);
    if (rc != 0) return rc;
    if (const char* text = GetChildValue(tree.get(), "chnnum")) config->chnnum = static_cast<uint8_t>(TextToInt(text));
    if (const char* text = GetChildValue(tree.get(), "maxchn")) config->maxchn = static_cast<uint8_t>(TextToInt(text));
    // Unlike the two numbers above, the lists are passed on without a test for null, so a missing
    // element is left to ListToChannelMaskLow.
    config->video = ListToChannelMaskLow(GetChildValue(tree.get(), "video"));
    config->img = ListToChannelMaskLow(GetChildValue(tree.get(), "img"));
    return 0;
}

int IRZCGIConfig::ParseFaceStreamState(const CRZString& reply, FaceStreamState* state) {
    // Neither this method nor GetFaceDetectionStreamState clears the record. The masks are added
    // to the bits already there, so a caller who wants the state of this reply alone must zero it
    // first.
    if (!state) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    const int rc = ParseReply(reply, tree);
    if (rc != 0) return rc;
    // Looking for the node and not its value separates two cases: an element without text sets 0,
    // while a missing element leaves the field unchanged.
    if (CRZXmlNode* usage = tree->FindNode("usage")) state->usage = UsageOf(usage->GetValue());
    for (const StateMask& m : kStateMasks) state->*m.mask |= ListToChannelMaskLow(GetChildValue(tree.get(), m.element));
    return 0;
}

int IRZCGIConfig::GetFaceDetectionStream(FaceStreamConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString reply;
    const int rc = Exchange(*this, "get.stface", CRZString("<content></content>"), reply);
    // The record is cleared only in ParseFaceStream, so after a failed exchange it still holds
    // what the caller had in it.
    if (rc != 0) return rc;
    return ParseFaceStream(reply, config);
}

int IRZCGIConfig::GetFaceDetectionStreamState(FaceStreamState* state) {
    if (!state) return RZCGI_ERR_ARGUMENT;
    CRZString reply;
    const int rc = Exchange(*this, "get.stface.stat", CRZString("<content></content>"), reply);
    if (rc != 0) return rc;
    return ParseFaceStreamState(reply, state);
}

int IRZCGIConfig::SetFaceDetectionStream(const FaceStreamConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // Only the two channel masks are sent; chnnum and maxchn are filled by reading alone. This
    // piece opens the content element and the next one closes it.
    content.Append("<content><video>%s</video>", ChannelMasksToList(config->video, 0).c_str());
    content.Append("<img>%s</img></content>", ChannelMasksToList(config->img, 0).c_str());
    return CommandXml("set.stface", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetFaceDetectionOverlay, (RZCGIHandle handle, int channel, FaceOverlayConfig* config),
              GetFaceDetectionOverlay, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetFaceDetectionOverlay, (RZCGIHandle handle, int channel, FaceOverlayConfig* config),
              SetFaceDetectionOverlay, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetFaceDetectionStream, (RZCGIHandle handle, FaceStreamConfig* config),
              GetFaceDetectionStream, (config))
RZCGI_FORWARD(RZCGIConfigGetFaceDetectionStreamState, (RZCGIHandle handle, FaceStreamState* state),
              GetFaceDetectionStreamState, (state))
RZCGI_FORWARD(RZCGIConfigSetFaceDetectionStream, (RZCGIHandle handle, FaceStreamConfig* config),
              SetFaceDetectionStream, (config))

// The alarm-linkage reader on arbitrary replies (the linkage reply and the
// alarm-port reply it asks for), and the writer on what it read: written
// back, the linkage reads back the same, ranges applied.
//
// Input: the ".eventhandler" reply, then optionally the "get.system.info"
// reply and the reply of the write, separated by separator lines. A piece
// may start with an "HTTP <status>" head (fuzz_support.h).

#include <cstring>
#include <string>
#include <vector>

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace {

using Config = IRZCGIConfig;

const char kRead[] = "get.smart.facedetection.eventhandler";
const char kWrite[] = "set.smart.facedetection.eventhandler";

void CheckReadBack(const EventHandlerConfig& sent, const EventHandlerConfig& back) {
    FUZZ_CHECK(back.interval.value == Config::ClampInterval(sent.interval.value));
    FUZZ_CHECK(back.alarmDelay.value == Config::ClampAlarmDelay(sent.alarmDelay.value));
    FUZZ_CHECK(back.recordDelay.value == Config::ClampRecordDelay(sent.recordDelay.value));
    FUZZ_CHECK(back.smartLightDelay.value == Config::ClampSmartLightDelay(sent.smartLightDelay.value));
    FUZZ_CHECK(back.buzzerTime.value == Config::ClampBuzzerTime(sent.buzzerTime.value));
    FUZZ_CHECK(back.snapTime.value == Config::ClampSnapTime(sent.snapTime.value));
    FUZZ_CHECK(back.alarmOut == sent.alarmOut && back.alarmOutMask == sent.alarmOutMask);
    FUZZ_CHECK(back.alarmOutMaskHigh == 0);  // never sent
    FUZZ_CHECK(back.message == sent.message && back.email == sent.email && back.buzzer == sent.buzzer);
    FUZZ_CHECK(back.record == sent.record && back.ptzAct == sent.ptzAct && back.tour == sent.tour);
    FUZZ_CHECK(back.snap == sent.snap && back.smartLight == sent.smartLight);
    FUZZ_CHECK(back.recordMask.low == sent.recordMask.low && back.recordMask.high == sent.recordMask.high);
    FUZZ_CHECK(back.tourMask.low == sent.tourMask.low && back.tourMask.high == sent.tourMask.high);
    FUZZ_CHECK(back.snapMask.low == sent.snapMask.low && back.snapMask.high == sent.snapMask.high);
    FUZZ_CHECK(back.whiteFlickerLevel == (sent.whiteFlickerLevel <= 3 ? sent.whiteFlickerLevel : 0));
    for (int i = 0; i < RZCGI_PTZ_LINKS; ++i) {
        const PtzLink& a = sent.ptzLinks[i];
        const PtzLink& b = back.ptzLinks[i];
        if (a.type >= 1 && a.type <= 3) {
            FUZZ_CHECK(b.type == a.type && b.addr == a.addr);
        } else {
            FUZZ_CHECK(b.type == 0 && b.addr == 0);
        }
    }
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzing::Pieces(data, size);
    IRZCGIConfig& session = fuzzing::Session();
    fuzzing::ClearScript();
    fuzzing::Script(kRead, fuzzing::ReplyFromPiece(pieces[0]));
    if (pieces.size() > 1) fuzzing::Script("get.system.info", fuzzing::ReplyFromPiece(pieces[1]));
    if (pieces.size() > 2) fuzzing::Script(kWrite, fuzzing::ReplyFromPiece(pieces[2]));

    EventHandlerConfig config;
    std::memset(&config, 0, sizeof config);
    if (session.GetEventHandler(kRead, 0, &config) != 0) return 0;
    for (const PtzLink& link : config.ptzLinks) FUZZ_CHECK(link.type <= 3);
    FUZZ_CHECK(config.whiteFlickerLevel <= 3);
    // Each read of the linkage also asked for the alarm outputs.
    FUZZ_CHECK(fuzzing::Sent().size() == 2 && fuzzing::Sent()[1].command == "get.system.info");

    // The PTZ list reader on every "ptzlist" of the reply.
    {
        XmlTree tree(CRZXmlNode::ParseXml(pieces[0].data(), pieces[0].size()));
        PtzLink links[RZCGI_PTZ_LINKS] = {};
        FUZZ_CHECK(Config::ParsePtzList(links, tree ? tree->FindNode("ptzlist") : nullptr) ==
                   (tree && tree->FindNode("ptzlist") ? 0 : RZCGI_ERR_ARGUMENT));
    }

    session.SetEventHandler(kWrite, &config, "<content><channel>1</channel>", "</content>");
    const std::string body = fuzzing::Sent().back().body;
    FUZZ_CHECK(fuzzing::Sent().back().command == kWrite);
    XmlTree request(CRZXmlNode::ParseXml(body.data(), body.size()));
    FUZZ_CHECK(request != nullptr);
    CRZXmlNode* handler = request->FindNode("eventhandler");
    FUZZ_CHECK(handler != nullptr);

    fuzzing::ClearScript();  // the read-back's alarm-port request goes unanswered
    EventHandlerConfig back;
    std::memset(&back, 0, sizeof back);
    session.ParseEventHandler(handler, &back);
    CheckReadBack(config, back);
    return 0;
}

// Many handles at once: each handle lives in a thread of its own, and all of
// them read and write their own records against the fake devices at the
// same time, in every credential mode. Afterwards every request each handle
// sent is compared with the exact bytes it had to send, and every field it
// read with what its device answered it.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RZCGI.h"
#include "fake/digest_check.h"
#include "fake/fake_device.h"
#include "session/RZCGIConfig.h"
#include "session_support.h"

using fake::FakeDevice;
using fake::XmlReply;

namespace {

// User names carry a two-digit number and IndexOf insists on six characters, so this must not go
// above 100. The account names, the replies and the expected requests are all derived from the
// handle's number.
constexpr int kHandles = 16;  // per group, each in its own thread
// Several values are built as 10 * i + n or 100 * i + r. They differ between handles as long as
// the rounds stay below 10.
constexpr int kRounds = 3;    // of every operation, per handle

// Token mode is asked for by the path in the handle's URL, and digest mode is set on the device.
// User name is what remains when neither is done.
enum class Mode { UserName, Token, Digest };

struct Group {
    const char* name;
    Mode mode;
    bool tls;
};

// Each row gets a fake device of its own, and the same 16 accounts are used on each of them. The
// device therefore has to be known before a user name identifies a handle.
const Group kGroups[] = {
    {"user name", Mode::UserName, false},
    {"user-name token", Mode::Token, false},
    {"digest", Mode::Digest, false},
    {"user name over HTTPS", Mode::UserName, true},
};

std::string Two(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", i);
    return text;
}
std::string N(long n) { return std::to_string(n); }

// Handle i's account: a password with characters the URL, the XML header
// and the digest answer each treat in their own way.
std::string User(int i) { return "user" + Two(i); }
// In XML, < and & have to be escaped, while / and @ have a meaning of their own in a URL. None of
// them needs escaping in a JSON string, so that header carries the password as it is.
std::string Password(int i) { return "p<w&/@" + Two(i); }
std::string XmlPassword(int i) { return "p&lt;w&amp;/@" + Two(i); }

// "userNN" -> NN; -1 for any other text.
int IndexOf(const std::string& user) {
    // The strict check of length and digits keeps marker texts such as "<no header>" from being
    // taken for a handle.
    if (user.size() != 6 || user.compare(0, 4, "user") != 0) return -1;
    if (user[4] < '0' || user[4] > '9' || user[5] < '0' || user[5] > '9') return -1;
    const int i = (user[4] - '0') * 10 + (user[5] - '0');
    return i < kHandles ? i : -1;
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    // The first match is taken, and a missing opening or closing tag gives an empty string. The
    // header probe has <username/> and not <username>, so it counts as naming no user.
    size_t a = text.find(open);
    if (a == std::string::npos) return "";
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? "" : text.substr(a, b - a);
}

// Whose request this is: the digest answer's user name, the JSON header's,
// or the XML header's; "" when the request names none (the header probe,
// an XML request of the digest mode before its retry).
std::string UserOf(const fake::Request& request) {
    // This has to be looked at first: an XML request in digest mode has no user name in its body,
    // so the Authorization header is the one place that tells whose retry it is.
    if (request.HasHeader("Authorization")) {
        fake::AuthValue auth;
        // The marker texts here and below cannot equal an account name. Such a request gets no
        // computed reply and appears as an extra user when the requests are checked.
        if (!fake::ParseAuthValue(request.Header("Authorization"), &auth)) return "<bad Authorization>";
        return auth.params["username"];
    }
    if (request.json) {
        // With exceptions turned off, a body that does not parse gives a discarded value. That
        // value is not an object, so the next line catches it.
        nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("header") || !body["header"].is_object()) return "<no header>";
        // Since body is not const, a missing username is added as null here and nothing is thrown.
        // The type check below then gives the marker text.
        const nlohmann::json& user = body["header"]["username"];
        return user.is_string() ? user.get<std::string>() : "<no username>";
    }
    return Between(request.body, "<username>", "</username>");
}

// ---- What each device answers handle i on its n-th request of a command ------

struct PlateValues {
    uint32_t snapTimeThr, subid, sensitivity;
    SmartPoint a, b;
};
PlateValues PlateFor(int i, int n) {
    // For handle 3 and its third request (n = 2) this gives threshold 3002, subid 4, sensitivity
    // 12 and the points 3,2 and -3,9. The negative coordinate makes sure that signs are read and
    // written back.
    return {static_cast<uint32_t>(1000 * i + n), static_cast<uint32_t>(i + 1), static_cast<uint32_t>(n + 10),
            {i, n}, {-i, n + 7}};
}
// The device's reply contains pointnum, but the request the session writes does not, so one
// function serves for both texts with this switch.
std::string PlateSublist(const PlateValues& v, bool withPointnum) {
    return "<sublist><sub><subid>" + N(v.subid) + "</subid><area>" +
           (withPointnum ? std::string("<pointnum>2</pointnum>") : std::string()) + "<pointlist><point>" +
           N(v.a.x) + "," + N(v.a.y) + "</point><point>" + N(v.b.x) + "," + N(v.b.y) +
           "</point></pointlist></area><exist>1</exist><sensitivity>" + N(v.sensitivity) +
           "</sensitivity></sub></sublist>";
}

SummerTime SummerRead(int i, int n) {
    SummerTime s{};
    s.enabled = 1;
    std::snprintf(s.type, sizeof s.type, "wk%s", Two(i).c_str());
    // The remainder limits the number to three digits, so the text has a known greatest length.
    std::snprintf(s.supported, sizeof s.supported, "date,%d", n % 1000);
    s.start = {2000 + i, 1 + n, 10 + i, 5, 2, n};
    // The -1 must survive the read with its sign; the field is not treated as unsigned.
    s.end = {2001 + i, 10, 20 + n, -1, 3, 30 + i};
    std::snprintf(s.datetime, sizeof s.datetime, "dt-%s-%d", Two(i).c_str(), n);
    return s;
}
std::string Point(const char* name, const SummerTimePoint& p) {
    return std::string("<") + name + "><year>" + N(p.year) + "</year><month>" + N(p.month) + "</month><day>" +
           N(p.day) + "</day><week>" + N(p.week) + "</week><hour>" + N(p.hour) + "</hour><minute>" + N(p.minute) +
           "</minute></" + name + ">";
}
// The dstset element of s; supported as the caller wants it written.
std::string Dstset(const SummerTime& s, const std::string& supported) {
    return std::string("<dstset><enabled>") + (s.enabled ? "true" : "false") + "</enabled><type><value>" + s.type +
           "</value><supported>" + supported + "</supported></type>" + Point("start", s.start) +
           Point("end", s.end) + "</dstset>";
}

// The order of these names is relied on in three places: CheckTexts puts the number at index 4,
// CheckReply picks the texts by index, and ExpectRound lists the record's fields in the same
// sequence.
const char* const kCheckNames[] = {"product_cfg", "upf_aes_key", "upf_public_pem", "jtag", "security",
                                   "efuse0",      "efuse1",      "efuse2",         "efuse3", "efuse4"};
// The ten texts; "security" goes as a number and reads as its text.
std::vector<std::string> CheckTexts(int i, int n) {
    std::vector<std::string> texts;
    // The first three letters of the name, the handle and the request number give for example
    // "pro03-1". Seven characters with the terminator fit easily into the 16-byte fields.
    for (const char* name : kCheckNames) texts.push_back(std::string(name, 3) + Two(i) + "-" + N(n));
    // For handle 3 and n = 1 this is "3001". The reply holds the number 3001 without quotes, and
    // the record must still contain it as text.
    texts[4] = N(1000 * i + n);
    return texts;
}
nlohmann::json CheckReply(int i, int n) {
    const std::vector<std::string> t = CheckTexts(i, n);
    nlohmann::json content = {{"product_cfg", t[0]}, {"upf_aes_key", t[1]}, {"upf_public_pem", t[2]},
                              {"jtag", t[3]},        {"security", 1000 * i + n}};
    // The efuse values sit one level deeper than the others, in an object of their own.
    content["efuse"] = {{"efuse0", t[5]}, {"efuse1", t[6]}, {"efuse2", t[7]}, {"efuse3", t[8]}, {"efuse4", t[9]}};
    return {{"error", 0}, {"content", content}};
}

// For handle 15 and n = 2 the level is 152. The first two values do not form a sensible range, so
// they match only if the session passes on what it got without correcting it.
AudioVolumeConfig VolumeRead(int i, int n) { return {100 + i, 1, 10 * i + n}; }

// The replies of one device: computed from the handle that asks and how
// often it asked before, so that no two handles get the same values.
fake::Responder Responder() {
    // The counts are held through a shared pointer so that copies of the returned function go on
    // counting together. Each call of Responder starts a new map, which keeps devices with the
    // same user names apart. The map has no lock, so the function relies on being called for one
    // request at a time.
    auto asked = std::make_shared<std::map<std::pair<std::string, std::string>, int>>();
    return [asked](const fake::Request& request, fake::Reply* reply) {
        const std::string user = UserOf(request);
        const int i = IndexOf(user);
        // The header probe and other requests without a known user end here with reply untouched,
        // before anything is counted.
        if (i < 0) return false;
        // The count is taken per user and command and starts at 0. A command is asked once per
        // round, so n equals the round number, and the checks depend on that.
        const int n = (*asked)[{user, request.command}]++;
        const std::string& c = request.command;
        if (c == "get.device.streamkey") {
            *reply = {200, {}, XmlReply(0, "<key>key-" + user + "</key><kmw>kmw-" + user + "</kmw><synctime>" +
                                               N(1700000000 + i) + "</synctime>")};
        } else if (c == "get.smart.lprdetection") {
            // Handle i asks for channel index i, which is sent as i + 1. A session that mixed up
            // two handles would get a 400 here and report a failed read, not just wrong values.
            if (request.body.find("<channel>" + N(i + 1) + "</channel>") == std::string::npos) {
                *reply = {400, {}, ""};  // another handle's channel
                return true;
            }
            const PlateValues v = PlateFor(i, n);
            *reply = {200, {}, XmlReply(0, "<enabled>true</enabled><snapTimeThr>" + N(v.snapTimeThr) +
                                               "</snapTimeThr>" + PlateSublist(v, true))};
        } else if (c == "get.system.general") {
            const SummerTime s = SummerRead(i, n);
            *reply = {200, {}, XmlReply(0, std::string("<system><general><datetime>") + s.datetime + "</datetime>" +
                                               Dstset(s, s.supported) + "</general></system>")};
        } else if (c == "g.product.check") {
            *reply = {200, {}, CheckReply(i, n).dump()};
        } else if (c == "get.audio.outvolume") {
            // The values are placed under "prompt" and talk holds zeros, so the expected result
            // shows which of the two the session reads.
            const AudioVolumeConfig v = VolumeRead(i, n);
            *reply = {200, {},
                      "{\"error\":0,\"body\":{\"content\":{\"talk\":{\"min_level\":0,\"max_level\":0,\"level\":0},"
                      "\"prompt\":{\"min_level\":" + N(v.min_level) + ",\"max_level\":" + N(v.max_level) +
                          ",\"level\":" + N(v.level) + "}}}}"};
        } else if (c == "set.smart.lprdetection" || c == "set.system.general") {
            *reply = {200, {}, XmlReply(0, "")};
        } else if (c == "set.audio.outvolume") {
            *reply = {200, {}, "{\"error\":0}"};
        } else {
            return false;
        }
        return true;
    };
}

// ---- What each handle does ---------------------------------------------------------

// The summer-time rule handle i writes in round r.
SummerTime SummerWrite(int i, int r) {
    SummerTime s{};
    // Over the three rounds this gives 0, 1, 0, so both "false" and "true" have to be written.
    s.enabled = static_cast<uint8_t>(r % 2);
    std::snprintf(s.type, sizeof s.type, "w%s", Two(i).c_str());
    // For handle 3 in round 1 this is "s&03-1". The & has to leave as &amp; in the request.
    const std::string supported = "s&" + Two(i) + "-" + N(r);  // under 12 characters
    // The extra byte is the terminator, and the minimum keeps the copy inside the field.
    std::memcpy(s.supported, supported.c_str(), std::min(supported.size() + 1, sizeof s.supported));
    s.start = {2100 + i, r + 1, i + 1, 1, 2, 3};
    s.end = {2200 + i, 12, r + 1, 4, 5, 6};
    // The expected request has no datetime element, so this text turning up in a body makes the
    // comparison fail.
    std::strcpy(s.datetime, "never sent");
    return s;
}
int32_t VolumeWrite(int i, int r) { return 100 * i + r; }

struct Round {
    // 99 is none of the results the checks accept, so a call that was not reached cannot pass for
    // a success.
    int plateGet = 99, plateSet = 99, summerSet = 99, summerGet = 99, check = 99, volumeSet = 99, volumeGet = 99;
    PlateDetectConfig plate;
    SummerTime summer;
    ProductCheckInfo info;
    AudioVolumeConfig volume;
};

struct Outcome {
    int create = 99, existKey = 99, remove = 99;
    char key[36];
    std::string headerPassword;  // as the session keeps it
    Round rounds[kRounds];
};

// This runs in the handle's own thread and checks nothing itself. It fills the Outcome, and the
// main thread compares it after the join. No two threads share an Outcome, so writing to it needs
// no lock.
void RunHandle(const std::string& url, int i, Outcome& out) {
    RZCGIHandle handle = nullptr;
    out.create = RZCGIConfigCreate(&handle, url.c_str());
    if (out.create != 0) return;
    // The buffer has no terminator after this, so the call must write one even if it finds no key.
    // In digest mode the check expects an empty string.
    std::memset(out.key, 'x', sizeof out.key);
    out.existKey = RZCGIConfigGetExistKey(handle, out.key);
    // The password may be null, and a std::string must not be built from a null pointer. The text
    // is copied because the session is deleted at the end of this function.
    const char* password = static_cast<IRZCGIConfig*>(handle)->GetHeaderPassword();
    out.headerPassword = password ? password : "";
    // The order of the calls in this loop must match ExpectedRequests, since the requests are
    // compared by position.
    for (int r = 0; r < kRounds; ++r) {
        Round& round = out.rounds[r];
        // The records are filled with 0x5a before each read, so a byte the read fails to set stays
        // visible. The plate record is later compared as a whole, padding included.
        std::memset(&round.plate, 0x5a, sizeof round.plate);
        round.plateGet = RZCGIConfigGetLicencePlateBase(handle, i, &round.plate);
        // The write gets a copy, so the record kept for ExpectRound stays exactly as it was read.
        PlateDetectConfig back = round.plate;
        round.plateSet = RZCGIConfigSetLicencePlateBase(handle, i, &back);
        SummerTime rule = SummerWrite(i, r);
        round.summerSet = RZCGIIOTConfigSetSummerTime(handle, &rule);
        std::memset(&round.summer, 0x5a, sizeof round.summer);
        round.summerGet = RZCGIIOTConfigGetSummerTime(handle, &round.summer);
        std::memset(&round.info, 0x5a, sizeof round.info);
        round.check = RZCGIGetProductCheck(handle, &round.info);
        AudioVolumeConfig level{0, 0, VolumeWrite(i, r)};
        // The bounds are passed as 0 and the expected request carries nothing but the level, so
        // they have no effect on what is sent.
        round.volumeSet = RZCGIIOTConfigSetDeviceAudioVolume(handle, &level);
        round.volume = {77, 77, 77};
        round.volumeGet = RZCGIIOTConfigGetDeviceAudioVolume(handle, &round.volume);
    }
    out.remove = RZCGIConfigDelete(handle);
}

// ---- The requests each handle had to send -------------------------------------------

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// The user name is empty, so this request looks the same for all handles and lands in the lists of
// requests that name no user.
const char kProbe[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><security>usernametoken</security>"
    "<username/><password/><nc/></header><body><command>get.header.content</command><content/></body>"
    "</envelope>";

// One request as the device logs it: the body and whether it carried a
// digest answer.
using Sent = std::pair<std::string, bool>;

// It builds the list of requests for one handle in the order they must arrive. A command becomes
// one request, or two in digest mode, where the first is refused with a 401 and then repeated with
// an answer.
class Expected {
public:
    // token and nonce: the encrypted password and nonce of the token mode.
    Expected(Mode mode, int i, std::string token, std::string nonce)
        : m_mode(mode), m_i(i), m_token(std::move(token)), m_nonce(std::move(nonce)) {}

    std::vector<Sent> attributed;        // in order
    std::vector<std::string> anonymous;  // requests that name no user

    // These two requests come from creating the handle, in the same way in each mode. The stream
    // key is asked for with a user name header even in digest mode, because the session does not
    // yet know about digest.
    void Construction() {
        // The stream key goes before the probe has told of digest mode.
        attributed.emplace_back(Xml("get.device.streamkey", "<content></content>", XmlHeader(false)), false);
        // (In digest mode it meets a 401 and is not retried.)
        anonymous.push_back(kProbe);
    }
    void XmlRequest(const std::string& command, const std::string& content) {
        const std::string body = Xml(command, content, XmlHeader(m_mode == Mode::Digest));
        // The refused first attempt has neither a user name in its body nor an Authorization
        // header, so it cannot be tied to a handle and goes into the other list. The repeat has
        // the same body and is known by its digest answer.
        if (m_mode == Mode::Digest) anonymous.push_back(body);
        attributed.emplace_back(body, m_mode == Mode::Digest);
    }
    void JsonRequest(const std::string& command, const std::string& content) {
        const std::string body = "{ \"header\": " + JsonHeader() + ", \"body\": { \"command\": \"" + command +
                                 "\", " + content + " } }";
        // Unlike XML, the JSON header names the user in digest mode too, so both attempts belong
        // to the handle: first without an answer, then with one.
        if (m_mode == Mode::Digest) attributed.emplace_back(body, false);
        attributed.emplace_back(body, m_mode == Mode::Digest);
    }

private:
    std::string XmlHeader(bool httpauth) const {
        // This comes before the modes because it depends on what the session knows at that moment,
        // not on the mode alone. Construction passes false even for digest.
        if (httpauth) return "<header><security>httpauth</security></header>";
        if (m_mode == Mode::Token)
            return "<header><security>usernametoken</security><username>" + User(m_i) + "</username><password>" +
                   m_token + "</password><nc>" + m_nonce + "</nc></header>";
        return "<header><security>username</security><username>" + User(m_i) + "</username><password>" +
               XmlPassword(m_i) + "</password></header>";
    }
    // The password appears unescaped, in contrast to the XML header, and the spaces are part of
    // the exact text that is compared.
    std::string JsonHeader() const {
        if (m_mode == Mode::Token)
            return "{ \"security\": \"usernametoken\",\"username\": \"" + User(m_i) + "\",\"password\": \"" +
                   m_token + "\",\"nc\": \"" + m_nonce + "\",\"passwordencode\": 1 }";
        // also in digest mode
        return "{ \"security\": \"username\",\"username\": \"" + User(m_i) + "\",\"password\": \"" + Password(m_i) +
               "\",\"passwordencode\": 1 }";
    }
    static std::string Xml(const std::string& command, const std::string& content, const std::string& header) {
        return std::string(kDecl) + "<envelope>" + header + "<body><command>" + command + "</command>" + content +
               "</body></envelope>";
    }

    Mode m_mode;
    int m_i;
    std::string m_token, m_nonce;
};

Expected ExpectedRequests(Mode mode, int i, const std::string& token, const std::string& nonce) {
    Expected e(mode, i, token, nonce);
    e.Construction();
    for (int r = 0; r < kRounds; ++r) {
        // The round number stands in for n here, so the write is expected to return the very
        // values the responder gave for the read in the same round.
        const PlateValues v = PlateFor(i, r);
        e.XmlRequest("get.smart.lprdetection", "<content><channel>" + N(i + 1) + "</channel></content>");
        // The write nests the record differently from the read: the channel becomes an element
        // with an id, and the pointnum from the reply is dropped.
        e.XmlRequest("set.smart.lprdetection", "<content><channel><id>" + N(i + 1) +
                                                   "</id><lprdetection><enabled>true</enabled><snapTimeThr>" +
                                                   N(v.snapTimeThr) + "</snapTimeThr>" + PlateSublist(v, false) +
                                                   "</lprdetection></channel></content>");
        const SummerTime s = SummerWrite(i, r);
        e.XmlRequest("set.system.general",
                     "<content><system><general>" + Dstset(s, "s&amp;" + Two(i) + "-" + N(r)) +
                         "</general></system></content>");
        e.XmlRequest("get.system.general", "<content></content>");
        e.JsonRequest("g.product.check", "\"content\": { }");
        // The single level of the record goes to both prompt and talk. For handle 15 in round 2
        // that is 1502, sent without a limit being applied.
        const std::string level = N(VolumeWrite(i, r));
        e.JsonRequest("set.audio.outvolume",
                      "\"content\": { \"prompt\": { \"level\": " + level + " }, \"talk\": { \"level\": " + level + " } }");
        e.JsonRequest("get.audio.outvolume", "\"content\": { }");
    }
    return e;
}

// ---- Checks -----------------------------------------------------------------------

void ExpectRound(const Round& got, int i, int r) {
    EXPECT_EQ(got.plateGet, 0);
    EXPECT_EQ(got.plateSet, 0);
    EXPECT_EQ(got.summerSet, 0);
    EXPECT_EQ(got.summerGet, 0);
    EXPECT_EQ(got.check, 0);
    EXPECT_EQ(got.volumeSet, 0);
    EXPECT_EQ(got.volumeGet, 0);

    const PlateValues v = PlateFor(i, r);
    PlateDetectConfig plate;
    // Memset and not plain initialisation, because memcmp below also compares padding. It means
    // the read has to clear the whole record, unused regions and points included, over the 0x5a
    // fill.
    std::memset(&plate, 0, sizeof plate);
    plate.enabled = 1;
    plate.snapTimeThr = v.snapTimeThr;
    plate.count = 1;
    plate.regions[0].subid = v.subid;
    plate.regions[0].points[0] = v.a;
    plate.regions[0].points[1] = v.b;
    plate.regions[0].pointnum = 2;
    plate.regions[0].exist = 1;
    plate.regions[0].sensitivity = v.sensitivity;
    EXPECT_EQ(std::memcmp(&got.plate, &plate, sizeof plate), 0) << "plate detection record";

    const SummerTime s = SummerRead(i, r);
    EXPECT_EQ(got.summer.enabled, 1);
    EXPECT_STREQ(got.summer.type, s.type);
    EXPECT_STREQ(got.summer.supported, s.supported);
    EXPECT_STREQ(got.summer.datetime, s.datetime);
    const SummerTimePoint* gotPoints[] = {&got.summer.start, &got.summer.end};
    const SummerTimePoint* wantPoints[] = {&s.start, &s.end};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(gotPoints[k]->year, wantPoints[k]->year);
        EXPECT_EQ(gotPoints[k]->month, wantPoints[k]->month);
        EXPECT_EQ(gotPoints[k]->day, wantPoints[k]->day);
        EXPECT_EQ(gotPoints[k]->week, wantPoints[k]->week);
        EXPECT_EQ(gotPoints[k]->hour, wantPoints[k]->hour);
        EXPECT_EQ(gotPoints[k]->minute, wantPoints[k]->minute);
    }

    const std::vector<std::string> texts = CheckTexts(i, r);
    // These are pointers to whole 16-byte arrays in the order of kCheckNames, so that index k
    // means the same item in the names, the texts and the fields.
    const char(*fields[])[16] = {&got.info.product_cfg, &got.info.upf_aes_key, &got.info.upf_public_pem,
                                 &got.info.jtag,        &got.info.security,    &got.info.efuse0,
                                 &got.info.efuse1,      &got.info.efuse2,      &got.info.efuse3,
                                 &got.info.efuse4};
    for (size_t k = 0; k < texts.size(); ++k) EXPECT_STREQ(*fields[k], texts[k].c_str()) << kCheckNames[k];

    const AudioVolumeConfig volume = VolumeRead(i, r);
    EXPECT_EQ(got.volume.min_level, volume.min_level);
    EXPECT_EQ(got.volume.max_level, volume.max_level);
    EXPECT_EQ(got.volume.level, volume.level);
}

void ExpectRequests(const Group& group, const FakeDevice& device, const Outcome* outcomes) {
    // Requests of different handles mix in the device's log in no fixed order. Within one user the
    // order is kept, because a handle sends from a single thread.
    std::map<std::string, std::vector<Sent>> got;
    std::vector<std::string> gotAnonymous;
    for (const fake::Request& request : device.Requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/kmrcgi");
        EXPECT_EQ(request.tls, group.tls);
        const std::string user = UserOf(request);
        if (user.empty()) {
            gotAnonymous.push_back(request.body);
        } else {
            got[user].emplace_back(request.body, request.HasHeader("Authorization"));
        }
    }
    std::vector<std::string> anonymous;
    for (int i = 0; i < kHandles; ++i) {
        SCOPED_TRACE(User(i));
        std::string token, nonce;
        // Looking up a user who sent nothing adds an empty list, which then fails the size check.
        // After the loop the map holds the 16 handles for certain, so a larger size means an
        // unknown user.
        const std::vector<Sent>& mine = got[User(i)];
        // The session makes up its nonce, so the expected text cannot be known beforehand. It is
        // taken from the first request, and each later request of the handle must repeat the same
        // nonce and password.
        if (group.mode == Mode::Token) {
            // The session's own nonce and encrypted password, from its first
            // request; the password decrypts to the plain one.
            ASSERT_FALSE(mine.empty());
            nonce = Between(mine[0].first, "<nc>", "</nc>");
            token = Between(mine[0].first, "<password>", "</password>");
            EXPECT_EQ(nonce.size(), 32u);
            EXPECT_EQ(token, outcomes[i].headerPassword);
            // The decrypted text comes in a full 16-byte block. "p<w&/@03" has 8 characters and is
            // therefore compared with 8 zero bytes after it.
            std::string padded = Password(i);
            padded.resize(16, '\0');
            EXPECT_EQ(DecryptHeaderPassword(User(i), nonce, token), padded);
        }
        const Expected want = ExpectedRequests(group.mode, i, token, nonce);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(mine.size(), want.attributed.size());
        for (size_t k = 0; k < mine.size(); ++k) {
            EXPECT_EQ(mine[k].first, want.attributed[k].first) << "request " << k;
            EXPECT_EQ(mine[k].second, want.attributed[k].second) << "request " << k;
        }
        anonymous.insert(anonymous.end(), want.anonymous.begin(), want.anonymous.end());
    }
    EXPECT_EQ(got.size(), static_cast<size_t>(kHandles)) << "requests of a user no handle has";
    // Requests without a user name cannot be put in order by handle, so both lists are sorted and
    // compared as collections in which the number of equal entries still counts.
    std::sort(anonymous.begin(), anonymous.end());
    std::sort(gotAnonymous.begin(), gotAnonymous.end());
    // Comparing inside EXPECT_TRUE keeps a failure short: the message gives the two sizes and not
    // hundreds of request bodies.
    EXPECT_TRUE(anonymous == gotAnonymous) << "requests that name no user: " << gotAnonymous.size() << " sent, "
                                           << anonymous.size() << " expected";
    // Seven operations per round are each accepted once, giving 16 * 3 * 7 = 336. The stream key
    // request and the probe add nothing to it.
    EXPECT_EQ(device.DigestAccepted(), group.mode == Mode::Digest ? kHandles * kRounds * 7 : 0);
}

TEST(Concurrency, HandlesInThreadsOfTheirOwnAllAtOnce) {
    TrustFakeCa trust;  // set before any thread starts
    constexpr size_t kGroupCount = sizeof kGroups / sizeof kGroups[0];
    std::vector<std::unique_ptr<FakeDevice>> devices;
    for (const Group& group : kGroups) {
        devices.push_back(std::make_unique<FakeDevice>(FakeDevice::Options{group.tls, fake::CertKind::Trusted, 0}));
        FakeDevice& device = *devices.back();
        device.Respond(Responder());
        if (group.mode == Mode::Digest) {
            fake::DigestOptions digest;
            digest.mode = fake::DigestMode::Challenge;
            // Digest checking happens on the device, so it needs the plain passwords of all
            // handles before the first request arrives.
            for (int i = 0; i < kHandles; ++i) digest.accounts[User(i)] = Password(i);
            device.SetDigest(digest);
        }
    }

    // One slot per handle over all groups, at g * kHandles + i. The array is allocated before the
    // threads start and does not move while they write to it.
    auto outcomes = std::make_unique<Outcome[]>(kGroupCount * kHandles);
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    std::vector<std::thread> threads;
    for (size_t g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < kHandles; ++i) {
            // The extra path is what switches the session to the encrypted password; in the other
            // groups it stays empty.
            const std::string url = devices[g]->Url(User(i), Password(i), kGroups[g].mode == Mode::Token
                                                                                ? "/passwordencryption"
                                                                                : "");
            // url, g and i are copied because the loops change or end them before the thread uses
            // them. The rest is taken by reference and stays valid, since all threads are joined
            // in this function.
            threads.emplace_back([&, url, g, i] {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    // The threads wait at this gate so that none gets a head start while others
                    // are still being created. The condition covers a wakeup without cause and
                    // also a thread that arrives after the signal was given.
                    go.wait(lock, [&] { return started; });
                }
                RunHandle(url, i, outcomes[g * kHandles + i]);
            });
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        started = true;
    }
    go.notify_all();
    // The outcomes are read without a lock below, which is correct only after each thread has
    // ended.
    for (std::thread& thread : threads) thread.join();

    for (size_t g = 0; g < kGroupCount; ++g) {
        const Group& group = kGroups[g];
        SCOPED_TRACE(group.name);
        for (int i = 0; i < kHandles; ++i) {
            SCOPED_TRACE(User(i));
            const Outcome& out = outcomes[g * kHandles + i];
            // If the handle was not created, the rest of its outcome was never filled in, so the
            // test stops here.
            ASSERT_EQ(out.create, 0);
            EXPECT_EQ(out.remove, 0);
            if (group.mode == Mode::Digest) {
                // Its stream-key request met a 401 before the probe: no key.
                EXPECT_EQ(out.existKey, -1);
                EXPECT_STREQ(out.key, "");
            } else {
                EXPECT_EQ(out.existKey, 0);
                EXPECT_EQ(std::string(out.key), "key-" + User(i));
            }
            // In token mode the session keeps the encrypted password, which ExpectRequests
            // compares with the one that was sent.
            if (group.mode != Mode::Token) {
                EXPECT_EQ(out.headerPassword, Password(i));
            }
            for (int r = 0; r < kRounds; ++r) {
                SCOPED_TRACE("round " + N(r));
                ExpectRound(out.rounds[r], i, r);
            }
        }
        // The pointer leads to the first of this group's 16 outcomes, so ExpectRequests can index
        // them by handle alone.
        ExpectRequests(group, *devices[g], &outcomes[g * kHandles]);
    }
}

}  // namespace

// Login lock, users and security abilities, end to end against the fake
// device.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "RZBase/RZTime.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/users_security.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

using UsersSecurity = fake::DeviceSession;
using Rights = std::map<std::string, bool>;

// The content part expected in requests that carry no parameters. The tests compare the whole
// request body, so an empty element is not the same as a missing one.
const std::string kEmpty = "<content></content>";

// ---- Login lock ---------------------------------------------------------------------

void ExpectLock(const LoginLockInfo& lock, uint8_t state, uint32_t time, uint32_t tries) {
    EXPECT_EQ(lock.lockstate, state);
    EXPECT_EQ(lock.freeunlocktime, time);
    EXPECT_EQ(lock.freetrynumber, tries);
}

TEST_F(UsersSecurity, LoginLockDetailsAreReadOnlyWithErrorMinusFour) {
    // The cases fix how the lock details are read. An element counts at any depth below lockinfo,
    // as the one inside x shows, but not outside lockinfo. The text "false" gives 0, while
    // "locked" and "FALSE" give 1, so the comparison is case-sensitive. An empty element keeps the
    // old value: with an empty lockstate and a freetrynumber of 0, the state stays 9 and the tries
    // become 0. A reply without an error element gives -1, and an HTTP failure gives its status.
    struct Case {
        Reply reply;
        int rc;
        uint8_t state;
        uint32_t time, tries;
    } cases[] = {
        {{200, {}, XmlReply(-4, "<lockinfo><lockstate>true</lockstate><freeunlocktime>120</freeunlocktime>"
                                "<freetrynumber>3</freetrynumber></lockinfo>")},
         -4, 1, 120, 3},
        {{200, {}, XmlReply(-4, "<lockinfo><x><lockstate>false</lockstate></x></lockinfo>")}, -4, 0, 77, 88},
        {{200, {}, XmlReply(-4, "<lockinfo><lockstate>locked</lockstate></lockinfo>")}, -4, 1, 77, 88},
        {{200, {}, XmlReply(-4, "<lockinfo><lockstate>FALSE</lockstate></lockinfo>")}, -4, 1, 77, 88},
        {{200, {}, XmlReply(-4, "<lockinfo><lockstate></lockstate><freetrynumber>0</freetrynumber></lockinfo>")},
         -4, 9, 77, 0},
        {{200, {}, XmlReply(-4, "<lockstate>false</lockstate><freetrynumber>1</freetrynumber>")}, -4, 9, 77, 88},
        {{200, {}, XmlReply(0, "<lockinfo><lockstate>false</lockstate><freetrynumber>1</freetrynumber></lockinfo>")},
         0, 9, 77, 88},
        {{200, {}, XmlReply(-5, "<lockinfo><lockstate>false</lockstate></lockinfo>")}, -5, 9, 77, 88},
        {{200, {}, XmlReply(17, "")}, 17, 9, 77, 88},
        {{200, {}, "<envelope><lockinfo><lockstate>false</lockstate></lockinfo></envelope>"}, -1, 9, 77, 88},
        {{200, {}, "<envelope"}, -1, 9, 77, 88},
        {{500, {}, XmlReply(-4, "<lockinfo><lockstate>false</lockstate></lockinfo>")}, 500, 9, 77, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.system.login", c.reply);
        // The values 9, 77 and 88 appear in no reply, so finding one afterwards proves that the
        // field was not written.
        LoginLockInfo lock{9, 77, 88};
        EXPECT_EQ(RZCGIConfigGetSystemLogin(handle, &lock), c.rc);
        // The request is checked for the failing replies too, because it is sent before the
        // outcome is known.
        EXPECT_EQ(device.Last().body, XmlRequest("get.system.login", kEmpty));
        ExpectLock(lock, c.state, c.time, c.tries);
    }
}

// ---- Secure ability -----------------------------------------------------------------

CRZTime Now() {
    CRZTime now;
    now.FillCurrentTime();
    return now;
}

// Turns the separate date fields back into one number, so that two times can be compared and
// subtracted across minute, day or year borders.
int64_t Milliseconds(const SecureTime& t) {
    CRZTime time;
    time.SetYear(t.year);
    time.SetMonth(t.month);
    time.SetDay(t.day);
    time.SetHour(t.hour);
    time.SetMinute(t.minute);
    time.SetSecond(t.second);
    time.SetMillisecond(t.millisecond);
    return time.ToMilliseconds();
}

// A time in 1999 cannot equal the current time plus the five seconds used below, so it marks an
// unlock time that was left alone.
const SecureTime kMarkedTime{1999, 1, 2, 3, 4, 5, 6};

// Adds a record with recognisable old values to the session fixture. A field that still holds its
// old value after a call was not written by it.
struct SecureAbilityTest : UsersSecurity {
    SecureAbility Marked() {
        SecureAbility ability;
        ability.delay = -9;
        ability.salt = "old";
        ability.unlockTime = kMarkedTime;
        return ability;
    }
};

// The unlock time is the moment of the call plus the delay in seconds. Since that moment is not
// known exactly, it is bracketed: with a delay of 300, the result must lie between before + 300000
// and after + 300000 milliseconds. Zero and negative delays follow the same rule, so -60 gives a
// time one minute in the past.
TEST_F(SecureAbilityTest, DelaySetsTheUnlockTimeAfterTheRequest) {
    for (int32_t delay : {300, 0, -60, 2147483647}) {
        SCOPED_TRACE(delay);
        device.Queue("g.secure.ability",
                     XmlReply(0, "<secure><salt>s&amp;alt</salt><Delaytime>" + std::to_string(delay) +
                                     "</Delaytime></secure>"));
        SecureAbility ability = Marked();
        // The clock has to be read directly on both sides of the call. Moving either reading
        // across the call would make the bounds wrong.
        const int64_t before = Now().ToMilliseconds();
        ASSERT_EQ(RZCGIGetSecureAbility(handle, &ability), 0);
        const int64_t after = Now().ToMilliseconds();
        EXPECT_EQ(device.Last().body, XmlRequest("g.secure.ability", kEmpty));
        EXPECT_EQ(ability.salt, "s&alt");
        EXPECT_EQ(ability.delay, delay);
        const int64_t unlock = Milliseconds(ability.unlockTime);
        // The delay is widened before the multiplication, because 2147483647 * 1000 does not fit
        // in 32 bits.
        EXPECT_GE(unlock, before + int64_t{delay} * 1000);
        EXPECT_LE(unlock, after + int64_t{delay} * 1000);
    }
}

TEST_F(SecureAbilityTest, ErrorIsNotConsultedButBothElementsAreRequired) {
    // Here an error of 9, or no error element, still gives 0, unlike the other two readers. The
    // salt is stored before the delay is looked for, so a reply with no Delaytime returns -1 yet
    // leaves the new salt behind. Without a salt the delay is not read. An empty element counts as
    // present and keeps the old value. Element names are case-sensitive: delaytime does not match.
    struct Case {
        Reply reply;
        int rc;
        std::string salt;
        // True when both the delay and the unlock time derived from it are expected to change; the
        // two are written together or not at all.
        bool delaySet;
    } cases[] = {
        {{200, {}, XmlReply(9, "<salt>abc</salt><Delaytime>5</Delaytime>")}, 0, "abc", true},
        {{200, {}, "<envelope><salt>abc</salt><Delaytime>5</Delaytime></envelope>"}, 0, "abc", true},
        {{200, {}, XmlReply(0, "<salt>abc</salt>")}, -1, "abc", false},
        {{200, {}, XmlReply(0, "<Delaytime>5</Delaytime>")}, -1, "old", false},
        {{200, {}, XmlReply(0, "<salt>abc</salt><Delaytime></Delaytime>")}, 0, "abc", false},
        {{200, {}, XmlReply(0, "<salt></salt><Delaytime>5</Delaytime>")}, 0, "old", true},
        {{200, {}, XmlReply(0, "<salt>abc</salt><delaytime>5</delaytime>")}, -1, "abc", false},
        {{200, {}, "salt"}, -1, "old", false},
        {{404, {}, XmlReply(0, "<salt>abc</salt><Delaytime>5</Delaytime>")}, 404, "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("g.secure.ability", c.reply);
        SecureAbility ability = Marked();
        EXPECT_EQ(RZCGIGetSecureAbility(handle, &ability), c.rc);
        EXPECT_EQ(ability.salt, c.salt.c_str());
        if (c.delaySet) {
            EXPECT_EQ(ability.delay, 5);
            // A difference from the mark is enough here, since the test above checks the exact
            // time.
            EXPECT_NE(Milliseconds(ability.unlockTime), Milliseconds(kMarkedTime));
        } else {
            EXPECT_EQ(ability.delay, -9);
            EXPECT_EQ(Milliseconds(ability.unlockTime), Milliseconds(kMarkedTime));
        }
    }
}

// ---- User rights --------------------------------------------------------------------

std::string Right(const std::string& name, const std::string& enable) {
    // The arguments go into the markup unescaped, so callers must pass plain text.
    return "<authority><authorityname>" + name + "</authorityname><enable>" + enable + "</enable></authority>";
}

TEST_F(UsersSecurity, UserRightsAddOrOverwriteEntries) {
    // The reply is merged into the caller's map. Playback comes twice and the later true wins.
    // "TRUE" is not "true", so ptz becomes false. Record has an empty enable and keeps its old
    // true. An empty name, or a missing enable as for backup, adds no entry. Config is found
    // although it sits one level deeper.
    device.Queue("get.user.info",
                 XmlReply(0, "<user><authoritylist>" + Right("preview", "true") + Right("playback", "false") +
                                 Right("ptz", "TRUE") + Right("record", "") + Right("", "true") +
                                 "<authority><authorityname>backup</authorityname></authority>"
                                 "<authority><x><authorityname>config</authorityname><enable>true</enable></x>"
                                 "</authority>" +
                                 Right("playback", "true") + "</authoritylist></user>"));
    Rights rights{{"kept", true}, {"preview", false}, {"record", true}};
    ASSERT_EQ(RZCGIGetUserInfo(handle, "operator", &rights), 0);
    EXPECT_EQ(device.Last().body,
              XmlRequest("get.user.info", "<content><username>operator</username></content>"));
    const Rights expected{{"kept", true},    {"preview", true}, {"playback", true},
                          {"ptz", false},    {"record", true},  {"config", true}};
    EXPECT_EQ(rights, expected);
}

// Only the first RZCGI_USER_RIGHTS_MAX children of the list are read.
TEST_F(UsersSecurity, UserRightsStopAtTheMaximum) {
    std::string list = "<x/>";  // a child without a right counts too
    // Together with the x element this makes RZCGI_USER_RIGHTS_MAX + 5 children, five more than
    // are read. The x takes one place, so the last right read is number RZCGI_USER_RIGHTS_MAX - 1.
    for (uint32_t i = 1; i < RZCGI_USER_RIGHTS_MAX + 5; ++i) list += Right("r" + std::to_string(i), "true");
    device.Queue("get.user.info", XmlReply(0, "<authoritylist>" + list + "</authoritylist>"));
    Rights rights;
    ASSERT_EQ(RZCGIGetUserInfo(handle, "admin", &rights), 0);
    EXPECT_EQ(rights.size(), RZCGI_USER_RIGHTS_MAX - 1);
    EXPECT_EQ(rights.count("r" + std::to_string(RZCGI_USER_RIGHTS_MAX - 1)), 1u);
    EXPECT_EQ(rights.count("r" + std::to_string(RZCGI_USER_RIGHTS_MAX)), 0u);
}

// Rights given per channel, 16 kinds for each of 128 channels, are read
// whole.
TEST_F(UsersSecurity, UserRightsOfEveryChannelAreReadWhole) {
    std::string list;
    Rights expected;
    for (int channel = 1; channel <= 128; ++channel)
        for (int kind = 0; kind < 16; ++kind) {
            const std::string name = "right" + std::to_string(kind) + "_ch" + std::to_string(channel);
            const bool on = (channel + kind) % 3 == 0;
            list += Right(name, on ? "true" : "false");
            expected[name] = on;
        }
    device.Queue("get.user.info", XmlReply(0, "<authoritylist>" + list + "</authoritylist>"));
    Rights rights;
    ASSERT_EQ(RZCGIGetUserInfo(handle, "admin", &rights), 0);
    EXPECT_EQ(rights.size(), 2048u);
    EXPECT_EQ(rights, expected);
}

TEST_F(UsersSecurity, UserNameIsEscaped) {
    // An empty list is a success that adds nothing, unlike a missing list, which gives -1 in the
    // failure cases below.
    device.Queue("get.user.info", XmlReply(0, "<authoritylist/>"));
    Rights rights;
    // Sent as it is, this name would close the username element early and add another one,
    // changing the structure of the request.
    ASSERT_EQ(RZCGIGetUserInfo(handle, "a<b>&</username><x>", &rights), 0);
    EXPECT_EQ(device.Last().body,
              XmlRequest("get.user.info",
                         "<content><username>a&lt;b&gt;&amp;&lt;/username&gt;&lt;x&gt;</username></content>"));
    EXPECT_TRUE(rights.empty());
}

TEST_F(UsersSecurity, UserRightsFailuresLeaveTheMap) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(3, "<authoritylist>" + Right("a", "true") + "</authoritylist>")}, 3},
        {{200, {}, XmlReply(0, Right("a", "true"))}, -1},
        {{200, {}, "<envelope><authoritylist>" + Right("a", "true") + "</authoritylist></envelope>"}, -1},
        {{200, {}, "<<"}, -1},
        {{500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.user.info", c.reply);
        // The old entry shows that a failed read neither clears the map nor adds the right "a"
        // that some of these replies contain.
        Rights rights{{"kept", false}};
        EXPECT_EQ(RZCGIGetUserInfo(handle, "admin", &rights), c.rc);
        EXPECT_EQ(rights, (Rights{{"kept", false}}));
    }
}

TEST_F(UsersSecurity, NullArgumentsSendNothing) {
    // Each call has a single null argument, so the test does not fix which code wins when both the
    // handle and another argument are null. The filled records must come back unchanged.
    Rights rights;
    LoginLockInfo lock{1, 2, 3};
    SecureAbility ability;
    ability.delay = 4;
    EXPECT_EQ(RZCGIConfigGetSystemLogin(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIGetSecureAbility(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIGetUserInfo(handle, nullptr, &rights), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIGetUserInfo(handle, "admin", nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIConfigGetSystemLogin(nullptr, &lock), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIGetSecureAbility(nullptr, &ability), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIGetUserInfo(nullptr, "admin", &rights), RZCGI_ERR_HANDLE);
    EXPECT_NO_REQUEST(device);
    ExpectLock(lock, 1, 2, 3);
    EXPECT_EQ(ability.delay, 4);
}

}  // namespace

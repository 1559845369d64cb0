// Cloud accounts: the list the library allocates, the unbinding of marked
// accounts and the cloud switch, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/cloud_accounts.h"
#include "session/session_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using CloudAccounts = fake::DeviceSession;

const std::string kListRequest = XmlRequest("get.network.account", "<content></content>");

// The creator is ten times the id, so a mix-up of the two fields shows: id 7 gives 70, id -8 gives
// -80. The name is inserted without escaping, so callers must pass text that is already valid XML.
std::string AccountXml(int id, const std::string& name, const std::string& type, int chn) {
    return "<Account><id>" + std::to_string(id) + "</id><account>" + name + "</account><type>" + type +
           "</type><createTime>2024-01-02 03:04:05</createTime><creator>" + std::to_string(id * 10) +
           "</creator><chnNo>" + std::to_string(chn) + "</chnNo><powers>live,playback</powers>"
           "<weekdays>1,2,3</weekdays><periods>00:00-23:59</periods></Account>";
}

// The num is a separate text, so a test can let it disagree with the accounts present or exceed 32
// bits.
std::string ListReply(const std::string& num, const std::string& accounts) {
    return XmlReply(0, "<num>" + num + "</num><RelatedAccount>" + accounts + "</RelatedAccount>");
}

// An address that is only compared, never read or freed. It tells a pointer the call left alone
// from one it set to null.
CloudAccount* const kSentinel = reinterpret_cast<CloudAccount*>(0x1234);

TEST_F(CloudAccounts, ListFillsEveryFieldOfEachAccount) {
    // The "Other" element between the accounts has an id of its own. It must be skipped, so that
    // entry 1 is the account with id -8.
    device.Queue("get.network.account",
                 ListReply("2", AccountXml(7, "user@example.com", "phone", 3) + "<Other><id>99</id></Other>" +
                                    AccountXml(-8, "second &amp; more", "web", 0)));
    CloudAccount* accounts = kSentinel;
    uint32_t count = 99;
    ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kListRequest);
    ASSERT_EQ(count, 2u);
    // These must be assertions that stop the test, as the lines below read through the pointer.
    ASSERT_NE(accounts, kSentinel);
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts[0].id, 7);
    EXPECT_STREQ(accounts[0].account, "user@example.com");
    EXPECT_STREQ(accounts[0].type, "phone");
    EXPECT_STREQ(accounts[0].createTime, "2024-01-02 03:04:05");
    EXPECT_EQ(accounts[0].creator, 70);
    EXPECT_EQ(accounts[0].chnNo, 3);
    EXPECT_STREQ(accounts[0].powers, "live,playback");
    EXPECT_STREQ(accounts[0].weekdays, "1,2,3");
    EXPECT_STREQ(accounts[0].periods, "00:00-23:59");
    // The reply has no such element, so the field must come out zero. Otherwise passing a fresh
    // list to the unbinding would remove accounts nobody marked.
    EXPECT_EQ(accounts[0].deleteMark, 0u);
    EXPECT_EQ(accounts[1].id, -8);
    EXPECT_STREQ(accounts[1].account, "second & more");
    EXPECT_STREQ(accounts[1].type, "web");
    EXPECT_EQ(accounts[1].creator, -80);
    // The library allocated the array, and the caller gives it back through this call with a valid
    // handle.
    EXPECT_EQ(RZCGIConfigCloudAccountFree(handle, accounts), 0);
}

// An account lacking elements keeps those fields zero; texts too long for
// their fields are cut to the width less one.
TEST_F(CloudAccounts, ListCutsLongTextsAndSkipsMissingElements) {
    // The type has 16 characters and the powers 50, one more than each field can hold beside its
    // terminator, so they test the exact limit. The account with 200 is far beyond it. The empty
    // id must read as 0, like an absent number.
    device.Queue("get.network.account",
                 ListReply("1", "<Account><account>" + std::string(200, 'a') + "</account><type>" +
                                    std::string(16, 't') + "</type><powers>" + std::string(50, 'p') +
                                    "</powers><id></id></Account>"));
    CloudAccount* accounts = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), 0);
    ASSERT_EQ(count, 1u);
    // Building a string from the array stops at the first zero byte, so this comparison checks the
    // terminator as well as the cut.
    EXPECT_EQ(std::string(accounts[0].account), std::string(127, 'a'));
    EXPECT_EQ(std::string(accounts[0].type), std::string(15, 't'));
    EXPECT_EQ(std::string(accounts[0].powers), std::string(49, 'p'));
    EXPECT_EQ(accounts[0].id, 0);
    EXPECT_STREQ(accounts[0].createTime, "");
    EXPECT_EQ(accounts[0].chnNo, 0);
    RZCGIConfigCloudAccountFree(handle, accounts);
}

// The count is the device's "num", never more than the accounts the reply
// holds.
TEST_F(CloudAccounts, ListCountIsNumCappedByTheAccountsPresent) {
    // The smaller of the two numbers wins: num 3 with 2 accounts gives 2, num 1 with 3 accounts
    // gives 1. The two huge values, one of them beyond 32 bits, show that num alone must not
    // decide the size of the array.
    struct Case {
        std::string num;
        int accounts;
        uint32_t count;
    } cases[] = {{"3", 2, 2}, {"1", 3, 1}, {"2147483647", 2, 2}, {"99999999999", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        std::string xml;
        for (int i = 0; i < c.accounts; ++i) xml += AccountXml(i + 1, "acc" + std::to_string(i), "t", i);
        device.Queue("get.network.account", ListReply(c.num, xml));
        CloudAccount* accounts = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), 0);
        ASSERT_EQ(count, c.count);
        // The ids were numbered from 1 in reply order, so this shows that the first accounts are
        // kept and their order is preserved.
        for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(accounts[i].id, static_cast<int32_t>(i + 1));
        RZCGIConfigCloudAccountFree(handle, accounts);
    }
}

// Each field comes from the first element of its name anywhere below the
// "Account", nested ones included; when that element has no text the field
// stays empty, whatever a later element of the name holds.
TEST_F(CloudAccounts, ListReadsTheFirstElementOfEachName) {
    struct Case {
        std::string account;
        int32_t id;
        const char* name;
    } cases[] = {
        {"<Account><x><id>5</id></x><id>6</id><account/><account>later</account></Account>", 5, ""},
        {"<Account><id>6</id><x><id>5</id></x><account>first</account><account>later</account></Account>", 6,
         "first"},
        {"<Account><id></id><id>7</id><x><account>inner</account></x></Account>", 0, "inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        device.Queue("get.network.account", ListReply("1", c.account));
        CloudAccount* accounts = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), 0);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(accounts[0].id, c.id);
        EXPECT_STREQ(accounts[0].account, c.name);
        EXPECT_STREQ(accounts[0].type, "");
        EXPECT_EQ(accounts[0].chnNo, 0);
        RZCGIConfigCloudAccountFree(handle, accounts);
    }
}

// Three ways to an empty list: num 0 although an account is present, a negative num, and a num of
// 2 without an Account element. The call succeeds with count 0 and does not touch the pointer, so
// a caller must look at the count, or start with a null pointer, before using or freeing it.
TEST_F(CloudAccounts, ListWithoutAccountsLeavesThePointer) {
    for (const std::string& reply : {ListReply("0", AccountXml(1, "a", "t", 1)), ListReply("-2", ""),
                                     ListReply("2", "<Other></Other>")}) {
        SCOPED_TRACE(reply);
        device.Queue("get.network.account", reply);
        CloudAccount* accounts = kSentinel;
        uint32_t count = 5;
        EXPECT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(accounts, kSentinel);
    }
}

TEST_F(CloudAccounts, ListFailures) {
    // How far the call got decides what it changed. A device error, a reply that is not XML or an
    // HTTP status leaves both outputs alone. A missing content or an empty num sets the count to
    // 0. A num without a RelatedAccount element also sets the pointer to null.
    struct Case {
        Reply reply;
        int rc;
        uint32_t count;              // after the call (5 before)
        CloudAccount* accounts;      // after the call (kSentinel before)
    } cases[] = {
        {{200, {}, XmlReply(4, "<num>1</num><RelatedAccount>" + AccountXml(1, "a", "t", 1) + "</RelatedAccount>")},
         4, 5, kSentinel},
        {{200, {}, "not xml"}, -1, 5, kSentinel},
        {{200, {}, fake::XmlReplyNoContent(0)}, -1, 0, kSentinel},
        {{200, {}, XmlReply(0, "<num></num><RelatedAccount></RelatedAccount>")}, -1, 0, kSentinel},
        {{200, {}, XmlReply(0, "<num>2</num>" + AccountXml(1, "a", "t", 1))}, -1, 0, nullptr},
        {{404, {}, ""}, 404, 5, kSentinel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.network.account", c.reply);
        // Both outputs are set anew for each case, because some cases change them.
        CloudAccount* accounts = kSentinel;
        uint32_t count = 5;
        EXPECT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), c.rc);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(accounts, c.accounts);
    }
}

TEST_F(CloudAccounts, ArraysOfTwoListsAreIndependent) {
    device.Queue("get.network.account", ListReply("1", AccountXml(1, "first", "t", 1)));
    device.Queue("get.network.account", ListReply("1", AccountXml(2, "second", "t", 2)));
    CloudAccount* a = nullptr;
    CloudAccount* b = nullptr;
    uint32_t na = 0, nb = 0;
    ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &a, &na), 0);
    ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &b, &nb), 0);
    EXPECT_NE(a, b);
    // Releasing the first array must leave the second readable, which the next line checks through
    // its text.
    EXPECT_EQ(RZCGIConfigCloudAccountFree(handle, a), 0);
    EXPECT_STREQ(b[0].account, "second");
    // A null handle does not release the array.
    EXPECT_EQ(RZCGIConfigCloudAccountFree(nullptr, b), -5);
    EXPECT_STREQ(b[0].account, "second");
    // After the refused call the array still belonged to the caller, so it has to be released here
    // with a valid handle.
    EXPECT_EQ(RZCGIConfigCloudAccountFree(handle, b), 0);
    // A null array is accepted and gives 0, so callers need no check of their own.
    EXPECT_EQ(RZCGIConfigCloudAccountFree(handle, nullptr), 0);
    // Releasing is purely local: the two requests counted are the two lists, and the four free
    // calls added none.
    EXPECT_EQ(device.Count(), 2u);
}

TEST_F(CloudAccounts, UnbindSendsTheMarkedAccountsOnly) {
    CloudAccount accounts[3];
    std::memset(accounts, 0, sizeof accounts);
    // Mark 0 keeps this entry out of the request. Of the marked ones only id, type and chnNo are
    // sent, with the number of them in num behind the last account.
    accounts[0] = {11, "zero", "phone", "", 0, 1, "", "", "", 0};
    accounts[1] = {12, "one", "we<b>&", "", 0, 2, "", "", "", 1};
    // Any nonzero mark counts, not just 1, and negative ids and channels are sent with their sign.
    accounts[2] = {-13, "two", "", "", 0, -3, "", "", "", 0xffffffffu};
    // The type fills all 16 bytes of its field and is sent whole, not cut to 15.
    std::memset(accounts[2].type, 'T', sizeof accounts[2].type);  // no terminator
    device.Queue("set.network.account", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigUnbindCloudAccount(handle, accounts, 3), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.network.account",
                                  "<content><DeletedAccount><Account><id>12</id><type>we&lt;b&gt;&amp;</type>"
                                  "<chnNo>2</chnNo></Account><Account><id>-13</id><type>" +
                                      std::string(16, 'T') +
                                      "</type><chnNo>-3</chnNo></Account><num>2</num></DeletedAccount></content>"));

    // Only entry 1 of two marked.
    accounts[1].deleteMark = 1;
    // Entry 2 still carries its mark, but the count of 2 passed below ends the array before it.
    accounts[0].deleteMark = 0;
    device.Queue("set.network.account", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigUnbindCloudAccount(handle, accounts, 2), 0);
    EXPECT_EQ(Body(1), XmlRequest("set.network.account",
                                  "<content><DeletedAccount><Account><id>12</id><type>we&lt;b&gt;&amp;</type>"
                                  "<chnNo>2</chnNo></Account><num>1</num></DeletedAccount></content>"));
}

// Without a mark the request is still sent, with num 0. A caller who wants to save the round trip
// has to check the marks itself.
TEST_F(CloudAccounts, UnbindWithoutMarksStillAsks) {
    CloudAccount accounts[2];
    std::memset(accounts, 0, sizeof accounts);
    device.Queue("set.network.account", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigUnbindCloudAccount(handle, accounts, 2), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.network.account",
                                  "<content><DeletedAccount><num>0</num></DeletedAccount></content>"));
}

TEST_F(CloudAccounts, UnbindArgumentsAndReplies) {
    CloudAccount one;
    std::memset(&one, 0, sizeof one);
    one.deleteMark = 1;
    // A null array gives -1 here, not the -4 that the list gives for null outputs.
    EXPECT_EQ(RZCGIConfigUnbindCloudAccount(handle, nullptr, 1), -1);
    // A count of 0 succeeds without a request, unlike an array of unmarked entries, which does
    // send one.
    EXPECT_EQ(RZCGIConfigUnbindCloudAccount(handle, &one, 0), 0);
    EXPECT_EQ(RZCGIConfigUnbindCloudAccount(nullptr, &one, 1), -5);
    // Must stand before the cases below, which do send requests.
    EXPECT_NO_REQUEST(device);
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(21, "")}, 21},
        {{200, {}, "garbage"}, -1},
        {{200, {}, "<envelope><body></body></envelope>"}, -1},
        {{503, {}, ""}, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("set.network.account", c.reply);
        EXPECT_EQ(RZCGIConfigUnbindCloudAccount(handle, &one, 1), c.rc);
    }
}

// The list waits 15 s and the unbinding 30 s; the cloud switch the usual 5 s.
TEST_F(CloudAccounts, AccountRequestsWaitLongerThanUsual) {
    // Has to exist before the first call, since the comparison at the end expects the timeouts of
    // all three requests, in milliseconds.
    TimeoutLog timeouts;
    device.Queue("get.network.account", ListReply("1", AccountXml(1, "a", "t", 1)));
    device.Queue("set.network.account", XmlReply(0, ""));
    device.Queue("set.network.cloud", XmlReply(0, ""));
    CloudAccount* accounts = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), 0);
    EXPECT_EQ(count, 1u);
    RZCGIConfigCloudAccountFree(handle, accounts);
    CloudAccount one;
    // The record is unmarked, which is enough here: the request goes out with num 0 and its
    // timeout is logged.
    std::memset(&one, 0, sizeof one);
    EXPECT_EQ(RZCGIConfigUnbindCloudAccount(handle, &one, 1), 0);
    EXPECT_EQ(RZCGIConfigSetCloudEnable(handle, 1), 0);
    // The whole log is compared in order of the calls, so the free call in between must not add an
    // entry.
    EXPECT_EQ(timeouts.Values(), (std::vector<unsigned>{15000, 30000, 5000}));
}

// A list longer than the maximum gives its first RZCGI_CLOUD_ACCOUNTS_MAX accounts.
TEST_F(CloudAccounts, ListStopsAtTheMaximum) {
    std::string xml;
    // Writes one account more than the maximum, so the number present cannot be what ends the
    // list. An id alone is enough, as absent elements leave their fields zero.
    for (uint32_t i = 1; i <= RZCGI_CLOUD_ACCOUNTS_MAX + 1; ++i)
        xml += "<Account><id>" + std::to_string(i) + "</id></Account>";
    device.Queue("get.network.account", ListReply("100000", xml));
    CloudAccount* accounts = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, &count), 0);
    ASSERT_EQ(count, RZCGI_CLOUD_ACCOUNTS_MAX);
    EXPECT_EQ(accounts[0].id, 1);
    // The last entry has the id of the maximum itself, so the surplus account was dropped from the
    // end.
    EXPECT_EQ(accounts[RZCGI_CLOUD_ACCOUNTS_MAX - 1].id, static_cast<int32_t>(RZCGI_CLOUD_ACCOUNTS_MAX));
    RZCGIConfigCloudAccountFree(handle, accounts);
}

TEST_F(CloudAccounts, CloudSwitchSendsTrueOrFalse) {
    // Any nonzero byte means on: 2 and 255 must be sent as "true" too, not as numbers.
    const struct {
        uint8_t enable;
        const char* text;
    } cases[] = {{1, "true"}, {2, "true"}, {255, "true"}, {0, "false"}};
    // The log is not cleared between cases, so the index moves on with each request.
    size_t i = 0;
    for (const auto& c : cases) {
        device.Queue("set.network.cloud", XmlReply(0, ""));
        ASSERT_EQ(RZCGIConfigSetCloudEnable(handle, c.enable), 0);
        EXPECT_EQ(Body(i++), XmlRequest("set.network.cloud", std::string("<content><network><cloud><enable>") +
                                                                 c.text + "</enable></cloud></network></content>"));
    }
    device.Queue("set.network.cloud", XmlReply(8, ""));
    EXPECT_EQ(RZCGIConfigSetCloudEnable(handle, 1), 8);
    // Well-formed XML without an error element counts as a failure, not as success.
    device.Queue("set.network.cloud", "<x/>");
    EXPECT_EQ(RZCGIConfigSetCloudEnable(handle, 1), -1);
    EXPECT_EQ(RZCGIConfigSetCloudEnable(nullptr, 1), -5);
}

TEST_F(CloudAccounts, ListRejectsNullOutputsWithoutARequest) {
    CloudAccount* accounts = nullptr;
    uint32_t count = 0;
    // Each output is required on its own, and both are checked before anything is sent.
    EXPECT_EQ(RZCGIConfigGetCloudAccount(handle, nullptr, &count), -4);
    EXPECT_EQ(RZCGIConfigGetCloudAccount(handle, &accounts, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetCloudAccount(nullptr, &accounts, &count), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace

// Replies that once broke a promise of the device readers (storage,
// recording, encoding, cameras), found by the fuzz targets and kept in their
// corpora; each case here reproduces one against the fake device and checks
// what the reader hands back now. Arithmetic faults show in the sanitizer
// build, which stops at undefined behaviour.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "device_support.h"
#include "rzcgi/device/media_search.h"
#include "rzcgi/device/storage_raid.h"

using fake::XmlReply;

namespace {

using DeviceReplyFaults = fake::DeviceSession;

// A disk or array id anywhere in the 64-bit range is stored as id - 1 modulo
// 2^32, without a signed overflow at the bottom of the range.
TEST_F(DeviceReplyFaults, StorageIdsOfTheWholeRangeReadWithoutOverflow) {
    const struct {
        const char* id;
        uint32_t stored;
    } cases[] = {
        {"1", 0u},
        {"0", UINT32_MAX},
        {"-9223372036854775808", UINT32_MAX},
        {"9223372036854775807", UINT32_MAX - 1},
        {"4294967297", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string id = std::string("<id>") + c.id + "</id>";
        device.Queue("get.raid.hdd", XmlReply(0, "<hddinfo><hdd>" + id + "<type>SATA</type></hdd></hddinfo>"));
        HddList disks{};
        ASSERT_EQ(RZCGIConfigGetHDD(handle, &disks), 0);
        ASSERT_EQ(disks.count, 1u);
        EXPECT_EQ(disks.hdd[0].id, c.stored);
        EXPECT_STREQ(disks.hdd[0].type, "SATA");

        device.Queue("get.raid.base", XmlReply(0, "<raid>" + id + "<hdd>1,2</hdd></raid>"));
        RaidList arrays{};
        ASSERT_EQ(RZCGIConfigGetHDDVersionRaid(handle, &arrays), 0);
        ASSERT_EQ(arrays.count, 1u);
        EXPECT_EQ(arrays.raid[0].id, c.stored);
        EXPECT_EQ(arrays.raid[0].hdd, 3u);
    }
}

using MediaSearchReplyFaults = DeviceKindTest;

// File sizes of every length read as the shared number reader gives them:
// 18 digits and fewer directly, longer ones without an overflow on the way.
TEST_F(MediaSearchReplyFaults, FileSizesOfEveryLengthReadWithoutOverflow) {
    const struct {
        const char* text;
        int64_t size;
    } cases[] = {
        {"999999999999999999", 999999999999999999LL},
        {"-999999999999999999", -999999999999999999LL},
        {"1234567890123456789", 1234567890123456789LL},
        {"9999999999999999999", INT64_MAX},
        {"-9999999999999999999", INT64_MIN},
        {"99999999999999999999999", INT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        device.Queue("get.record.session", XmlReply(0, "<id>s1</id>"));
        device.Queue("get.record.message",
                     XmlReply(0, std::string("<page>0</page><datalist><data><filesize>") + c.text +
                                     "</filesize><idx>3</idx></data></datalist>"));
        FileSearchRequest request{};
        request.fileType = 1;
        tag_RZ_FILE_INFO* files = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(RZCGIMediaSearch(handle, &request, 0, &files, &count), 0);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(files[0].fileSize, c.size);
        EXPECT_EQ(files[0].index, 3);
    }
}

}  // namespace

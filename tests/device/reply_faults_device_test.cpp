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

}  // namespace

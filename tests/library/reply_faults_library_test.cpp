// Replies that once broke a promise of the face and plate readers, found by
// the fuzz targets and kept in their corpora; each case here reproduces one
// against the fake device and checks what the reader hands back now.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/plate_databases.h"

using fake::XmlReply;

namespace {

using LibraryReplyFaults = fake::DeviceSession;

// A search whose reply announces plates but holds no plate elements: no
// count without an array behind it (a caller looping over the count would
// dereference null).
TEST_F(LibraryReplyFaults, PlateSearchNeverCountsPlatesItHasNoArrayFor) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"announced, no lprinfo", "<lprnum>5</lprnum>"},
        {"announced, lprinfo elsewhere", "<lprnum>2147483647</lprnum><other/>"},
        {"announced, empty lprinfo", "<lprnum>5</lprnum><lprinfo></lprinfo>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("get.smart.lpr", XmlReply(0, c.content));
        PlateText* plates = reinterpret_cast<PlateText*>(0x1);
        uint32_t count = 77;
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPSearch(handle, 2, "AB", &plates, &count), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(plates, nullptr);
        if (plates != reinterpret_cast<PlateText*>(0x1)) std::free(plates);
    }
    EXPECT_EQ(device.Count(), 3u);
}

// The plates present are still counted and handed over.
TEST_F(LibraryReplyFaults, PlateSearchStillHandsOverThePlatesPresent) {
    device.Queue("get.smart.lpr", XmlReply(0, "<lprnum>5</lprnum><lprinfo><lp>AB123</lp><lp>CD4</lp></lprinfo>"));
    PlateText* plates = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(RZCGIConfigLicencePlateDatabaseLPSearch(handle, 0, "", &plates, &count), 0);
    ASSERT_EQ(count, 2u);
    ASSERT_NE(plates, nullptr);
    EXPECT_STREQ(plates[0], "AB123");
    EXPECT_STREQ(plates[1], "CD4");
    std::free(plates);
}

}  // namespace

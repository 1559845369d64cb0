// Preview snapshot: a face snapshot taken now, with its picture and feature
// text handed to the caller.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/handover_failure.h"
#include "fake/fake_device.h"
#include "session/session_support.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using PreviewSnapshot = SmartSession;

// Releases the buffers a successful read handed over.
struct Snapshot : FaceSnapshot {
    // Fills only the base part, which holds all the data, since Snapshot adds no fields. Both
    // pointers equal Poison() until a call sets them.
    Snapshot() { std::memset(static_cast<FaceSnapshot*>(this), 0x5a, sizeof(FaceSnapshot)); }
    // Frees the buffers at the end of each loop round, and also when a failed ASSERT leaves the
    // test early.
    ~Snapshot() { Release(); }
    // Frees what the call handed over and resets the pointers, so a second call, such as the one
    // from the destructor, has nothing left to free. Null needs no check because free accepts it.
    void Release() {
        // A pointer that still holds the pattern was never set by the call, and freeing it would
        // be undefined behaviour.
        if (face != Poison()) std::free(face);
        if (reinterpret_cast<unsigned char*>(fea) != Poison()) std::free(fea);
        face = nullptr;
        fea = nullptr;
        faceLength = 0;
    }
    // Gives the pointer value whose bytes are all 0x5a, built with memset so that it matches the
    // constructor's fill at any pointer size.
    static unsigned char* Poison() {
        unsigned char* p;
        std::memset(&p, 0x5a, sizeof p);
        return p;
    }
};

std::string Info(const std::string& attributes, const std::string& inner) {
    return "<info " + attributes + ">" + inner + "</info>";
}

TEST_F(PreviewSnapshot, HandsOverPictureAndFeature) {
    // "AAEC/w==" is the bytes 0, 1, 2, 255.
    device.Queue("set.facepic.snap",
                 XmlReply(0, Info("sex=\"M\" wh=\"120x160\"", "<face>AAEC/w==</face><fea>f1&amp;f2</fea>")));
    Snapshot s;
    ASSERT_EQ(RZCGIConfigPreviewSnapshot(handle, 0, &s), 0);

    ASSERT_EQ(device.Count(), 1u);
    // Channel 0 of the call is sent as chn 1.
    EXPECT_EQ(Body(0), XmlRequest("set.facepic.snap", "<content><chn>1</chn></content>"));
    EXPECT_EQ(s.sex, 1u);
    EXPECT_EQ(s.width, 120);
    EXPECT_EQ(s.height, 160);
    ASSERT_EQ(s.faceLength, 4u);
    ASSERT_NE(s.face, nullptr);
    // The picture starts with a zero byte, so it is compared by length; a string comparison would
    // stop at once.
    EXPECT_EQ(std::memcmp(s.face, "\x00\x01\x02\xff", 4), 0);
    ASSERT_NE(s.fea, nullptr);
    // The entity in the reply is resolved before the text is handed over, so the caller gets a
    // plain "&".
    EXPECT_STREQ(s.fea, "f1&f2");
}

TEST_F(PreviewSnapshot, ReadRules) {
    struct Case {
        const char* name;
        std::string info;
        uint32_t sex;
        int16_t width;
        int16_t height;
        const char* face;  // decoded bytes, null for none
        const char* fea;   // null for none
    };
    // Sex "M" gives 1, "UN" gives 0 and the other texts here give 2, lowercase "m" and the empty
    // text included. For the sizes, 70000 becomes 32767 and -70000 becomes -32768. An empty face
    // gives no buffer, but an empty fea gives an empty string, unlike an absent one.
    const Case cases[] = {
        {"unknown sex, no picture, no feature", Info("sex=\"UN\" wh=\"1x2\"", ""), 0, 1, 2, nullptr, nullptr},
        {"lowercase m", Info("sex=\"m\" wh=\"1x2\"", ""), 2, 1, 2, nullptr, nullptr},
        {"female", Info("sex=\"F\" wh=\"1x2\"", ""), 2, 1, 2, nullptr, nullptr},
        {"empty sex", Info("sex=\"\" wh=\"1x2\"", ""), 2, 1, 2, nullptr, nullptr},
        {"sizes clamp to 16 bits", Info("sex=\"M\" wh=\" 70000x-70000\"", ""), 1, 32767, -32768, nullptr, nullptr},
        {"more text after the height", Info("sex=\"M\" wh=\"3x4x5\"", ""), 1, 3, 4, nullptr, nullptr},
        {"picture that is not Base64", Info("sex=\"M\" wh=\"1x2\"", "<face>@@@</face><fea>x</fea>"), 1, 1, 2,
         nullptr, "x"},
        {"empty picture and feature", Info("sex=\"M\" wh=\"1x2\"", "<face></face><fea></fea>"), 1, 1, 2, nullptr,
         ""},
        {"picture with line breaks", Info("sex=\"M\" wh=\"1x2\"", "<face>QUJD\nREVG</face>"), 1, 1, 2, "ABCDEF",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("set.facepic.snap", XmlReply(0, c.info));
        Snapshot s;
        ASSERT_EQ(RZCGIConfigPreviewSnapshot(handle, 0, &s), 0);
        EXPECT_EQ(s.sex, c.sex);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        if (c.face) {
            // strlen serves as the expected length because the pictures in this table contain no
            // zero byte.
            ASSERT_EQ(s.faceLength, std::strlen(c.face));
            // Built from pointer and length, as the test does not rely on a terminator after the
            // picture.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(s.face), s.faceLength), c.face);
        } else {
            EXPECT_EQ(s.face, nullptr);
            EXPECT_EQ(s.faceLength, 0u);
        }
        if (c.fea) {
            ASSERT_NE(s.fea, nullptr);
            EXPECT_STREQ(s.fea, c.fea);
        } else {
            EXPECT_EQ(s.fea, nullptr);
        }
    }
}

TEST_F(PreviewSnapshot, ChannelIsNotChecked) {
    const struct {
        int channel;
        const char* chn;
    } cases[] = {{-1, "0"}, {-5, "-4"}, {2147483647, "2147483648"}, {3, "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        device.ClearLog();
        device.Queue("set.facepic.snap", XmlReply(0, Info("sex=\"M\" wh=\"1x2\"", "")));
        Snapshot s;
        EXPECT_EQ(RZCGIConfigPreviewSnapshot(handle, c.channel, &s), 0);
        EXPECT_EQ(Body(0), XmlRequest("set.facepic.snap", std::string("<content><chn>") + c.chn + "</chn></content>"));
    }
}

TEST_F(PreviewSnapshot, Failures) {
    // Most failing replies carry this valid picture and feature, so the null pointers checked
    // below show that a failed read hands over nothing.
    const std::string picture = "<face>AAEC/w==</face><fea>f</fea>";
    struct Case {
        const char* name;
        Reply reply;
        int result;
        // Sex is stored before wh is parsed, so a reply that fails on wh leaves 1 for "M" or 2 for
        // "F". Width and height stay 0 even when the first number was readable, as in "120".
        uint32_t sex;  // what stays filled
    };
    // The device's error 3 comes back as -1, not as its own number, while an HTTP status is passed
    // on unchanged.
    const Case cases[] = {
        {"device error", Reply{200, {}, XmlReply(3, Info("sex=\"M\" wh=\"1x2\"", picture))}, -1, 0},
        {"no error element", Reply{200, {}, "<envelope><body>" + Info("sex=\"M\" wh=\"1x2\"", picture) +
                                                "</body></envelope>"}, -1, 0},
        {"not XML", Reply{200, {}, "<info"}, -1, 0},
        {"no info", Reply{200, {}, XmlReply(0, picture)}, -1, 0},
        {"no sex", Reply{200, {}, XmlReply(0, Info("wh=\"1x2\"", picture))}, -1, 0},
        {"no wh", Reply{200, {}, XmlReply(0, Info("sex=\"M\"", picture))}, -1, 1},
        {"wh without height", Reply{200, {}, XmlReply(0, Info("sex=\"UN\" wh=\"120\"", picture))}, -1, 0},
        {"wh with a blank before x", Reply{200, {}, XmlReply(0, Info("sex=\"F\" wh=\"120 x160\"", picture))}, -1, 2},
        {"wh not numbers", Reply{200, {}, XmlReply(0, Info("sex=\"M\" wh=\"axb\"", picture))}, -1, 1},
        {"HTTP status", Reply{500, {}, ""}, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("set.facepic.snap", c.reply);
        Snapshot s;
        EXPECT_EQ(RZCGIConfigPreviewSnapshot(handle, 0, &s), c.result);
        EXPECT_EQ(s.sex, c.sex);
        EXPECT_EQ(s.width, 0);
        EXPECT_EQ(s.height, 0);
        EXPECT_EQ(s.face, nullptr);
        EXPECT_EQ(s.faceLength, 0u);
        EXPECT_EQ(s.fea, nullptr);
    }

    // The failing cases above did send requests, so the log must be emptied before the check that
    // nothing is sent.
    device.ClearLog();
    Snapshot s;
    EXPECT_EQ(RZCGIConfigPreviewSnapshot(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigPreviewSnapshot(nullptr, 0, &s), -5);
    EXPECT_NO_REQUEST(device);
    // Still the fill pattern: the handle is checked before the record is cleared. The destructor
    // then finds both pointers poisoned and frees nothing.
    EXPECT_EQ(s.sex, 0x5a5a5a5au);
}

// Memory that runs out for the face picture or the feature text fails the
// read, and neither buffer is handed over; the fields read before stay.
TEST_F(PreviewSnapshot, NoMemoryForABufferHandsNeitherOver) {
    const std::string full = Info("sex=\"M\" wh=\"120x160\"", "<face>AAEC/w==</face><fea>f1</fea>");
    struct Case {
        const char* what;
        std::string info;
        size_t pass;  // buffers allocated before the one that fails
    };
    const Case cases[] = {
        {"face picture", full, 0},
        {"feature text after the picture", full, 1},
        {"feature text without a picture", Info("sex=\"M\" wh=\"120x160\"", "<fea>f1</fea>"), 0},
        {"feature text after a picture that is not Base64",
         Info("sex=\"M\" wh=\"120x160\"", "<face>@@@</face><fea>f1</fea>"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("set.facepic.snap", XmlReply(0, c.info));
        Snapshot s;
        {
            HandOverFailure failure(c.pass, 1);
            EXPECT_EQ(RZCGIConfigPreviewSnapshot(handle, 0, &s), -1);
        }
        EXPECT_EQ(s.face, nullptr);
        EXPECT_EQ(s.faceLength, 0u);
        EXPECT_EQ(s.fea, nullptr);
        EXPECT_EQ(s.sex, 1u);
        EXPECT_EQ(s.width, 120);
        EXPECT_EQ(s.height, 160);
    }

    // With memory enough for both, the same reply hands both over.
    device.Queue("set.facepic.snap", XmlReply(0, full));
    Snapshot s;
    HandOverFailure failure(2, 1);
    ASSERT_EQ(RZCGIConfigPreviewSnapshot(handle, 0, &s), 0);
    ASSERT_EQ(s.faceLength, 4u);
    EXPECT_EQ(std::memcmp(s.face, "\x00\x01\x02\xff", 4), 0);
    EXPECT_STREQ(s.fea, "f1");
}

TEST_F(PreviewSnapshot, WaitsFiveSeconds) {
    device.Queue("set.facepic.snap", XmlReply(0, Info("sex=\"M\" wh=\"1x1\"", "")));
    // Created before the call, whose timeout it is to record.
    TimeoutLog timeouts;
    Snapshot s;
    ASSERT_EQ(RZCGIConfigPreviewSnapshot(handle, 0, &s), 0);
    // Exactly one value is expected, 5000, which is the five seconds in milliseconds.
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>{5000});
}

}  // namespace

// Encoding and audio settings: channel types, audio source, MJPEG bit rates,
// stream encoding and audio output, end to end against the fake device.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/encoding_audio.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using EncodingAudio = fake::DeviceSession;

// Joins the numbers with single spaces, so a whole array is compared and printed as one text:
// {512, 1024} gives "512 1024". The separator is left out while the text is still empty.
std::string Values(const std::vector<uint32_t>& values) {
    std::string text;
    for (uint32_t v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}
// Reads exactly RZCGI_MJPEG_BITRATES numbers, so the array must be that long. Slots without a bit
// rate show as zeros at the end of the text.
std::string Values(const uint32_t* values) {
    return Values(std::vector<uint32_t>(values, values + RZCGI_MJPEG_BITRATES));
}

// ---- Channel types -------------------------------------------------------------

TEST_F(EncodingAudio, ChannelTypesFollowTheDeviceWord) {
    // The "count" of 3 stands between the channels and disagrees with the five that follow it or
    // precede it, to show which of the two the list goes by.
    device.Queue("get.encode.channelname",
                 XmlReply(0, "<channel><id>1</id><channeltype>analogue</channeltype></channel>"
                             "<count>3</count>"
                             "<channel><id>2</id><channeltype>ipc</channeltype></channel>"
                             "<channel><id>3</id><channeltype>Analogue</channeltype></channel>"
                             "<channel><id>9</id></channel>"
                             "<channel><channeltype>analogue</channeltype></channel>"));
    ChannelTypeList list;
    // A nonzero filling, so the zeros checked behind the last channel must come from the call.
    std::memset(&list, 0x5a, sizeof list);
    ASSERT_EQ(RZCGIConfigGetAllChannelType(handle, &list), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.encode.channelname", "<content></content>"));
    // Five is the number of "channel" elements; the reply's own "count" is not used.
    ASSERT_EQ(list.count, 5u);
    // Pairs of id and type. The exact word "analogue" gives 1 and other text gives 2, which
    // includes "Analogue", since case matters. A channel without a type gets 0, and one without an
    // id keeps its place in the list with id 0.
    const uint32_t expected[][2] = {{1, 1}, {2, 2}, {3, 2}, {9, 0}, {0, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.channels[i].id, expected[i][0]) << i;
        EXPECT_EQ(list.channels[i].type, expected[i][1]) << i;
    }
    for (int i = 5; i < RZCGI_CHANNEL_TYPE_MAX; ++i) {
        EXPECT_EQ(list.channels[i].id, 0u) << i;
        EXPECT_EQ(list.channels[i].type, 0u) << i;
    }
}

TEST_F(EncodingAudio, ChannelTypesStopAtTheListCapacity) {
    std::string channels;
    // Seventy channels are more than the 64 the list holds. They are numbered from 1, so the last
    // one kept must have id 64.
    for (int i = 1; i <= 70; ++i) channels += "<channel><id>" + std::to_string(i) + "</id></channel>";
    device.Queue("get.encode.channelname", XmlReply(0, channels));
    ChannelTypeList list;
    // Too many channels are no failure: the surplus is dropped and the result stays 0.
    ASSERT_EQ(RZCGIConfigGetAllChannelType(handle, &list), 0);
    EXPECT_EQ(list.count, 64u);
    EXPECT_EQ(list.channels[63].id, 64u);
}

TEST_F(EncodingAudio, ChannelTypeFailuresLeaveTheListCleared) {
    // A device error is returned and its channel is not kept. A reply without content fails even
    // with error 0, and one without an error value gives -1 although its channel is well formed.
    // HTTP status 500 is passed on unchanged.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(3, "<channel><id>1</id></channel>")}, 3},
        {{200, {}, fake::XmlReplyNoContent(0)}, -1},
        {{200, {}, "<envelope><body><content><channel><id>1</id></channel></content></body></envelope>"}, -1},
        {{200, {}, "<envelope>"}, -1},
        {{500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.encode.channelname", c.reply);
        ChannelTypeList list;
        // Filled before each call, so a cleared list proves that failing calls clear it too.
        std::memset(&list, 0x5a, sizeof list);
        EXPECT_EQ(RZCGIConfigGetAllChannelType(handle, &list), c.rc);
        EXPECT_EQ(list.count, 0u);
        EXPECT_EQ(list.channels[0].id, 0u);
    }
}

// ---- Audio source --------------------------------------------------------------

TEST_F(EncodingAudio, CoaxAudioReadsSupportedSourcesAndTheSource) {
    // "supported" is a set of bits: 1 for local and 2 for coax, so both together give 3. It looks
    // for the words inside the text, and "coaxial" therefore counts as coax. The value is compared
    // whole, so "coax-local" is not coax and gives source 0. A missing "sourceaudio" is a success
    // with both fields 0.
    struct Case {
        std::string sourceaudio;
        uint32_t supported, source;
    } cases[] = {
        {"<sourceaudio><supported>local,coax</supported><value>coax</value></sourceaudio>", 3, 1},
        {"<sourceaudio><supported>local</supported><value>local</value></sourceaudio>", 1, 0},
        {"<sourceaudio><supported>coaxial</supported><value>coax-local</value></sourceaudio>", 2, 0},
        {"<sourceaudio><supported>none</supported><value>mic</value></sourceaudio>", 0, 0},
        {"<sourceaudio></sourceaudio>", 0, 0},
        {"<other>coax</other>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceaudio);
        // Each round empties the log, so Body(0) is the request of this round.
        device.ClearLog();
        device.Queue("g.audio.src", XmlReply(0, "<channel><id>3</id><audio>" + c.sourceaudio + "</audio></channel>"));
        // Neither field may keep its 77, even when the reply names no source at all.
        CoaxAudioConfig config{77, 77};
        ASSERT_EQ(RZCGIConfigGetCoaxAudio(handle, 2, &config), 0);
        // Index 2 goes out as channel 3. The read puts the number straight into "channel", whereas
        // the write wraps it in "id".
        EXPECT_EQ(Body(0), XmlRequest("g.audio.src", "<content><channel>3</channel></content>"));
        EXPECT_EQ(config.supported, c.supported);
        EXPECT_EQ(config.source, c.source);
    }
}

TEST_F(EncodingAudio, CoaxAudioSendsTheSourceForChannelPlusOne) {
    // Source 0 is sent as "local" and both 1 and 5 as "coax", so a nonzero source means coax.
    // INT_MAX must go out as 2147483648 and not wrap to a negative number.
    struct Case {
        int channel;
        uint32_t source;
        std::string content;
    } cases[] = {
        {0, 0, "<content><channel><id>1</id><audio><sourceaudio><value>local</value></sourceaudio></audio>"
               "</channel></content>"},
        {4, 1, "<content><channel><id>5</id><audio><sourceaudio><value>coax</value></sourceaudio></audio>"
               "</channel></content>"},
        {INT_MAX, 5, "<content><channel><id>2147483648</id><audio><sourceaudio><value>coax</value></sourceaudio>"
                     "</audio></channel></content>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.ClearLog();
        device.Queue("s.audio.src", XmlReply(0, ""));
        // The source comes first and "supported" second. A supported set of 0 does not stop coax
        // from being sent.
        CoaxAudioConfig config{c.source, 0};
        ASSERT_EQ(RZCGIConfigSetCoaxAudio(handle, c.channel, &config), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest("s.audio.src", c.content));
    }
    // The read has to widen the channel in the same way as the write. Its reply has no audio
    // elements, which still counts as success.
    device.ClearLog();
    device.Queue("g.audio.src", XmlReply(0, ""));
    CoaxAudioConfig config{};
    ASSERT_EQ(RZCGIConfigGetCoaxAudio(handle, INT_MAX, &config), 0);
    EXPECT_EQ(Body(0), XmlRequest("g.audio.src", "<content><channel>2147483648</channel></content>"));
}

TEST_F(EncodingAudio, CoaxAudioReportsTheReply) {
    // The same replies are given to the read and to the write, because both take their result from
    // the HTTP status first and then from the reply's error value. A reply with a source but no
    // error value gives -1.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(6, "<sourceaudio><supported>coax</supported><value>coax</value></sourceaudio>")}, 6},
        {{200, {}, "<envelope><body><content><sourceaudio><value>coax</value></sourceaudio></content></body>"
                   "</envelope>"},
         -1},
        {{200, {}, "coax"}, -1},
        {{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("g.audio.src", c.reply);
        CoaxAudioConfig config{77, 77};
        EXPECT_EQ(RZCGIConfigGetCoaxAudio(handle, 0, &config), c.rc);
        // Even the reply with error 6, which names coax as source and as supported, leaves both
        // fields 0.
        EXPECT_EQ(config.source, 0u);
        EXPECT_EQ(config.supported, 0u);
        device.Queue("s.audio.src", c.reply);
        EXPECT_EQ(RZCGIConfigSetCoaxAudio(handle, 0, &config), c.rc);
    }
}

// ---- MJPEG bit rates -----------------------------------------------------------

TEST_F(EncodingAudio, BitrateListSendsTheQueryUnchanged) {
    device.Queue("get.encode.bitratelist", XmlReply(0, "<bitratelistMJPEG>512,1024,2048</bitratelistMJPEG>"));
    // The channel goes out as given, 4 for 4, without the added one of the audio source calls. The
    // largest fps shows that the numbers are printed unsigned.
    MjpegBitrateQuery query{4, 1, 7, 4294967295u};
    // Six nines, so the three zeros expected behind the three bit rates must be written by the
    // call.
    uint32_t bitrates[RZCGI_MJPEG_BITRATES] = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(RZCGIGetMJPEGBitrateList(handle, &query, bitrates), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.encode.bitratelist",
                                  "<content><channel>4</channel><stream>1</stream><resolutionid>7</resolutionid>"
                                  "<fps>4294967295</fps></content>"));
    EXPECT_EQ(Values(bitrates), "512 1024 2048 0 0 0");
}

TEST_F(EncodingAudio, BitrateListReadsTheDigitsOfEachItem) {
    // Items are split at commas and the digits of an item are joined, whatever stands between
    // them: "1a2" gives 12 and " 3 4" gives 34. Items without digits, such as "x" or the empty
    // ones, give 0 but still take a slot. Numbers above 32 bits stop at 4294967295, and items
    // after the sixth are dropped. A missing element is a failure, an empty one is not.
    struct Case {
        std::string element;
        std::string values;
        int rc;
    } cases[] = {
        {"<bitratelistMJPEG>1,2,3,4,5,6,7,8</bitratelistMJPEG>", "1 2 3 4 5 6", 0},
        {"<bitratelistMJPEG>1a2, 3 4,x,,5kbps,</bitratelistMJPEG>", "12 34 0 0 5 0", 0},
        {"<bitratelistMJPEG>99999999999999999999,4294967295,4294967296</bitratelistMJPEG>",
         "4294967295 4294967295 4294967295 0 0 0", 0},
        // An empty list leaves the values; the device's error is still returned.
        {"<bitratelistMJPEG></bitratelistMJPEG>", "9 9 9 9 9 9", 0},
        {"<bitratelistMJPEG/>", "9 9 9 9 9 9", 0},
        {"<bitratelist>1,2</bitratelist>", "9 9 9 9 9 9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        device.Queue("get.encode.bitratelist", XmlReply(0, c.element));
        MjpegBitrateQuery query{1, 0, 1, 25};
        // Nines mark the slots the call did not touch, which tells "left alone" from "set to 0".
        uint32_t bitrates[RZCGI_MJPEG_BITRATES] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(RZCGIGetMJPEGBitrateList(handle, &query, bitrates), c.rc);
        EXPECT_EQ(Values(bitrates), c.values);
    }
}

// The list is read before the reply's "error", which then gives the result.
TEST_F(EncodingAudio, BitrateListReturnsTheDeviceErrorAfterReading) {
    // A nonzero result does not mean that the bit rates are unchanged: with error 11, or with no
    // error value at all, the list has already been written. A body that is not complete XML, or
    // an HTTP status of 502, leaves the caller's values alone.
    struct Case {
        Reply reply;
        int rc;
        std::string values;
    } cases[] = {
        {{200, {}, XmlReply(11, "<bitratelistMJPEG>8,16</bitratelistMJPEG>")}, 11, "8 16 0 0 0 0"},
        {{200, {}, XmlReply(11, "<bitratelistMJPEG></bitratelistMJPEG>")}, 11, "9 9 9 9 9 9"},
        {{200, {}, "<envelope><body><bitratelistMJPEG>8</bitratelistMJPEG></body></envelope>"}, -1,
         "8 0 0 0 0 0"},
        {{200, {}, "<bitratelistMJPEG>8"}, -1, "9 9 9 9 9 9"},
        {{502, {}, XmlReply(0, "<bitratelistMJPEG>8</bitratelistMJPEG>")}, 502, "9 9 9 9 9 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.encode.bitratelist", c.reply);
        MjpegBitrateQuery query{1, 0, 1, 25};
        uint32_t bitrates[RZCGI_MJPEG_BITRATES] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(RZCGIGetMJPEGBitrateList(handle, &query, bitrates), c.rc);
        EXPECT_EQ(Values(bitrates), c.values);
    }
}

// Takes both limits as ready text, so a test can pass lists of any length, such as "100,200".
std::string Mode(int resolution, const std::string& min, const std::string& max) {
    return "<mode><resolutionid>" + std::to_string(resolution) + "</resolutionid><mjpegmin>" + min +
           "</mjpegmin><mjpegmax>" + max + "</mjpegmax></mode>";
}

// Builds a reply with all three streams. The modes go into the sub stream alone, since that is
// where the bit rate limits are read from; the formats serve the stream encoding tests and may
// stay empty.
std::string EncodeReply(int error, const std::string& modes, const std::string& mainFormat = "",
                        const std::string& subFormat = "", const std::string& thirdFormat = "") {
    return XmlReply(error, "<channel><id>1</id><mainstream><videoformat>" + mainFormat +
                               "</videoformat></mainstream><substream><videoformat>" + subFormat +
                               "<sefdefbitrate><bitratemode>" + modes +
                               "</bitratemode></sefdefbitrate></videoformat></substream><thirdstream><videoformat>" +
                               thirdFormat + "</videoformat></thirdstream></channel>");
}

// Gives zeroed entries whose resolution id is -7, a value no reply here uses, so an entry the call
// skipped can be told from one it filled. The vector owns the memory, and a table pointing at it
// is valid as long as the vector keeps its buffer.
std::vector<MjpegBitrateEntry> Entries(size_t n) {
    std::vector<MjpegBitrateEntry> entries(n);
    std::memset(entries.data(), 0, n * sizeof(MjpegBitrateEntry));
    for (auto& e : entries) e.resolutionid = -7;
    return entries;
}

TEST_F(EncodingAudio, BitrateLimitsFillAtMostTheCallersEntries) {
    // Mode 1 has the limits "100,200" and "1000,1,2,3,4,5,6": one list shorter than the six slots
    // and one longer.
    std::string modes;
    for (int i = 1; i <= 5; ++i)
        modes += Mode(i, std::to_string(i * 100) + "," + std::to_string(i * 200),
                      std::to_string(i * 1000) + ",1,2,3,4,5,6");
    device.Queue("get.encode", EncodeReply(0, modes));
    // One entry more than the table admits to, so that writing past the capacity of 2 shows in the
    // third.
    auto entries = Entries(3);
    MjpegBitrateTable table{2, entries.data()};
    ASSERT_EQ(RZCGIGetMJPEGBitrateListM(handle, 6, &table), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Channel 6 is sent unchanged here, not raised by one.
    EXPECT_EQ(Body(0), XmlRequest("get.encode", "<content><channel>6</channel></content>"));
    EXPECT_EQ(entries[0].resolutionid, 1);
    EXPECT_EQ(Values(entries[0].min), "100 200 0 0 0 0");
    // The seventh item, 6, has no slot and is dropped.
    EXPECT_EQ(Values(entries[0].max), "1000 1 2 3 4 5");
    EXPECT_EQ(entries[1].resolutionid, 2);
    EXPECT_EQ(Values(entries[1].min), "200 400 0 0 0 0");
    EXPECT_EQ(Values(entries[1].max), "2000 1 2 3 4 5");
    EXPECT_EQ(entries[2].resolutionid, -7);  // beyond the capacity
    EXPECT_EQ(Values(entries[2].min), "0 0 0 0 0 0");

    // Capacity 0 fills nothing and gives the device's error.
    device.Queue("get.encode", EncodeReply(13, modes));
    // A null pointer is accepted together with capacity 0; with capacity 1 it is refused as a bad
    // argument. The request is still sent, which is how the device's 13 gets back.
    table = MjpegBitrateTable{0, nullptr};
    EXPECT_EQ(RZCGIGetMJPEGBitrateListM(handle, 6, &table), 13);
}

TEST_F(EncodingAudio, BitrateLimitsKeepWhatWasFilledBeforeAMissingElement) {
    // A mode without resolution id keeps the entry's; one without "mjpegmax" ends the read.
    device.Queue("get.encode",
                 EncodeReply(0, Mode(3, "1,2", "3,4") + "<mode><mjpegmin>5,6</mjpegmin><mjpegmax>7</mjpegmax></mode>" +
                                    "<mode><resolutionid>9</resolutionid><mjpegmin>8</mjpegmin></mode>" +
                                    Mode(4, "1", "1")));
    // One entry for each of the four modes, so it is the missing element and not the capacity that
    // ends the read.
    auto entries = Entries(4);
    MjpegBitrateTable table{4, entries.data()};
    EXPECT_EQ(RZCGIGetMJPEGBitrateListM(handle, 0, &table), -1);
    EXPECT_EQ(entries[0].resolutionid, 3);
    EXPECT_EQ(Values(entries[0].max), "3 4 0 0 0 0");
    // The second mode has no id, so the -7 set by Entries remains while both of its lists are
    // filled.
    EXPECT_EQ(entries[1].resolutionid, -7);
    EXPECT_EQ(Values(entries[1].min), "5 6 0 0 0 0");
    EXPECT_EQ(Values(entries[1].max), "7 0 0 0 0 0");
    // The failing mode itself is half filled: its id and minimum were stored before the missing
    // maximum was noticed.
    EXPECT_EQ(entries[2].resolutionid, 9);
    EXPECT_EQ(Values(entries[2].min), "8 0 0 0 0 0");
    EXPECT_EQ(Values(entries[2].max), "0 0 0 0 0 0");
    // The fourth mode is complete but comes after the failure, so it is not reached.
    EXPECT_EQ(entries[3].resolutionid, -7);

    // Without "mjpegmin" nothing of the entry's lists is read.
    device.Queue("get.encode", EncodeReply(0, "<mode><resolutionid>2</resolutionid><mjpegmax>5</mjpegmax></mode>"));
    entries = Entries(1);
    // The table is built anew because the assignment above may have given the vector another
    // buffer, and the old pointer would then dangle.
    table = MjpegBitrateTable{1, entries.data()};
    EXPECT_EQ(RZCGIGetMJPEGBitrateListM(handle, 0, &table), -1);
    EXPECT_EQ(entries[0].resolutionid, 2);
    // The maximum of 5 is in the reply but is not stored, because the minimum is looked for first
    // and its absence ends the read.
    EXPECT_EQ(Values(entries[0].max), "0 0 0 0 0 0");
}

TEST_F(EncodingAudio, BitrateLimitsNeedTheWholePath) {
    const std::string mode = Mode(1, "1", "2");
    // The modes must lie in "substream", "videoformat", "sefdefbitrate" and "bitratemode", one
    // within the other. Leaving out a step or using the main stream gives -1, although the same
    // mode is in the reply. On the full path the error value decides, so a reply without one fails
    // as well.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "<substream><videoformat><bitratemode>" + mode + "</bitratemode></videoformat>"
                               "</substream>")},
         -1},
        {{200, {}, XmlReply(0, "<mainstream><videoformat><sefdefbitrate><bitratemode>" + mode +
                                   "</bitratemode></sefdefbitrate></videoformat></mainstream>")},
         -1},
        {{200, {}, XmlReply(0, "<substream><videoformat><sefdefbitrate></sefdefbitrate></videoformat></substream>")},
         -1},
        // The reply's "error" decides once the path is read.
        {{200, {}, EncodeReply(4, mode)}, 4},
        {{200, {}, "<envelope><body><substream><videoformat><sefdefbitrate><bitratemode>" + mode +
                       "</bitratemode></sefdefbitrate></videoformat></substream></body></envelope>"},
         -1},
        {{200, {}, "<substream>"}, -1},
        {{500, {}, EncodeReply(0, mode)}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.encode", c.reply);
        auto entries = Entries(1);
        MjpegBitrateTable table{1, entries.data()};
        EXPECT_EQ(RZCGIGetMJPEGBitrateListM(handle, 0, &table), c.rc);
    }
}

// ---- Stream encoding -----------------------------------------------------------

std::string Format(const std::string& compression, const std::string& resolution, const std::string& fps,
                   const std::string& bitrate) {
    // Each setting sits in a "value" of its own. An empty argument leaves the elements in place
    // without text, which the read treats differently from a missing element.
    return "<compression><value>" + compression + "</value></compression><resolution><value>" + resolution +
           "</value></resolution><fps><value>" + fps + "</value></fps><bitrate><value>" + bitrate +
           "</value></bitrate>";
}

// One letter marks each field: "r" reserved, "f" fps, "s" resolution, "b" bitrate and "c"
// compression. A letter found after the call means that the field was not set.
VideoInfo Untouched() { return VideoInfo{"r", "f", "s", "b", "c"}; }

TEST_F(EncodingAudio, VideoInfoReadsTheStreamAsked) {
    // The three streams differ in every setting, so a value taken from the wrong stream is
    // noticed. Two resolutions carry a prefix with a colon.
    const std::string reply = EncodeReply(0, "", Format("H.265", "2:1920x1080", "25", "4096"),
                                          Format("H.264", "704x576", "15", "512"),
                                          Format("MJPEG", "1:2:352x288", "10", "256"));
    // Stream 0 is the main, 1 the sub and 2 the third stream. The resolution loses what stands
    // before its first colon, and the colon itself: "2:1920x1080" becomes "1920x1080", but
    // "1:2:352x288" keeps "2:352x288". Without a colon it stays whole.
    struct Case {
        uint32_t stream;
        std::string compression, resolution, fps, bitrate;
    } cases[] = {
        {0, "H.265", "1920x1080", "25", "4096"},
        {1, "H.264", "704x576", "15", "512"},
        {2, "MJPEG", "2:352x288", "10", "256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        device.ClearLog();
        device.Queue("get.encode", reply);
        VideoInfo info = Untouched();
        ASSERT_EQ(RZCGIGetVideoInfo(handle, 3, c.stream, &info), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest("get.encode", "<content><channel>3</channel></content>"));
        // The reply has nothing for this field, and the caller's text must survive.
        EXPECT_EQ(info.reserved, "r");
        EXPECT_EQ(info.compression, c.compression);
        EXPECT_EQ(info.resolution, c.resolution);
        EXPECT_EQ(info.fps, c.fps);
        EXPECT_EQ(info.bitrate, c.bitrate);
    }
}

TEST_F(EncodingAudio, VideoInfoOfAnUnknownStreamFailsAfterTheRequest) {
    device.Queue("get.encode", EncodeReply(0, "", Format("H.265", "1x1", "1", "1")));
    VideoInfo info = Untouched();
    // Stream 3 does not exist, yet it is not treated as a bad argument: the result is -1 instead
    // of -4, and one request has gone out by then.
    EXPECT_EQ(RZCGIGetVideoInfo(handle, 0, 3, &info), -1);
    EXPECT_EQ(device.Count(), 1u);
    EXPECT_EQ(info.compression, "c");
}

TEST_F(EncodingAudio, VideoInfoKeepsWhatWasSetBeforeAMissingPath) {
    // The fields are set in the order compression, resolution, fps, bitrate, and the first missing
    // element ends the read. That is why the bit rate of 1 in the first row is not taken. Elements
    // that are present but empty keep the old text and still give 0. Error 17 is returned with all
    // four fields filled.
    struct Case {
        Reply reply;
        int rc;
        std::string compression, resolution, fps, bitrate;
    } cases[] = {
        // fps missing: compression and resolution set, the rest untouched.
        {{200, {}, EncodeReply(0, "", "<compression><value>H.264</value></compression>"
                                      "<resolution><value>D1</value></resolution>"
                                      "<bitrate><value>1</value></bitrate>")},
         -1, "H.264", "D1", "f", "b"},
        // Elements without text leave their strings.
        {{200, {}, EncodeReply(0, "", Format("", "", "30", ""))}, 0, "c", "s", "30", "b"},
        {{200, {}, EncodeReply(0, "", "<compression><value>H.264</value></compression>")}, -1, "H.264", "s", "f",
         "b"},
        // The reply's "error" comes last.
        {{200, {}, EncodeReply(17, "", Format("H.265", "4K", "20", "8192"))}, 17, "H.265", "4K", "20", "8192"},
        {{200, {}, "<envelope><body><mainstream><videoformat>" + Format("A", "B", "C", "D") +
                       "</videoformat></mainstream></body></envelope>"},
         -1, "A", "B", "C", "D"},
        {{200, {}, XmlReply(0, "<substream></substream>")}, -1, "c", "s", "f", "b"},
        {{200, {}, "H.264"}, -1, "c", "s", "f", "b"},
        {{503, {}, ""}, 503, "c", "s", "f", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.encode", c.reply);
        // Fresh markers in each round, so a text kept from an earlier reply cannot pass for a new
        // one.
        VideoInfo info = Untouched();
        EXPECT_EQ(RZCGIGetVideoInfo(handle, 0, 0, &info), c.rc);
        EXPECT_EQ(info.compression, c.compression);
        EXPECT_EQ(info.resolution, c.resolution);
        EXPECT_EQ(info.fps, c.fps);
        EXPECT_EQ(info.bitrate, c.bitrate);
        EXPECT_EQ(info.reserved, "r");
    }
}

// ---- Audio output --------------------------------------------------------------

std::string AudioFormat(const std::string& currvalue, const std::string& input, const std::string& alarm,
                        const std::string& maxout, const std::string& noise) {
    // "noisereduce" holds its text directly, while the input and both volumes have a "value"
    // inside and the codec has "currvalue". The arguments are inserted as they are, so special
    // characters must already be written as entities.
    return "<audioformat><encode><currvalue>" + currvalue + "</currvalue></encode><input><value>" + input +
           "</value></input><alarmaudiovolume><value>" + alarm + "</value></alarmaudiovolume><maxoutvolume><value>" +
           maxout + "</value></maxoutvolume><noisereduce>" + noise + "</noisereduce></audioformat>";
}

// Copies without checking lengths: the texts must fit their fields with the terminator, at most 15
// characters for currvalue, input and noisereduce and 7 for the two volumes. The bytes behind the
// texts are zero.
OutputVolumeConfig Volume(const char* currvalue, const char* input, const char* alarm, const char* maxout,
                          const char* noise) {
    OutputVolumeConfig config;
    std::memset(&config, 0, sizeof config);
    std::strcpy(config.currvalue, currvalue);
    std::strcpy(config.input, input);
    std::strcpy(config.alarmaudiovolume, alarm);
    std::strcpy(config.maxoutvolume, maxout);
    std::strcpy(config.noisereduce, noise);
    return config;
}

// Takes the texts in the same order as Volume, so both calls in a test can be compared argument by
// argument.
void ExpectVolume(const OutputVolumeConfig& config, const char* currvalue, const char* input, const char* alarm,
                  const char* maxout, const char* noise) {
    EXPECT_STREQ(config.currvalue, currvalue);
    EXPECT_STREQ(config.input, input);
    EXPECT_STREQ(config.alarmaudiovolume, alarm);
    EXPECT_STREQ(config.maxoutvolume, maxout);
    EXPECT_STREQ(config.noisereduce, noise);
}

TEST_F(EncodingAudio, OutputVolumeReadsEverySetting) {
    device.Queue("get.encode.audio",
                 XmlReply(0, "<channel><id>1</id>" + AudioFormat("G.711A", "mic &amp; line", "80", "100", "on") +
                                 "</channel>"));
    OutputVolumeConfig config = Volume("x", "x", "x", "x", "x");
    ASSERT_EQ(RZCGIGetOutPutVolumn(handle, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The call has no channel parameter; channel 1 is fixed in the request.
    EXPECT_EQ(Body(0), XmlRequest("get.encode.audio", "<content><channel>1</channel></content>"));
    // The "&amp;" of the reply is stored as a plain "&".
    ExpectVolume(config, "G.711A", "mic & line", "80", "100", "on");
}

TEST_F(EncodingAudio, OutputVolumeCutsLongTextsAndKeepsAbsentValues) {
    // The settings stand directly in the content, without "audioformat" around them, and are found
    // all the same. "encode" is there but has no "currvalue", which keeps the caller's text and is
    // no failure.
    device.Queue("get.encode.audio",
                 XmlReply(0, "<encode></encode><input><value>" + std::string(16, 'i') +
                                 "</value></input><alarmaudiovolume><value>12345678</value></alarmaudiovolume>"
                                 "<maxoutvolume><value>1234567</value></maxoutvolume><noisereduce>" +
                                 std::string(40, 'n') + "</noisereduce>"));
    OutputVolumeConfig config = Volume("keep", "x", "x", "x", "x");
    ASSERT_EQ(RZCGIGetOutPutVolumn(handle, &config), 0);
    // The volume fields are 8 bytes wide: "12345678" loses its last digit and "1234567" just fits.
    // The temporary strings live until the call is over, so their c_str pointers stay valid during
    // the checks.
    ExpectVolume(config, "keep", std::string(15, 'i').c_str(), "1234567", "1234567", std::string(15, 'n').c_str());
}

TEST_F(EncodingAudio, OutputVolumeFailuresKeepWhatWasSetBefore) {
    // The settings are read in the order of the columns. Without "encode", the first one, nothing
    // is stored even though the reply has an input. Error 9 comes back with every field filled,
    // and a missing error value gives -1 after the same filling.
    struct Case {
        Reply reply;
        int rc;
        const char *currvalue, *input, *alarm, *maxout, *noise;
    } cases[] = {
        // "maxoutvolume" missing: the fields before it are set, the rest untouched.
        {{200, {}, XmlReply(0, "<encode><currvalue>AAC</currvalue></encode><input><value>mic</value></input>"
                               "<alarmaudiovolume><value>5</value></alarmaudiovolume><noisereduce>on</noisereduce>")},
         -1, "AAC", "mic", "5", "x", "x"},
        {{200, {}, XmlReply(0, "<input><value>mic</value></input>")}, -1, "x", "x", "x", "x", "x"},
        {{200, {}, XmlReply(9, AudioFormat("AAC", "mic", "1", "2", "off"))}, 9, "AAC", "mic", "1", "2", "off"},
        {{200, {}, "<envelope><body>" + AudioFormat("AAC", "mic", "1", "2", "off") + "</body></envelope>"}, -1,
         "AAC", "mic", "1", "2", "off"},
        {{200, {}, "<encode>"}, -1, "x", "x", "x", "x", "x"},
        {{500, {}, ""}, 500, "x", "x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.encode.audio", c.reply);
        // An "x" in every field marks what the call left alone.
        OutputVolumeConfig config = Volume("x", "x", "x", "x", "x");
        EXPECT_EQ(RZCGIGetOutPutVolumn(handle, &config), c.rc);
        ExpectVolume(config, c.currvalue, c.input, c.alarm, c.maxout, c.noise);
    }
}

TEST_F(EncodingAudio, OutputVolumeSendsEverySettingEscaped) {
    OutputVolumeConfig config = Volume("G.711<U>", "line & mic", "80", "100", "on");
    device.Queue("set.encode.audio", XmlReply(0, ""));
    ASSERT_EQ(RZCGISetOutPutVolumn(handle, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The two tab characters between the id and "audioformat" belong to the exact body that is
    // sent, so they must stay in the comparison.
    EXPECT_EQ(Body(0), XmlRequest("set.encode.audio",
                                  "<content><channel><id>1</id>\t\t<audioformat><encode>"
                                  "<currvalue>G.711&lt;U&gt;</currvalue></encode><input><value>line &amp; mic</value>"
                                  "</input><alarmaudiovolume><value>80</value></alarmaudiovolume><maxoutvolume>"
                                  "<value>100</value></maxoutvolume><noisereduce>on</noisereduce></audioformat>"
                                  "</channel></content>"));

    // Unterminated fields are read to their width only.
    std::memset(&config, 'z', sizeof config);
    device.Queue("set.encode.audio", XmlReply(0, ""));
    ASSERT_EQ(RZCGISetOutPutVolumn(handle, &config), 0);
    // The runs of "z" show the field widths: 16, 16, 8, 8 and 16. A longer run would mean that
    // reading went on into the next field. The log is not cleared here, so this takes the last
    // request and not the first.
    EXPECT_EQ(device.Last().body,
              XmlRequest("set.encode.audio", "<content><channel><id>1</id>\t\t<audioformat><encode><currvalue>" +
                                                 std::string(16, 'z') + "</currvalue></encode><input><value>" +
                                                 std::string(16, 'z') + "</value></input><alarmaudiovolume><value>" +
                                                 std::string(8, 'z') +
                                                 "</value></alarmaudiovolume><maxoutvolume><value>" +
                                                 std::string(8, 'z') + "</value></maxoutvolume><noisereduce>" +
                                                 std::string(16, 'z') +
                                                 "</noisereduce></audioformat></channel></content>"));
}

// Settings read back go out as they came.
TEST_F(EncodingAudio, OutputVolumeReadBackIsWrittenUnchanged) {
    // "a &lt; b" is stored as "a < b" and must be escaped again on the way out. Sending it without
    // escaping, or escaping it twice, would break the equality with this text.
    const std::string format = AudioFormat("G.711A", "a &lt; b", "80", "100", "on");
    device.Queue("get.encode.audio", XmlReply(0, format));
    device.Queue("set.encode.audio", XmlReply(0, ""));
    // Empty fields to start with, so whatever goes out must have come from the read.
    OutputVolumeConfig config = Volume("", "", "", "", "");
    ASSERT_EQ(RZCGIGetOutPutVolumn(handle, &config), 0);
    ASSERT_EQ(RZCGISetOutPutVolumn(handle, &config), 0);
    EXPECT_EQ(fake::XmlContent(device.Last().body), "<content><channel><id>1</id>\t\t" + format + "</channel></content>");
}

// A device that refuses the settings is reported, not taken for success.
TEST_F(EncodingAudio, OutputVolumeWriteReportsTheDeviceError) {
    // The reply's error value is the result even though a write has nothing to read from the
    // content. An empty body under HTTP status 200 gives -1, since it has no error value to
    // confirm the write.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "")}, 0},
        {{200, {}, XmlReply(23, "")}, 23},
        {{200, {}, "<envelope></envelope>"}, -1},
        {{200, {}, ""}, -1},
        {{404, {}, ""}, 404},
    };
    OutputVolumeConfig config = Volume("1", "2", "3", "4", "5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("set.encode.audio", c.reply);
        EXPECT_EQ(RZCGISetOutPutVolumn(handle, &config), c.rc);
    }
}

// ---- Arguments -----------------------------------------------------------------

TEST_F(EncodingAudio, InvalidArgumentsSendNothing) {
    CoaxAudioConfig coax{};
    MjpegBitrateQuery query{};
    uint32_t bitrates[RZCGI_MJPEG_BITRATES] = {};
    MjpegBitrateEntry entry{};
    // A table that is valid in itself, so the -4 for channel -1 can come from the channel alone.
    MjpegBitrateTable table{1, &entry};
    // Promises one entry but has no memory for it, which is refused before the request.
    MjpegBitrateTable noEntries{1, nullptr};
    VideoInfo info;
    // Bad arguments give -4 in this whole group, for null pointers as well as for negative
    // channels.
    EXPECT_EQ(RZCGIConfigGetAllChannelType(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetCoaxAudio(handle, -1, &coax), -4);
    EXPECT_EQ(RZCGIConfigGetCoaxAudio(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetCoaxAudio(handle, INT_MIN, &coax), -4);
    EXPECT_EQ(RZCGIConfigSetCoaxAudio(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIGetMJPEGBitrateList(handle, nullptr, bitrates), -4);
    EXPECT_EQ(RZCGIGetMJPEGBitrateList(handle, &query, nullptr), -4);
    EXPECT_EQ(RZCGIGetMJPEGBitrateListM(handle, -1, &table), -4);
    EXPECT_EQ(RZCGIGetMJPEGBitrateListM(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIGetMJPEGBitrateListM(handle, 0, &noEntries), -4);
    EXPECT_EQ(RZCGIGetVideoInfo(handle, -1, 0, &info), -4);
    EXPECT_EQ(RZCGIGetVideoInfo(handle, 0, 0, nullptr), -4);
    EXPECT_EQ(RZCGIGetOutPutVolumn(handle, nullptr), -4);
    EXPECT_EQ(RZCGISetOutPutVolumn(handle, nullptr), -4);
    // Checked once after the calls, so a single request from any of them makes the test fail.
    EXPECT_NO_REQUEST(device);
}

TEST_F(EncodingAudio, NullHandle) {
    ChannelTypeList list;
    CoaxAudioConfig coax{};
    MjpegBitrateQuery query{};
    uint32_t bitrates[RZCGI_MJPEG_BITRATES] = {};
    // Capacity 0 with a null pointer is a valid table, which leaves the null handle as the sole
    // reason to fail.
    MjpegBitrateTable table{0, nullptr};
    VideoInfo info;
    OutputVolumeConfig volume{};
    // A null handle has its own result, -5, so callers can tell it from the -4 of the other
    // arguments.
    EXPECT_EQ(RZCGIConfigGetAllChannelType(nullptr, &list), -5);
    EXPECT_EQ(RZCGIConfigGetCoaxAudio(nullptr, 0, &coax), -5);
    EXPECT_EQ(RZCGIConfigSetCoaxAudio(nullptr, 0, &coax), -5);
    EXPECT_EQ(RZCGIGetMJPEGBitrateList(nullptr, &query, bitrates), -5);
    EXPECT_EQ(RZCGIGetMJPEGBitrateListM(nullptr, 0, &table), -5);
    EXPECT_EQ(RZCGIGetVideoInfo(nullptr, 0, 0, &info), -5);
    EXPECT_EQ(RZCGIGetOutPutVolumn(nullptr, &volume), -5);
    EXPECT_EQ(RZCGISetOutPutVolumn(nullptr, &volume), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace

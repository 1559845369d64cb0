// Encoding and audio settings: the channel types ("get.encode.channelname"),
// the audio source ("g.audio.src" / "s.audio.src", XML despite their
// names), the MJPEG bit-rate choices ("get.encode.bitratelist") and limits
// and the stream encoding (both from "get.encode"), and the audio output
// ("get.encode.audio" / "set.encode.audio").

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "rzcgi/device/encoding_audio.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// "<content><channel>n</channel></content>", n in 64 bits.
CRZString ChannelContent64(long long channel) {
    // The number is sent as given, so the base is the caller's choice. For channel 0, GetCoaxAudio
    // passes 1, while the two readers of "get.encode" pass 0.
    CRZString content;
    content.Append("<content><channel>%lld</channel></content>", channel);
    return content;
}

// Find takes the word first and the text second, the reverse of this function's own order. The
// match is on part of the text, and a null text contains nothing.
bool Contains(const char* text, const char* word) { return text && CRZString::Find(word, text) != nullptr; }

// The stream elements of "get.encode", by stream number.
const char* const kStreamElements[] = {"mainstream", "substream", "thirdstream"};

// The texts of a stream's encoding, read in this order; each path must exist.
const struct {
    // A dotted path, resolved by one FindNode call below the stream's element.
    const char* path;
    std::string VideoInfo::*text;
    bool afterColon;  // keep only the text after the first colon
} kVideoTexts[] = {
    {"videoformat.compression.value", &VideoInfo::compression, false},
    {"videoformat.resolution.value", &VideoInfo::resolution, true},
    {"videoformat.fps.value", &VideoInfo::fps, false},
    {"videoformat.bitrate.value", &VideoInfo::bitrate, false},
};

// The audio output settings: each field is the text of child below element
// (of element itself when child is null), read and written in this order.
struct VolumeField {
    // The reader and the writer both walk this table, so a row added here takes effect in both
    // directions.
    const char* element;
    const char* child;
    size_t offset;
    size_t width;
};
// Offset and width are taken from the same member, so a resized array needs no change here.
#define RZCGI_VOLUME_FIELD(element, child, field) \
    {element, child, offsetof(OutputVolumeConfig, field), sizeof(OutputVolumeConfig::field)}
const VolumeField kVolumeFields[] = {
    RZCGI_VOLUME_FIELD("encode", "currvalue", currvalue),
    RZCGI_VOLUME_FIELD("input", "value", input),
    RZCGI_VOLUME_FIELD("alarmaudiovolume", "value", alarmaudiovolume),
    RZCGI_VOLUME_FIELD("maxoutvolume", "value", maxoutvolume),
    RZCGI_VOLUME_FIELD("noisereduce", nullptr, noisereduce),
};
#undef RZCGI_VOLUME_FIELD

// Gives the start of a field as raw characters. The length is not part of the result, so users
// must pass field.width along with it.
char* FieldOf(OutputVolumeConfig* config, const VolumeField& field) {
    return reinterpret_cast<char*>(config) + field.offset;
}
const char* FieldOf(const OutputVolumeConfig* config, const VolumeField& field) {
    return reinterpret_cast<const char*>(config) + field.offset;
}

}  // namespace

// Splits a comma-separated list into exactly count slots: "64,128" with a count of 4 gives 64,
// 128, 0, 0. Characters other than digits are skipped, so "12k" reads as 12 and "-5" as 5. A null
// or empty text returns at once and leaves the slots as they were, without zeroing them.
void IRZCGIConfig::ParseIntList(const char* text, uint32_t* slots, uint32_t count) {
    if (!text || !*text || !slots) return;
    const char* p = text;
    for (uint32_t k = 0; k < count; ++k) {
        if (!p) {  // the list ended
            slots[k] = 0;
            continue;
        }
        uint64_t value = 0;
        // Capping at 4294967296 after each digit keeps the 64-bit product from overflowing however
        // long the number is, and still marks it as too large.
        for (; *p && *p != ','; ++p)
            if (*p >= '0' && *p <= '9')
                value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), 0x100000000ull);
        // Too large a number becomes the largest 32-bit value: "5000000000" gives 4294967295.
        slots[k] = value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
        // Null marks the end of the list, and the remaining slots are then zeroed by the test at
        // the top of the loop.
        p = *p == ',' ? p + 1 : nullptr;
    }
}

int IRZCGIConfig::GetAllChannelType(ChannelTypeList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    std::memset(list, 0, sizeof *list);
    XmlTree tree;
    int rc = QueryXml("get.encode.channelname", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* content = tree->FindNode("content");
    if (!content) return RZCGI_ERR_FAILED;
    // The bound on count stops the walk when the array is full, and further channels are dropped
    // without an error.
    for (CRZXmlNode* child = content->GetFirstChild(); child && list->count < RZCGI_CHANNEL_TYPE_MAX;
         child = content->GetNextChild()) {
        // Other children are passed over without using up a slot.
        if (!CRZString::IsEqual(child->GetKey(), "channel")) continue;
        // The entry is counted before it is read, so a channel without an id is still listed, with
        // the 0 from the memset.
        ChannelTypeEntry& entry = list->channels[list->count++];
        if (const char* id = GetChildValue(child, "id")) entry.id = static_cast<uint32_t>(TextToInt(id));
        if (const char* type = GetChildValue(child, "channeltype"))
            entry.type = CRZString::IsEqual(type, "analogue") ? RZCGI_CHANNEL_ANALOGUE : RZCGI_CHANNEL_OTHER;
    }
    return 0;
}

// A reply without sourceaudio is a success with supported and source at 0. Because source 0 also
// means "local", a caller can look at supported to tell the two apart.
int IRZCGIConfig::GetCoaxAudio(int32_t channel, CoaxAudioConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml("g.audio.src", ChannelContent64(static_cast<long long>(channel) + 1), tree);
    if (rc != 0) return rc;
    if (CRZXmlNode* source = tree->FindNode("sourceaudio")) {
        const char* supported = GetChildValue(source, "supported");
        // Builds a bit mask: 1 for local, 2 for coax. A text that names both gives 3.
        if (Contains(supported, "local")) config->supported |= 1u;
        if (Contains(supported, "coax")) config->supported |= 2u;
        const char* value = GetChildValue(source, "value");
        // Local is tested first, so a value containing both words gives 0.
        if (Contains(value, "local"))
            config->source = 0;
        else if (Contains(value, "coax"))
            config->source = 1;
    }
    return 0;
}

// A non-zero source selects coax. The supported mask is not consulted, so an input the channel
// lacks is still requested.
int IRZCGIConfig::SetCoaxAudio(int32_t channel, const CoaxAudioConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><channel><id>%lld</id><audio><sourceaudio><value>%s</value></sourceaudio></audio>"
                   "</channel></content>",
                   static_cast<long long>(channel) + 1, config->source != 0 ? "coax" : "local");
    return CommandXml("s.audio.src", content);
}

// The caller's array must have RZCGI_MJPEG_BITRATES slots, since its size is not passed. The four
// query numbers go out unchanged, without the channel offset that the audio source calls add.
int IRZCGIConfig::GetMJPEGBitrateList(const MjpegBitrateQuery* query, uint32_t* bitrates) {
    if (!query || !bitrates) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><channel>%u</channel><stream>%u</stream><resolutionid>%u</resolutionid>"
                   "<fps>%u</fps></content>",
                   query->channel, query->stream, query->resolutionid, query->fps);
    XmlTree tree;
    int rc = FetchXml("get.encode.bitratelist", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* list = tree->FindNode("bitratelistMJPEG");
    if (!list) return RZCGI_ERR_FAILED;
    ParseIntList(list->GetValue(), bitrates, RZCGI_MJPEG_BITRATES);
    // The error is read last, so the list may have been written even though the result is
    // non-zero.
    return GetNodeError(tree.get());
}

// Reads the minimum and maximum lists per resolution from the substream. A capacity of 0 may come
// with null entries. The number of entries filled is not reported, so a caller who needs it should
// clear the table beforehand.
int IRZCGIConfig::GetMJPEGBitrateListM(int32_t channel, MjpegBitrateTable* table) {
    if (channel < 0 || !table || (table->capacity > 0 && !table->entries)) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = FetchXml("get.encode", ChannelContent64(channel), tree);
    if (rc != 0) return rc;
    CRZXmlNode* modes = tree.get();
    // Each step searches below the element found before it, so equal names under another stream
    // are not picked up.
    for (const char* step : {"substream", "videoformat", "sefdefbitrate", "bitratemode"}) {
        modes = modes->FindNode(step);
        if (!modes) return RZCGI_ERR_FAILED;
    }
    int32_t i = 0;
    for (CRZXmlNode* child = modes->GetFirstChild(); child && i < table->capacity; child = modes->GetNextChild(), ++i) {
        MjpegBitrateEntry& entry = table->entries[i];
        if (const char* id = GetChildValue(child, "resolutionid")) entry.resolutionid = TextToInt(id);
        CRZXmlNode* min = child->FindNode("mjpegmin");
        // Entries before this one remain filled when the call fails here, and this one may already
        // have its resolutionid.
        if (!min) return RZCGI_ERR_FAILED;
        ParseIntList(min->GetValue(), entry.min, RZCGI_MJPEG_BITRATES);
        CRZXmlNode* max = child->FindNode("mjpegmax");
        if (!max) return RZCGI_ERR_FAILED;
        ParseIntList(max->GetValue(), entry.max, RZCGI_MJPEG_BITRATES);
    }
    return GetNodeError(tree.get());
}

int IRZCGIConfig::GetVideoInfo(int32_t channel, uint32_t stream, VideoInfo* info) {
    if (channel < 0 || !info) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = FetchXml("get.encode", ChannelContent64(channel), tree);
    if (rc != 0) return rc;
    // The stream number is checked after the exchange, so a failed exchange is reported ahead of a
    // bad number. Streams 0 to 2 exist.
    if (stream >= sizeof kStreamElements / sizeof kStreamElements[0]) return RZCGI_ERR_FAILED;
    CRZXmlNode* streamNode = tree->FindNode(kStreamElements[stream]);
    if (!streamNode) return RZCGI_ERR_FAILED;
    for (const auto& field : kVideoTexts) {
        CRZXmlNode* node = streamNode->FindNode(field.path);
        if (!node) return RZCGI_ERR_FAILED;
        const char* text = node->GetValue();
        // An element without text is accepted, and the string keeps what the caller had in it.
        if (!text) continue;
        // For the resolution, "3:1280x720" is stored as "1280x720", and a text without a colon is
        // kept whole.
        if (field.afterColon)
            if (const char* colon = std::strchr(text, ':')) text = colon + 1;
        info->*field.text = text;
    }
    return GetNodeError(tree.get());
}

// The structure is not cleared first, so a field whose element has no text keeps its earlier
// content. The channel is fixed at 1, as in the setter.
int IRZCGIConfig::GetOutputVolume(OutputVolumeConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = FetchXml("get.encode.audio", CRZString("<content><channel>1</channel></content>"), tree);
    if (rc != 0) return rc;
    for (const VolumeField& field : kVolumeFields) {
        CRZXmlNode* node = tree->FindNode(field.element);
        if (!node) return RZCGI_ERR_FAILED;
        // noisereduce has no child and carries its text directly; the other rows read one level
        // deeper.
        const char* text = field.child ? GetChildValue(node, field.child) : node->GetValue();
        if (text) CopyCut(FieldOf(config, field), field.width, text);
    }
    return GetNodeError(tree.get());
}

int IRZCGIConfig::SetOutputVolume(const OutputVolumeConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.AppendText("<content><channel><id>1</id>\t\t<audioformat>");
    // With an input of "50" the loop writes <input><value>50</value></input>, while the childless
    // row becomes a single <noisereduce> element. Fields left empty are sent as well, so a caller
    // changing one setting should read the others first.
    for (const VolumeField& field : kVolumeFields) {
        // The width limits how far the field is read.
        const std::string text = XmlEscape(FieldOf(config, field), field.width);
        if (field.child)
            content.Append("<%s><%s>", field.element, field.child);
        else
            content.Append("<%s>", field.element);
        content.AppendText(text);
        if (field.child)
            content.Append("</%s></%s>", field.child, field.element);
        else
            content.Append("</%s>", field.element);
    }
    content.AppendText("</audioformat></channel></content>");
    return CommandXml("set.encode.audio", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetAllChannelType, (RZCGIHandle handle, ChannelTypeList* list), GetAllChannelType, (list))
RZCGI_FORWARD(RZCGIConfigGetCoaxAudio, (RZCGIHandle handle, int channel, CoaxAudioConfig* config),
              GetCoaxAudio, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetCoaxAudio, (RZCGIHandle handle, int channel, CoaxAudioConfig* config),
              SetCoaxAudio, (channel, config))
RZCGI_FORWARD(RZCGIGetMJPEGBitrateList, (RZCGIHandle handle, MjpegBitrateQuery* query, uint32_t* bitrates),
              GetMJPEGBitrateList, (query, bitrates))
RZCGI_FORWARD(RZCGIGetMJPEGBitrateListM, (RZCGIHandle handle, int channel, MjpegBitrateTable* table),
              GetMJPEGBitrateListM, (channel, table))
RZCGI_FORWARD(RZCGIGetVideoInfo, (RZCGIHandle handle, int channel, uint32_t stream, VideoInfo* info),
              GetVideoInfo, (channel, stream, info))
RZCGI_FORWARD(RZCGIGetOutPutVolumn, (RZCGIHandle handle, OutputVolumeConfig* config), GetOutputVolume, (config))
RZCGI_FORWARD(RZCGISetOutPutVolumn, (RZCGIHandle handle, OutputVolumeConfig* config), SetOutputVolume, (config))

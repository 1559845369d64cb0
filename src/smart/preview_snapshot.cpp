// Preview snapshot: "set.facepic.snap" asks the device for a face snapshot of
// a channel and answers with the recognised sex, the picture's size, the
// picture as Base64 and a feature text.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "RZBase/RZCrypto.h"
#include "RZBase/RZHandOver.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

int16_t Short(int32_t value) {
    return static_cast<int16_t>(value > INT16_MAX ? INT16_MAX : value < INT16_MIN ? INT16_MIN : value);
}

}  // namespace

int IRZCGIConfig::PreviewSnapshot(int32_t channel, FaceSnapshot* snapshot) {
    if (!snapshot) return RZCGI_ERR_ARGUMENT;
    std::memset(snapshot, 0, sizeof *snapshot);

    CRZString content;
    content.Append("<content><chn>%lld</chn></content>", static_cast<long long>(channel) + 1);
    CRZString reply;
    BuildXmlRequest("set.facepic.snap", &content, &reply);
    const int rc = SendRequest("POST", &reply, kRequestTimeoutMs);
    if (rc != 0) return rc;

    XmlTree tree(CRZXmlNode::ParseXml(reply.c_str(), reply.Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    // Any refusal, whatever its number, is -1.
    if (GetNodeError(tree.get()) != 0) return RZCGI_ERR_FAILED;
    CRZXmlNode* info = tree->FindNode("info");
    if (!info) return RZCGI_ERR_FAILED;

    const char* sex = GetAttrValue(info, "sex");
    if (!sex) return RZCGI_ERR_FAILED;
    snapshot->sex = std::strcmp(sex, "UN") == 0 ? 0 : std::strcmp(sex, "M") == 0 ? 1 : 2;

    // "<width>x<height>", as "%hdx%hd" reads it.
    const char* wh = GetAttrValue(info, "wh");
    int32_t size[2] = {};
    if (!wh || ScanInts(wh, 'x', size, 2) != 2) return RZCGI_ERR_FAILED;
    snapshot->width = Short(size[0]);
    snapshot->height = Short(size[1]);

    // The buffers, handed over only when the whole read succeeds; when
    // memory for one runs out, none is.
    unsigned char* face = nullptr;
    size_t faceLength = 0;
    if (CRZXmlNode* node = info->FindNode("face")) {
        if (const char* text = node->GetValue()) {
            bool outOfMemory = false;
            face = RZBASE64Decode(text, 0, &faceLength, &outOfMemory);
            if (outOfMemory) return RZCGI_ERR_FAILED;
        }
        if (face && faceLength > UINT32_MAX) {  // not representable in the record
            std::free(face);
            face = nullptr;
        }
    }
    char* fea = nullptr;
    if (CRZXmlNode* node = info->FindNode("fea")) {
        const char* text = node->GetValue();
        fea = RZHandOverCopy(text ? text : "");
        if (!fea) {
            std::free(face);
            return RZCGI_ERR_FAILED;
        }
    }
    if (face) {
        snapshot->face = face;
        snapshot->faceLength = static_cast<uint32_t>(faceLength);
    }
    snapshot->fea = fea;
    return 0;
}

RZCGI_FORWARD(RZCGIConfigPreviewSnapshot, (RZCGIHandle handle, int channel, FaceSnapshot* snapshot),
              PreviewSnapshot, (channel, snapshot))

// Plate-recognition messages: the subscription that opens a query on the
// device, the pages of the query's messages, and the three pictures of a
// message, handed over to the caller.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Messages asked for per page.
constexpr int32_t kPageSize = 50;
// Most pages one search requests: a device that announces more messages but
// brings less than one a page for that long is not paged further.
constexpr int kMaxPages = RZCGI_PLATE_MSGS;

// The three pictures of a message: the element that names the picture's id
// in a page and in a picture request, the message's id field, the picture's
// place in a picture reply and the request's slots for it.
struct PictureKind {
    const char* element;
    char (PlateMsg::*id)[sizeof PlateMsg::big];
    const char* replyPath;
    char* (PlatePicRequest::*slots)[RZCGI_PLATE_MSGS];
};

const PictureKind kPictures[] = {
    {"big", &PlateMsg::big, "body.content.big", &PlatePicRequest::big},
    {"body", &PlateMsg::body, "body.content.body", &PlatePicRequest::body},
    {"plate", &PlateMsg::plate, "body.content.plate", &PlatePicRequest::plate},
};

// Attributes of a page's "data" element and the message field each sets
// (the field cleared, then the value cut to it). "libName" overwrites the
// event; "event" only fills it while it is empty, so the library wins in
// either order and the first "event" counts.
struct AttrField {
    const char* name;
    size_t offset;
    size_t width;
    bool onlyWhenEmpty;
};

const AttrField kAttrFields[] = {
    {"tm", offsetof(PlateMsg, tm), sizeof PlateMsg::tm, false},
    {"id", offsetof(PlateMsg, id), sizeof PlateMsg::id, false},
    {"color", offsetof(PlateMsg, color), sizeof PlateMsg::color, false},
    {"event", offsetof(PlateMsg, event), sizeof PlateMsg::event, true},
    {"libName", offsetof(PlateMsg, event), sizeof PlateMsg::event, false},
};

// Sends command with content and parses the reply: 0 with tree set, the
// transport's code, or -1 when the reply is no XML document.
int Exchange(IRZCGIConfig& session, const char* command, const CRZString& content, uint32_t timeoutMs,
             XmlTree& tree) {
    tree.reset();
    CRZString request;
    session.BuildXmlRequest(command, &content, &request);
    int rc = session.SendRequest("POST", &request, timeoutMs);
    if (rc != 0) return rc;
    tree.reset(CRZXmlNode::ParseXml(request.c_str(), request.Length()));
    return tree ? 0 : RZCGI_ERR_FAILED;
}

void AppendElement(CRZString& out, const char* name, const std::string& escaped) {
    out.Append("<%s>", name);
    out.AppendText(escaped);
    out.Append("</%s>", name);
}

// One message of a page out of its "data" element. A picture id that does
// not fit its field is left out (a cut id names another picture).
void ReadMessage(CRZXmlNode* data, PlateMsg& msg) {
    msg = PlateMsg{};
    for (const PictureKind& kind : kPictures)
        CopyIfShorter(msg.*kind.id, IRZCGIConfig::GetChildValue(data, kind.element));
    for (CRZXmlAttr* attr = data->GetFirstAttr(); attr; attr = data->GetNextAttr()) {
        const char* key = attr->GetKey();
        const char* value = attr->GetValue();
        if (!key || !*key || !value || !*value) continue;
        for (const AttrField& field : kAttrFields) {
            if (std::strcmp(key, field.name) != 0) continue;
            char* target = reinterpret_cast<char*>(&msg) + field.offset;
            if (field.onlyWhenEmpty && target[0] != '\0') break;
            std::memset(target, 0, field.width);
            CopyCut(target, field.width, value);
            break;
        }
    }
}

}  // namespace

int IRZCGIConfig::SubscribePlateMsg(const PlateQuery* query, CRZString* handle, int32_t* total,
                                    uint32_t timeoutMs) {
    if (!query || !handle || !total) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content>");
    AppendElement(content, "chnmsk", XmlEscape(query->chnmsk.c_str(), query->chnmsk.size()));
    AppendElement(content, "st", XmlField(query->st));
    AppendElement(content, "ed", XmlField(query->ed));
    content.Append("<maxcnt>%d</maxcnt><filter>", query->maxcnt);
    AppendElement(content, "id", XmlField(query->id));
    AppendElement(content, "event", XmlField(query->event));
    AppendElement(content, "library", XmlField(query->library));
    content.AppendText("</filter></content>");

    XmlTree tree;
    int rc = Exchange(*this, "get.lpr.subscribe", content, timeoutMs, tree);
    if (rc != 0) return rc;
    CRZXmlNode* hd = tree->FindNode("hd");
    if (!hd) {
        rc = GetNodeError(tree.get());
        return rc != 0 ? rc : RZCGI_ERR_FAILED;
    }
    *handle = hd->GetValue();
    if (const char* value = GetChildValue(tree.get(), "total")) *total = TextToInt(value);
    return GetNodeError(tree.get());
}

int IRZCGIConfig::GetPlateMsgPage(const CRZString* handle, int32_t offset, int32_t limit, PlateMsgList* list) {
    if (!list || !handle) return RZCGI_ERR_ARGUMENT;
    if (offset == 0) std::memset(list, 0, sizeof *list);
    else if (list->count < 0 || list->count > RZCGI_PLATE_MSGS) return RZCGI_ERR_ARGUMENT;
    // A handle the list cannot hold whole would break the picture requests.
    if (handle->Length() >= sizeof list->hd) return RZCGI_ERR_FAILED;

    CRZString content("<content>");
    AppendElement(content, "hd", XmlEscape(handle->c_str()));
    if (limit > 0) content.Append("<offset>%d</offset><limit>%d</limit>", offset, limit);
    content.AppendText("</content>");

    XmlTree tree;
    int rc = Exchange(*this, "get.lpr.msg", content, kRequestTimeoutMs, tree);
    if (rc != 0) return rc;
    CRZXmlNode* messages = tree->FindNode("content");
    CRZXmlNode* child = messages ? messages->GetFirstChild() : nullptr;
    if (!child) return RZCGI_ERR_FAILED;  // an empty page

    CopyIfShorter(list->hd, handle->c_str());
    for (; child && list->count < RZCGI_PLATE_MSGS; child = messages->GetNextChild()) {
        if (std::strcmp(child->GetKey(), "data") != 0) break;
        ReadMessage(child, list->msgs[list->count]);
        ++list->count;
    }
    return GetNodeError(tree.get());
}

int IRZCGIConfig::GetPlateInfo(const PlateQuery* query, PlateMsgList* list, uint32_t timeoutMs) {
    if (!query || !list) return RZCGI_ERR_ARGUMENT;
    std::memset(list, 0, sizeof *list);
    CRZString handle;
    int32_t total = 0;
    int rc = SubscribePlateMsg(query, &handle, &total, timeoutMs);
    if (rc != 0) return rc;
    if (total < 1) return GetPlateMsgPage(&handle, 0, 0, list);

    for (int page = 0;; ++page) {
        const int64_t offset = static_cast<int64_t>(page) * kPageSize;
        if (offset >= total) return 0;
        if (page == kMaxPages) return RZCGI_ERR_FAILED;
        rc = GetPlateMsgPage(&handle, static_cast<int32_t>(offset), kPageSize, list);
        if (rc != 0 || list->count >= RZCGI_PLATE_MSGS) return rc;
    }
}

int IRZCGIConfig::GetPlatePic(const PlateMsgList* list, PlatePicRequest* request) {
    if (!list || !request) return RZCGI_ERR_ARGUMENT;
    const int32_t count = request->count;
    const int32_t start = request->start;
    if (count < 1) return 0;
    if (start < 0 || list->count < 0 || list->count > RZCGI_PLATE_MSGS ||
        static_cast<int64_t>(start) + count > list->count)
        return RZCGI_ERR_ARGUMENT;

    // Every slot of the selection starts null. When memory runs out, the
    // pictures this call handed over are freed again and every slot of the
    // selection is left null.
    auto releaseSelection = [request, start, count] {
        for (int32_t k = start; k < start + count; ++k) {
            for (const PictureKind& kind : kPictures) {
                std::free((request->*kind.slots)[k]);
                (request->*kind.slots)[k] = nullptr;
            }
        }
    };
    for (int32_t k = start; k < start + count; ++k)
        for (const PictureKind& kind : kPictures) (request->*kind.slots)[k] = nullptr;

    int first = 0;
    try {
        for (int32_t k = start; k < start + count; ++k) {
            const PlateMsg& msg = list->msgs[k];
            CRZString content("<content>");
            AppendElement(content, "hd", XmlField(list->hd));
            for (const PictureKind& kind : kPictures) AppendElement(content, kind.element, XmlField(msg.*kind.id));
            content.AppendText("</content>");

            XmlTree tree;
            int rc = Exchange(*this, "get.lpr.data", content, kRequestTimeoutMs, tree);
            if (rc == 0) {
                for (const PictureKind& kind : kPictures) {
                    CRZXmlNode* node = tree->FindNode(kind.replyPath);
                    char** text = node ? CRZXmlNode::GetValue(node) : nullptr;
                    if (text && !*text && node->GetValue()) {  // a text, but no memory for its copy
                        releaseSelection();
                        return RZCGI_ERR_FAILED;
                    }
                    if (!text || !*text) continue;
                    (request->*kind.slots)[k] = *text;  // taken over from the tree
                    *text = nullptr;
                }
                rc = GetNodeError(tree.get());
            }
            if (first == 0) first = rc;
        }
    } catch (...) {
        releaseSelection();
        throw;
    }
    return first;
}

RZCGI_FORWARD(RZCGIGetPlateInfo, (RZCGIHandle handle, const PlateQuery* query, PlateMsgList* list, uint32_t timeoutMs),
              GetPlateInfo, (query, list, timeoutMs))

RZCGI_FORWARD(RZCGIGetPlatePic, (RZCGIHandle handle, const PlateMsgList* list, PlatePicRequest* request),
              GetPlatePic, (list, request))

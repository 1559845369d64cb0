// Face picture queries: opening a query on the device, reading its pages of
// pictures, and fetching pictures by number. The picture bytes arrive as
// Base64 text and are handed to the caller decoded, in malloc'd buffers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "library/lists.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// A page may take long when the device sends the pictures.
constexpr uint32_t kPageTimeoutMs = 15000;

// The person texts of a page's picture element: attribute and field.
struct PersonText {
    const char* attr;
    size_t offset;
    size_t width;
};

#define PERSON_TEXT(name) {#name, offsetof(FacePicInfo, name), sizeof FacePicInfo::name}
const PersonText kPersonTexts[] = {
    PERSON_TEXT(birth), PERSON_TEXT(sex),    PERSON_TEXT(name), PERSON_TEXT(cert),
    PERSON_TEXT(nation), PERSON_TEXT(prov), PERSON_TEXT(city), PERSON_TEXT(certid),
};
#undef PERSON_TEXT

// number = the decimal value of the element name below node, when there is
// one (an element without text reads 0); else number keeps its value.
void ReadNumberIfPresent(CRZXmlNode* node, const char* name, int32_t& number) {
    if (CRZXmlNode* found = node->FindNode(name)) number = TextToInt(found->GetValue());
}

void ReadAttrNumber(CRZXmlNode* node, const char* name, int32_t& number) {
    if (const char* value = IRZCGIConfig::GetAttrValue(node, name)) number = TextToInt(value);
}

// Appends a record for each child element of parent (at most
// RZCGI_FACE_PICTURES, not counting children named skip) to records, read
// in place by read (false when memory for its picture ran out). The vector
// changes whole or not at all: when reading fails part way, the records
// appended so far are taken off again and the pictures they hold freed.
// False when memory ran out.
template <class Record, class Read>
bool AppendPictures(CRZXmlNode* parent, const char* skip, std::vector<Record>& records, Read read) {
    const size_t n = lists::CountChildren(parent, RZCGI_FACE_PICTURES, skip);
    const size_t before = records.size();
    auto takeOff = [&records, before] {
        for (size_t i = before; i < records.size(); ++i) std::free(records[i].picture);
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    };
    lists::ReserveMore(records, n);
    bool allRead = true;
    try {
        for (CRZXmlNode* child = parent->GetFirstChild(); allRead && child && records.size() - before < n;
             child = parent->GetNextChild()) {
            if (skip && std::strcmp(child->GetKey(), skip) == 0) continue;
            records.emplace_back();
            allRead = read(child, records.back());
        }
    } catch (...) {
        takeOff();
        throw;
    }
    if (!allRead) takeOff();
    return allRead;
}

// One picture element of a page; false when memory for its picture ran out.
bool ReadPicture(CRZXmlNode* element, FacePicInfo& info) {
    ReadAttrNumber(element, "id", info.picid);
    ReadAttrNumber(element, "mod", info.mod);
    for (const PersonText& text : kPersonTexts) {
        if (const char* value = IRZCGIConfig::GetAttrValue(element, text.attr))
            CopyIfShorter(reinterpret_cast<char*>(&info) + text.offset, text.width, value);
    }
    return IRZCGIConfig::DecodeFacePicture(element, &info.picture, &info.length);
}

}  // namespace

void IRZCGIConfig::AppendFaceText(CRZString& out, const char* name, const std::string& escaped) {
    out.Append("<%s>", name);
    out.AppendText(escaped);
    out.Append("</%s>", name);
}

void IRZCGIConfig::AppendFaceIdList(CRZString& out, const char* list, const char* item,
                                    const std::vector<int32_t>& numbers) {
    out.Append("<%s>", list);
    for (int32_t number : numbers) out.Append("<%s>%d</%s>", item, number, item);
    out.Append("</%s>", list);
}

bool IRZCGIConfig::DecodeFacePicture(CRZXmlNode* node, uint8_t** picture, uint32_t* length) {
    *picture = nullptr;
    *length = 0;
    const char* text = node ? node->GetValue() : nullptr;
    if (!text) return true;
    size_t size = 0;
    bool outOfMemory = false;
    unsigned char* bytes = RZBASE64Decode(text, 0, &size, &outOfMemory);
    if (!bytes) return !outOfMemory;
    if (size > UINT32_MAX) {  // beyond what the record can count
        std::free(bytes);
        return true;
    }
    *picture = bytes;
    *length = static_cast<uint32_t>(size);
    return true;
}

int IRZCGIConfig::GetHandleForPictureQuery(FacePicQuery* query) {
    if (!query) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content>");
    content.Append("<dbid>%d</dbid>", query->dbid);
    AppendFaceText(content, "facename", XmlEscape(query->facename.c_str(), query->facename.size()));
    content.Append("<modestate>%d</modestate>", query->modestate);
    AppendFaceText(content, "certificateNum",
                   XmlEscape(query->certificateNum.c_str(), query->certificateNum.size()));
    content.AppendText("</content>");

    XmlTree tree;
    int rc = QueryXml("get.facepicv2.queryhandle", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* reply = tree->FindNode("content");
    CRZXmlNode* handleid = reply ? reply->FindNode("handleid") : nullptr;
    if (!handleid) return RZCGI_ERR_FAILED;
    const char* text = handleid->GetValue();
    int32_t count = query->count;
    ReadNumberIfPresent(reply, "count", count);
    query->handleid = text ? text : "";
    query->count = count;
    return 0;
}

int IRZCGIConfig::QueryPictureByHandle(const FacePicPageRequest* request, FacePicPage* page) {
    // A page is never asked larger than a reply is read: a caller paging by
    // offset += limit would skip the pictures past the ones kept.
    if (!request || !page || request->handleid.empty() || request->limit > RZCGI_FACE_PICTURES)
        return RZCGI_ERR_ARGUMENT;
    CRZString content("<content>");
    AppendFaceText(content, "handleid", XmlEscape(request->handleid.c_str(), request->handleid.size()));
    content.Append("<offset>%d</offset><limit>%d</limit><withpic>%s</withpic></content>", request->offset,
                   request->limit, request->withpic == 1 ? "true" : "false");

    XmlTree tree;
    int rc = QueryXml("get.facepicv2.querymsg", content, tree, kPageTimeoutMs);
    if (rc != 0) return rc;
    CRZXmlNode* reply = tree->FindNode("content");
    if (!reply) return RZCGI_ERR_FAILED;

    int32_t totalnum = page->totalnum;
    ReadNumberIfPresent(reply, "totalnum", totalnum);
    if (!AppendPictures(reply, "totalnum", page->pictures, ReadPicture)) return RZCGI_ERR_FAILED;
    page->totalnum = totalnum;
    return 0;
}

int IRZCGIConfig::QueryPictureById(std::vector<int32_t> ids, std::vector<FacePicData>* out) {
    if (ids.empty() || ids.size() > RZCGI_FACE_PICTURES || !out) return RZCGI_ERR_ARGUMENT;
    out->clear();  // the pictures it held are the caller's
    CRZString content("<content><facepic>");
    AppendFaceIdList(content, "picidlist", "picid", ids);
    content.AppendText("</facepic></content>");

    XmlTree tree;
    int rc = QueryXml("get.facepicv2.queryData", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* piclist = tree->FindNode("piclist");
    if (!piclist) return RZCGI_ERR_FAILED;

    const bool read = AppendPictures(piclist, nullptr, *out, [](CRZXmlNode* child, FacePicData& data) {
        ReadAttrNumber(child, "id", data.id);
        return DecodeFacePicture(child, &data.picture, &data.length);
    });
    return read ? 0 : RZCGI_ERR_FAILED;
}

RZCGI_FORWARD(RZCGIGetHandleForPictureQuery, (RZCGIHandle handle, FacePicQuery* query),
              GetHandleForPictureQuery, (query))

RZCGI_FORWARD(RZCGIQueryPictureByHandle, (RZCGIHandle handle, const FacePicPageRequest* request, FacePicPage* page),
              QueryPictureByHandle, (request, page))

RZCGI_FORWARD(RZCGIQureyPictureById, (RZCGIHandle handle, std::vector<int32_t> ids, std::vector<FacePicData>* out),
              QueryPictureById, (std::move(ids), out))

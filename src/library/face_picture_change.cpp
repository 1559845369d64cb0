// Face picture changes: addition and modification of a picture's person
// data, deletion, manual modelling (the one JSON command of the family) and
// copying pictures between databases.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

using nlohmann::json;

namespace {

// One element of the addition or modification content.
enum class Kind {
    Database,  // the database number argument
    Number,    // a signed 32-bit field of the record
    Text,      // a character field of the record, escaped
    Picture,   // the picture as Base64 text
};

// One row of a content table. PictureContent writes the rows in table order, so moving a row moves
// its element in the request.
struct Element {
    const char* name;
    Kind kind;
    size_t offset;  // of the field in FacePicInfo (Number, Text)
    size_t width;   // of the character field (Text)
};

#define DATABASE {"dbid", Kind::Database, 0, 0}
// Element and field are given apart because they can differ: "bmod" carries the field mod.
#define NUMBER(element, field) {element, Kind::Number, offsetof(FacePicInfo, field), 0}
// The field name doubles as the element name. sizeof gives the capacity only for a character
// array, so a pointer member must not be listed with TEXT.
#define TEXT(field) {#field, Kind::Text, offsetof(FacePicInfo, field), sizeof FacePicInfo::field}
#define PICTURE {"data", Kind::Picture, 0, 0}

// "set.facepicv2.add": the person's data with the picture, no picture number.
const Element kAddElements[] = {
    DATABASE,    NUMBER("type", type), TEXT(name), TEXT(sex),  NUMBER("bmod", mod),
    TEXT(birth), TEXT(nation),         TEXT(prov), TEXT(city), TEXT(info),
    PICTURE,     TEXT(cert),           TEXT(certid),
};

// "set.facepicv2.modify": the person's data of a picture number, neither
// "info" nor the picture.
const Element kModifyElements[] = {
    DATABASE,    NUMBER("type", type),   TEXT(name),   TEXT(sex),  NUMBER("bmod", mod),
    TEXT(birth), NUMBER("picid", picid), TEXT(nation), TEXT(prov), TEXT(city),
    TEXT(cert),  TEXT(certid),
};

#undef DATABASE
#undef NUMBER
#undef TEXT
#undef PICTURE

// N is deduced from the table, so rows can be added without keeping a count. base64 matters only
// to a table with a Picture row.
template <size_t N>
CRZString PictureContent(const Element (&elements)[N], int32_t database, const FacePicInfo& info,
                         const char* base64) {
    // A byte view of the record, to which the offsets from offsetof are added.
    const char* record = reinterpret_cast<const char*>(&info);
    CRZString content("<content>");
    for (const Element& e : elements) {
        switch (e.kind) {
            case Kind::Database:
                content.Append("<%s>%d</%s>", e.name, database, e.name);
                break;
            case Kind::Number:
                // The cast relies on the field being an int32_t; the table stores only its offset,
                // so nothing here checks the type.
                content.Append("<%s>%d</%s>", e.name, *reinterpret_cast<const int32_t*>(record + e.offset), e.name);
                break;
            case Kind::Text:
                // The length handed over is the width of the whole array, not that of the text in
                // it.
                IRZCGIConfig::AppendFaceText(content, e.name, XmlEscape(record + e.offset, e.width));
                break;
            case Kind::Picture:
                // Base64 uses letters, digits, "+", "/" and "=", none of which XML needs escaped.
                // A null becomes an empty text because a std::string cannot be built from a null
                // pointer.
                IRZCGIConfig::AppendFaceText(content, e.name, base64 ? base64 : "");
                break;
        }
    }
    content.AppendText("</content>");
    return content;
}

// "<content>" + "<list><item>n</item>...</list>" + "</content>".
CRZString IdListContent(const char* list, const char* item, const std::vector<int32_t>& ids) {
    CRZString content("<content>");
    // With list "picidlist", item "picid" and the ids 5 and 9 this adds
    // <picidlist><picid>5</picid><picid>9</picid></picidlist>.
    IRZCGIConfig::AppendFaceIdList(content, list, item, ids);
    content.AppendText("</content>");
    return content;
}

}  // namespace

// Encodes the picture, builds the content, frees the encoded text, then sends. info->picid is not
// sent, and a number the device may assign is not read back.
int IRZCGIConfig::AddFacePicture(int32_t database, const FacePicInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    // The encoder's buffer is released with std::free, not delete. The unique_ptr does so even
    // when building the content throws.
    std::unique_ptr<char, decltype(&std::free)> base64(RZBASE64Encode(info->picture, info->length), &std::free);
    // Without encoded text nothing is sent.
    if (!base64) return RZCGI_ERR_FAILED;
    CRZString content = PictureContent(kAddElements, database, *info, base64.get());
    // content now holds its own copy, so the encoded text need not stay in memory during the
    // exchange. A picture of 300000 bytes takes about 400000 characters in each copy.
    base64.reset();
    return CommandXml("set.facepicv2.add", content);
}

int IRZCGIConfig::ModifyFacePicture(int32_t database, const FacePicInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    // info->picid selects the picture to change. The null is fine because kModifyElements has no
    // Picture row, so changing the image itself is not possible through this call.
    return CommandXml("set.facepicv2.modify", PictureContent(kModifyElements, database, *info, nullptr));
}

int IRZCGIConfig::DelFacePicture(std::vector<int32_t> ids) {
    // An empty list is refused here, before any request is made.
    if (ids.empty()) return RZCGI_ERR_ARGUMENT;
    return CommandXml("set.facepicv2.del", IdListContent("picidlist", "picid", ids));
}

int IRZCGIConfig::ManualModel(std::vector<int32_t> ids) {
    if (ids.empty()) return RZCGI_ERR_ARGUMENT;
    // Only a member of the request object, without outer braces. The ids 3 and 8 make the fragment
    // "content":{"picidlist":[3,8]}.
    CRZString content("\"content\":");
    content.AppendText(json{{"picidlist", ids}}.dump());
    CRZString reply;
    // CommandJson needs somewhere to put the reply, but its text is dropped; the caller gets only
    // the result code.
    return CommandJson("set.facepicv2.maualmodel", content, reply);
}

// Copies the pictures ids from the database source to each database in targets. Both lists must
// have entries, while an empty queryHandle is accepted and sent as an empty "handleid".
int IRZCGIConfig::CopyToForPicture(std::string queryHandle, int32_t source, std::vector<int32_t> targets,
                                   std::vector<int32_t> ids) {
    if (targets.empty() || ids.empty()) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content>");
    // The handle is a text supplied by the caller, so it is escaped like a name.
    AppendFaceText(content, "handleid", XmlEscape(queryHandle.c_str(), queryHandle.size()));
    content.Append("<fromlibid>%d</fromlibid>", source);
    AppendFaceIdList(content, "picidlist", "picid", ids);
    // The targets use the item name "id", not "dbid": the targets 4 and 6 give
    // <tolibidList><id>4</id><id>6</id></tolibidList>.
    AppendFaceIdList(content, "tolibidList", "id", targets);
    content.AppendText("</content>");
    return CommandXml("set.facepicv2.copyto", content);
}

// The exported function takes the session handle first; the last list holds what the member
// function receives, without that handle.
RZCGI_FORWARD(RZCGIAddFacePicture, (RZCGIHandle handle, int32_t database, const FacePicInfo* info),
              AddFacePicture, (database, info))

RZCGI_FORWARD(ModifyFacePictureInfo, (RZCGIHandle handle, int32_t database, const FacePicInfo* info),
              ModifyFacePicture, (database, info))

RZCGI_API int ModifyFacePicture(RZCGIHandle handle, int32_t database, const FacePicInfo* info) {
    // Calls the exported ModifyFacePictureInfo, so both names share one path to the member
    // function.
    return ModifyFacePictureInfo(handle, database, info);
}

RZCGI_FORWARD(RZCGIDelFacePicture, (RZCGIHandle handle, std::vector<int32_t> ids), DelFacePicture, (std::move(ids)))

RZCGI_FORWARD(RZCGIManualModel, (RZCGIHandle handle, std::vector<int32_t> ids), ManualModel, (std::move(ids)))

RZCGI_FORWARD(RZCGICopytToForPicture, (RZCGIHandle handle, std::string queryHandle, int32_t source, std::vector<int32_t> targets, std::vector<int32_t> ids),
              CopyToForPicture, (std::move(queryHandle), source, std::move(targets), std::move(ids)))

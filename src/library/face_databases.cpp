// Face databases: the list of the device's databases, addition,
// modification and deletion.

#include <cstdint>
#include <utility>

#include "library/lists.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The numbers and flags of a "dblist" entry, each its element's name.
struct NumberField {
    const char* element;
    // A pointer to member, so ReadDatabase can assign through info.*n.field in one loop. A row can
    // name only int32_t members; a bool member belongs in FlagField.
    int32_t FaceDbInfo::*field;
};
struct FlagField {
    const char* element;
    bool FaceDbInfo::*field;
};

// These rows drive the reading of the list alone. AddFaceList and ModifyFaceList spell out their
// own elements, so a new row here is not sent to the device.
const NumberField kNumbers[] = {
    {"dbid", &FaceDbInfo::dbid},
    {"fullstrategy", &FaceDbInfo::fullstrategy},
    {"picrange", &FaceDbInfo::picrange},
    {"picnum", &FaceDbInfo::picnum},
};
const FlagField kFlags[] = {
    {"isdynamic", &FaceDbInfo::isdynamic},
    {"autoimportenable", &FaceDbInfo::autoimportenable},
};

// A missing name leaves info.dbname as it was, while each number and flag is assigned whether or
// not its element is there.
void ReadDatabase(CRZXmlNode* entry, FaceDbInfo& info) {
    if (const char* name = IRZCGIConfig::GetChildValue(entry, "dbname")) info.dbname = name;
    for (const NumberField& n : kNumbers) info.*n.field = TextToInt(IRZCGIConfig::GetChildValue(entry, n.element));
    for (const FlagField& f : kFlags)
        info.*f.field = IRZCGIConfig::TextToBool(IRZCGIConfig::GetChildValue(entry, f.element));
}

// AppendFaceText does no escaping, so the name must pass through here before it goes into a
// request.
std::string EscapedName(const FaceDbInfo& info) { return XmlEscape(info.dbname.c_str(), info.dbname.size()); }

}  // namespace

int IRZCGIConfig::GetFaceList(std::vector<FaceDbInfo>* out) {
    if (!out) return RZCGI_ERR_ARGUMENT;
    // Cleared before the request, so a failed exchange does not leave the previous list in the
    // caller's hands.
    out->clear();
    XmlTree tree;
    int rc = QueryXml("get.facedbv2.query", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* dblist = tree->FindNode("dblist");
    // A reply without "dblist" is a failure; a "dblist" without entries is a success with an empty
    // list.
    if (!dblist) return RZCGI_ERR_FAILED;
    const size_t n = lists::CountChildren(dblist, RZCGI_FACE_DBS);
    out->reserve(n);
    try {
        // The parent keeps the position of the walk, so the loop body must not start another walk
        // over dblist's own children. The size test holds the result to the n records reserved
        // above.
        for (CRZXmlNode* entry = dblist->GetFirstChild(); entry && out->size() < n; entry = dblist->GetNextChild()) {
            out->emplace_back();
            ReadDatabase(entry, out->back());
        }
    } catch (...) {
        out->clear();  // empty after any failure
        throw;
    }
    return 0;
}

// Sends only the name and isdynamic; the other fields of info are not read. On success info->dbid
// receives the number from the reply, or keeps its value when the reply has none.
int IRZCGIConfig::AddFaceList(FaceDbInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content>");
    AppendFaceText(content, "dbname", EscapedName(*info));
    content.Append("<isdynamic>%s</isdynamic></content>", BoolToText(info->isdynamic ? 1 : 0));
    XmlTree tree;
    int rc = QueryXml("set.facedbv2.add", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* reply = tree->FindNode("content");
    if (!reply) return RZCGI_ERR_FAILED;
    // An element without text reads 0, as atoi reads an empty text.
    if (CRZXmlNode* dbid = reply->FindNode("dbid")) info->dbid = TextToInt(dbid->GetValue());
    return 0;
}

// dbid tells the device which database to change, so it must be set by the caller. isdynamic and
// picnum are not part of the request.
int IRZCGIConfig::ModifyFaceList(const FaceDbInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content>");
    content.Append("<dbid>%d</dbid>", info->dbid);
    AppendFaceText(content, "dbname", EscapedName(*info));
    content.Append("<fullstrategy>%d</fullstrategy><autoimportenable>%s</autoimportenable>"
                   "<picrange>%d</picrange></content>",
                   info->fullstrategy, BoolToText(info->autoimportenable ? 1 : 0), info->picrange);
    return CommandXml("set.facedbv2.modify", content);
}

int IRZCGIConfig::DelFaceList(std::vector<int32_t> ids) {
    if (ids.empty()) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content>");
    // The ids 4 and 7 give <dblist><dbid>4</dbid><dbid>7</dbid></dblist>.
    AppendFaceIdList(content, "dblist", "dbid", ids);
    content.AppendText("</content>");
    return CommandXml("set.facedbv2.del", content);
}

RZCGI_FORWARD(RZCGIGetFaceList, (RZCGIHandle handle, std::vector<FaceDbInfo>* out), GetFaceList, (out))

RZCGI_FORWARD(RZCGIAddFaceList, (RZCGIHandle handle, FaceDbInfo* info), AddFaceList, (info))

RZCGI_FORWARD(RZCGIModifyFaceList, (RZCGIHandle handle, const FaceDbInfo* info), ModifyFaceList, (info))

RZCGI_API int ModifyFaceList(RZCGIHandle handle, const FaceDbInfo* info) {
    // A second exported name for the same operation, passed on so that both behave alike.
    return RZCGIModifyFaceList(handle, info);
}

// The vector parameter is this call's own copy, so it is moved on rather than copied again.
RZCGI_FORWARD(RZCGIDelFaceList, (RZCGIHandle handle, std::vector<int32_t> ids), DelFaceList, (std::move(ids)))

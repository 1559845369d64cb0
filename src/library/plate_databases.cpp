// Plate databases over the XML interface: the list of databases, the three
// database commands, and the search, addition and deletion of plates. Every
// operation but the list names a database by index 0 to 7 and sends id
// index + 1.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/lists.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The commands that take an index test it here before DatabaseId adds 1, so the ids sent stay
// within 1 to 8.
bool ValidIndex(int32_t index) { return index >= 0 && index < RZCGI_PLATE_DBS; }

// The id a database index is sent as.
int32_t DatabaseId(int32_t index) { return index + 1; }

// The caller passes text that is already escaped; nothing is escaped here. The text goes through
// AppendText because Append reads its first argument as a format, where a percent sign in a name
// would count as a conversion.
void AppendElement(CRZString& out, const char* name, const std::string& escaped) {
    out.Append("<%s>", name);
    out.AppendText(escaped);
    out.Append("</%s>", name);
}

// Sends a plate-list command ("set.smart.lpr.add" / ".del") for count plates.
int SendPlates(IRZCGIConfig& session, const char* command, int32_t index, const PlateText* plates, int32_t count) {
    // Tested before the count, so a bad index or null plates is an error even when there is
    // nothing to send.
    if (!ValidIndex(index) || !plates) return RZCGI_ERR_ARGUMENT;
    // An empty or negative count succeeds without a request to the device.
    if (count < 1) return 0;
    CRZString content;
    content.Append("<content><lpr><dbid>%d</dbid><lprlist>", DatabaseId(index));
    // Two plates for index 0 give dbid 1 and two lprinfo elements, in the caller's order, inside
    // one lprlist.
    for (int32_t i = 0; i < count; ++i) {
        content.AppendText("<lprinfo>");
        AppendElement(content, "text", XmlField(plates[i]));
        content.AppendText("</lprinfo>");
    }
    content.AppendText("</lprlist></lpr></content>");
    return session.CommandXml(command, content);
}

}  // namespace

// The num reported is the device's own figure, stored as sent. The entries are filled from the
// children of dblist instead, so the two can differ.
int IRZCGIConfig::GetLicencePlateDatabase(PlateDbList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    // Cleared before the query, so a failed request or an element missing from the reply leaves
    // zeros rather than the caller's old data.
    std::memset(list, 0, sizeof *list);
    XmlTree tree;
    int rc = QueryXml("get.smart.lprdb", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* lprdb = tree->FindNode("lprdb");
    if (!lprdb) return RZCGI_ERR_FAILED;
    if (const char* num = GetChildValue(lprdb, "num")) list->num = TextToUint(num);
    CRZXmlNode* dblist = lprdb->FindNode("dblist");
    // A reply without dblist still succeeds, with num as read and all entries zero, whereas a
    // missing lprdb is a failure.
    if (!dblist) return 0;
    size_t i = 0;
    // The index advances with every child, even one without an id, so entry i always belongs to
    // child i. Children beyond the array's size are ignored.
    for (CRZXmlNode* child = dblist->GetFirstChild(); child && i < RZCGI_PLATE_DBS;
         child = dblist->GetNextChild(), ++i) {
        PlateDbEntry& entry = list->entries[i];
        if (const char* id = GetChildValue(child, "id")) entry.id = TextToUint(id);
        CopyIfShorter(entry.name, GetChildValue(child, "name"));
    }
    return 0;
}

int IRZCGIConfig::LicencePlateDatabaseAdd(const char* name) {
    if (!name) return RZCGI_ERR_ARGUMENT;
    CRZString content("<content><lprdb>");
    AppendElement(content, "name", XmlEscape(name));
    content.AppendText("</lprdb></content>");
    return CommandXml("set.smart.lprdb.add", content);
}

int IRZCGIConfig::LicencePlateDatabaseDelete(int32_t index) {
    if (!ValidIndex(index)) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // Index 7, the last one, is sent as id 8.
    content.Append("<content><lprdb><id>%d</id></lprdb></content>", DatabaseId(index));
    return CommandXml("set.smart.lprdb.del", content);
}

int IRZCGIConfig::LicencePlateDatabaseModify(int32_t index, const char* name) {
    if (!ValidIndex(index) || !name) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><lprdb><id>%d</id>", DatabaseId(index));
    AppendElement(content, "name", XmlEscape(name));
    content.AppendText("</lprdb></content>");
    return CommandXml("set.smart.lprdb.edit", content);
}

// On success with a nonzero count the caller owns the array, which comes from calloc. Once the
// arguments are accepted, every other return leaves a null array and a count of 0.
int IRZCGIConfig::LicencePlateDatabaseLPSearch(int32_t index, const char* filter, PlateText** plates,
                                               uint32_t* count) {
    if (!ValidIndex(index) || !plates || !count) return RZCGI_ERR_ARGUMENT;
    *count = 0;
    *plates = nullptr;
    CRZString content;
    content.Append("<content><dbid>%d</dbid>", DatabaseId(index));
    // A null filter still sends the lp element, with no text in it.
    AppendElement(content, "lp", filter ? XmlEscape(filter) : std::string());
    content.AppendText("</content>");

    XmlTree tree;
    int rc = QueryXml("get.smart.lpr", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* lprnum = tree->FindNode("lprnum");
    // A reply without a number counts as no match, not as an error.
    if (!lprnum || !lprnum->GetValue()) return 0;
    const int32_t announced = TextToInt(lprnum->GetValue());
    // Must precede the unsigned cast below, which would turn -1 into 4294967295 and let the
    // minimum pick the number of children.
    if (announced < 0) return RZCGI_ERR_FAILED;
    CRZXmlNode* lprinfo = tree->FindNode("lprinfo");
    if (announced == 0 || !lprinfo) return 0;

    // No more fields than the reply has plate elements (none without "lprinfo").
    const size_t present = lists::CountChildren(lprinfo, RZCGI_PLATE_SEARCH);
    *count = static_cast<uint32_t>(std::min<size_t>(static_cast<uint32_t>(announced), present));
    // With 5 announced and 3 children the count is 3. Zero stops here because calloc may return
    // null for a size of 0, which would be reported as a failure.
    if (*count == 0) return 0;
    // The zeroed memory makes any entry the loop does not fill read as empty text.
    auto* array = static_cast<PlateText*>(std::calloc(*count, sizeof(PlateText)));
    if (!array) {
        *count = 0;
        return RZCGI_ERR_FAILED;
    }
    uint32_t filled = 0;
    for (CRZXmlNode* child = lprinfo->GetFirstChild(); child && filled < *count; child = lprinfo->GetNextChild()) {
        const char* text = child->GetValue();
        // A child without text takes no slot, so the texts stay packed at the front. With a count
        // of 3 and one such child among three, two entries are filled, the last stays empty and
        // the count remains 3.
        if (!text) continue;
        CopyCut(array[filled++], text);
    }
    *plates = array;
    return 0;
}

int IRZCGIConfig::LicencePlateDatabaseLPAdd(int32_t index, const PlateText* plates, int32_t count) {
    return SendPlates(*this, "set.smart.lpr.add", index, plates, count);
}

// Plates are named by their text alone, as in the addition; only the command differs.
int IRZCGIConfig::LicencePlateDatabaseLPDelete(int32_t index, const PlateText* plates, int32_t count) {
    return SendPlates(*this, "set.smart.lpr.del", index, plates, count);
}

RZCGI_FORWARD(RZCGIConfigGetLicencePlateDatabase, (RZCGIHandle handle, PlateDbList* list),
              GetLicencePlateDatabase, (list))

RZCGI_FORWARD(RZCGIConfigLicencePlateDatabaseAdd, (RZCGIHandle handle, const char* name),
              LicencePlateDatabaseAdd, (name))

RZCGI_FORWARD(RZCGIConfigLicencePlateDatabaseDelete, (RZCGIHandle handle, int32_t index),
              LicencePlateDatabaseDelete, (index))

RZCGI_FORWARD(RZCGIConfigLicencePlateDatabaseModify, (RZCGIHandle handle, int32_t index, const char* name),
              LicencePlateDatabaseModify, (index, name))

RZCGI_FORWARD(RZCGIConfigLicencePlateDatabaseLPSearch, (RZCGIHandle handle, int32_t index, const char* filter, PlateText** plates, uint32_t* count),
              LicencePlateDatabaseLPSearch, (index, filter, plates, count))

RZCGI_FORWARD(RZCGIConfigLicencePlateDatabaseLPAdd, (RZCGIHandle handle, int32_t index, const PlateText* plates, int32_t count),
              LicencePlateDatabaseLPAdd, (index, plates, count))

RZCGI_FORWARD(RZCGIConfigLicencePlateDatabaseLPDelete, (RZCGIHandle handle, int32_t index, const PlateText* plates, int32_t count),
              LicencePlateDatabaseLPDelete, (index, plates, count))

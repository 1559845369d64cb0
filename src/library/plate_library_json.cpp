// Plate libraries over the JSON interface: the library dispatcher (list,
// add, delete, edit) and the four plate operations. The plate requests are
// built as JSON objects whose members keep the order in which they are
// added; the library requests and the plate listing are short printf-built
// contents.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

using Object = nlohmann::ordered_json;

// The integer member key of record (a whole number within int's range, also
// 3.0), or def when it is missing or of another kind.
int Int(IRZJsonNode& record, const char* key, int def) {
    int value = def;
    return record.Exchange(key, value, false) ? value : def;
}

// The text member key of record (a number as its decimal text) into a fixed
// field: cleared, then the text cut as CopyCut cuts it; "" when the member
// is missing or of another kind.
template <size_t N>
void Text(IRZJsonNode& record, const char* key, char (&field)[N]) {
    std::memset(field, 0, N);
    CRZString text;
    if (record.Exchange(key, text, false)) CopyCut(field, text.c_str());
}

// The text of a caller's fixed field, read at most to its width.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The member key%d of a plate in a request or reply ("lpr_7").
std::string PlateKey(long long number) { return "lpr_" + std::to_string(number); }

// A count from the device, as a number of entries of an array of capacity.
int32_t Entries(int32_t count, int32_t capacity) { return count < 0 ? 0 : count > capacity ? capacity : count; }

// True when no two items of the first n carry the same key number: the
// device would keep only the last of two members of one name.
template <class Item, class Key>
bool DistinctKeys(const Item* items, size_t n, Key Item::*key) {
    std::unordered_set<long long> seen;
    for (size_t i = 0; i < n; ++i)
        if (!seen.insert(static_cast<long long>(items[i].*key)).second) return false;
    return true;
}

int QueryLibraries(IRZCGIConfig& session, PlateLibList* list) {
    IRZJsonNode root;
    int rc = session.QueryJson("g.smart.lprdb", CRZString("\"content\":{\"channelid\":0}"), root);
    if (rc != 0) return rc;
    IRZJsonNode lprdb = root.GetChild("content").GetChild("lprdb");
    if (!lprdb.IsValid()) return RZCGI_ERR_FAILED;
    list->num = Entries(Int(lprdb, "num", 0), RZCGI_PLATE_LIBS);
    IRZJsonNode dblist = lprdb.GetChild("dblist");
    if (!dblist.IsValid()) return RZCGI_ERR_FAILED;
    for (int32_t i = 0; i < list->num; ++i) {
        IRZJsonNode db = dblist.GetChild(("db_" + std::to_string(i + 1)).c_str());
        if (!db.IsValid()) return RZCGI_ERR_FAILED;
        PlateLibItem& entry = list->entries[i];
        entry.dbId = Int(db, "dbId", 0);
        Text(db, "name", entry.name);
        Text(db, "enable", entry.enable);
    }
    return 0;
}

// The members of the reply's top level that answer the first n records, in
// one walk: answers[i] for record i, none when the device gave none.
std::vector<std::optional<IRZJsonNode>> Answers(IRZJsonNode& root, const PlateRecord* records, size_t n) {
    std::vector<std::optional<IRZJsonNode>> answers(n);
    if (!root.IsObject()) return answers;
    std::unordered_map<std::string, size_t> wanted;
    for (size_t i = 0; i < n; ++i) wanted.emplace(PlateKey(records[i].seq), i);
    const size_t members = static_cast<size_t>(root.GetNumber());
    CRZString key;
    for (size_t m = 0; m < members && root.GetKey(m, key); ++m) {
        auto found = wanted.find(key.str());
        if (found != wanted.end() && !answers[found->second]) answers[found->second] = root.GetChild(m);
    }
    return answers;
}

// "content": + the compact text of object; false for a text that is not UTF-8.
bool ObjectContent(const Object& object, CRZString& content) {
    try {
        content = "\"content\":" + object.dump(-1, ' ', false, Object::error_handler_t::strict);
        return true;
    } catch (const Object::exception&) {
        return false;
    }
}

}  // namespace

int IRZCGIConfig::CommandJsonObject(const char* command, const Object& object) {
    CRZString content, reply;
    if (!ObjectContent(object, content)) return RZCGI_ERR_FAILED;
    return CommandJson(command, content, reply);
}

int IRZCGIConfig::QueryJsonObject(const char* command, const Object& object, IRZJsonNode& root) {
    CRZString content;
    if (!ObjectContent(object, content)) return RZCGI_ERR_FAILED;
    return QueryJson(command, content, root);
}

int IRZCGIConfig::OptPlateLib(const PlateLibItem* item, PlateLibList* list) {
    if (!item) return RZCGI_ERR_ARGUMENT;
    CRZString content, reply;
    switch (item->operation) {
    case RZCGI_PLATE_LIB_QUERY:
        if (!list) return RZCGI_ERR_ARGUMENT;
        return QueryLibraries(*this, list);
    case RZCGI_PLATE_LIB_ADD:
        content.AppendText("\"content\":{\"channelid\":0,\"lprdb\":{\"name\":\"");
        content.AppendText(JsonField(item->name));
        content.AppendText("\"}}");
        return CommandJson("s.smart.lprdb.add", content, reply);
    case RZCGI_PLATE_LIB_DELETE:
        content.Append("\"content\":{\"channelid\":0,\"lprdb\":{\"dbid\":%d}}", item->dbId);
        return CommandJson("s.smart.lprdb.del", content, reply);
    case RZCGI_PLATE_LIB_EDIT:
        content.AppendText("\"content\":{\"channelid\":0,\"lprdb\":{\"name\":\"");
        content.AppendText(JsonField(item->name));
        content.Append("\",\"dbid\":%d,\"enable\":\"", item->dbId);
        content.AppendText(JsonField(item->enable));
        content.AppendText("\"}}");
        return CommandJson("s.smart.lprdb.edit", content, reply);
    default:
        return RZCGI_ERR_ARGUMENT;
    }
}

int IRZCGIConfig::GetPlate(const PlateFilter* filter, PlateRecord* records) {
    if (!filter || !records) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("\"content\":{\"channelid\":0,\"dbid\":%d,\"lp\":\"", filter->dbid);
    content.AppendText(JsonField(filter->lp));
    content.AppendText("\"}");
    IRZJsonNode root;
    int rc = QueryJson("g.smart.lpr", content, root);
    if (rc != 0) return rc;
    IRZJsonNode replyContent = root.GetChild("content");
    if (!replyContent.IsValid()) return RZCGI_ERR_FAILED;
    const int32_t n = Entries(Int(replyContent, "lprnum", 0), RZCGI_PLATE_RECORDS);
    records[0].channelid = static_cast<uint32_t>(n);
    IRZJsonNode lprlist = replyContent.GetChild("lprlist");
    if (!lprlist.IsValid()) return 0;
    for (int32_t i = 0; i < n; ++i) {
        IRZJsonNode plate = lprlist.GetChild(i);
        if (!plate.IsValid()) return RZCGI_ERR_FAILED;
        PlateRecord& record = records[i];
        Text(plate, "expiration", record.expiration);
        Text(plate, "ownername", record.ownername);
        Text(plate, "s", record.s);
        Text(plate, "e", record.e);
        Text(plate, "state", record.state);
        Text(plate, "text", record.text);
        record.id = Int(plate, "id", 0);
        record.seq = i + 1;
    }
    return 0;
}

int IRZCGIConfig::AddPlate(const PlateAddRequest* request, PlateAddResult* result) {
    if (!request || !result) return RZCGI_ERR_ARGUMENT;
    if (request->num < 0 || request->num > RZCGI_PLATE_BATCH || result->count < 0 ||
        result->count > RZCGI_PLATE_BATCH)
        return RZCGI_ERR_ARGUMENT;
    const size_t num = static_cast<size_t>(request->num);
    if (!DistinctKeys(request->records, num, &PlateRecord::seq)) return RZCGI_ERR_ARGUMENT;
    Object content = Object::object();
    Object& lprlist = content["lprlist"] = Object::object();
    for (size_t i = 0; i < num; ++i) {
        const PlateRecord& record = request->records[i];
        Object& plate = lprlist[PlateKey(record.seq)] = Object::object();
        plate["expiration"] = FieldText(record.expiration);
        plate["ownername"] = FieldText(record.ownername);
        plate["s"] = FieldText(record.s);
        plate["e"] = FieldText(record.e);
        plate["text"] = FieldText(record.text);
    }
    lprlist["num"] = request->num;
    content["dbid"] = request->dbid;
    content["channelid"] = request->records[0].channelid;

    IRZJsonNode root;
    int rc = QueryJsonObject("s.smart.lpr.add", content, root);
    if (rc != 0) return rc;
    std::vector<std::optional<IRZJsonNode>> answers = Answers(root, request->records, num);
    for (size_t i = 0; i < num && result->count < RZCGI_PLATE_BATCH; ++i) {
        if (!answers[i]) continue;
        PlateAddItem& item = result->items[result->count];
        item.seq = request->records[i].seq;
        item.error = Int(*answers[i], "error", RZCGI_ERR_FAILED);
        Text(*answers[i], "text", item.text);
        ++result->count;
    }
    return 0;
}

int IRZCGIConfig::DelPlate(const PlateDelRequest* request) {
    if (!request) return RZCGI_ERR_ARGUMENT;
    Object content = Object::object();
    content["dbid"] = request->dbid;
    content["channelid"] = request->channelid;
    if (FieldText(request->expireddel) == "true") {
        content["expireddel"] = "true";
    } else {
        if (request->num > RZCGI_PLATE_BATCH || !DistinctKeys(request->items, request->num, &PlateDelItem::no))
            return RZCGI_ERR_ARGUMENT;
        Object& lprlist = content["lprlist"] = Object::object();
        lprlist["num"] = request->num;
        for (uint32_t i = 0; i < request->num; ++i) {
            const PlateDelItem& item = request->items[i];
            Object& plate = lprlist[PlateKey(item.no)] = Object::object();
            plate["id"] = item.id;
            plate["text"] = FieldText(item.text);
        }
    }
    return CommandJsonObject("s.smart.lpr.del", content);
}

int IRZCGIConfig::UptPlate(const PlateEditRequest* request) {
    if (!request) return RZCGI_ERR_ARGUMENT;
    const PlateRecord& record = request->record;
    Object content = Object::object();
    Object& lpr = content["lpr"] = Object::object();
    lpr["text"] = FieldText(record.text);
    lpr["ownername"] = FieldText(record.ownername);
    lpr["expiration"] = FieldText(record.expiration);
    lpr["s"] = FieldText(record.s);
    lpr["e"] = FieldText(record.e);
    content["dbid"] = request->dbid;
    content["oldlp"] = FieldText(request->oldlp);
    content["id"] = request->id;
    content["channelid"] = request->channelid;
    return CommandJsonObject("s.smart.lpr.edit", content);
}

RZCGI_FORWARD(RZCGIOptPlateLib, (RZCGIHandle handle, const PlateLibItem* item, PlateLibList* list),
              OptPlateLib, (item, list))

RZCGI_FORWARD(RZCGIGetPlate, (RZCGIHandle handle, const PlateFilter* filter, PlateRecord* records, uint32_t),
              GetPlate, (filter, records))

RZCGI_FORWARD(RZCGIAddPlate, (RZCGIHandle handle, const PlateAddRequest* request, PlateAddResult* result, uint32_t),
              AddPlate, (request, result))

RZCGI_FORWARD(RZCGIDelPlate, (RZCGIHandle handle, const PlateDelRequest* request, uint32_t), DelPlate, (request))

RZCGI_FORWARD(RZCGIUptPlate, (RZCGIHandle handle, const PlateEditRequest* request, uint32_t), UptPlate, (request))

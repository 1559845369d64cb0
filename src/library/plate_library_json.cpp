// Plate libraries over the JSON interface: the library dispatcher (list,
// add, delete, edit) and the four plate operations. The plate requests are
// built as JSON objects whose members keep the order in which they are
// added; the library requests and the plate listing are short printf-built
// contents.

#include <cstdint>
#include <cstring>
#include <string>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

using Object = nlohmann::ordered_json;

// The text of a caller's fixed field, read at most to its width.
template <size_t N>
std::string Text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The member key%d of a plate in a request or reply ("lpr_7").
std::string PlateKey(long long number) { return "lpr_" + std::to_string(number); }

template <size_t N>
void ReadText(IRZJsonNode& node, const char* key, char (&field)[N]) {
    IRZCGIConfig::ReadJsonText(node, key, field, N);
}

int ReadInt(IRZJsonNode& node, const char* key, int def) {
    int value = def;
    node.Exchange(key, value, false);
    return value;
}

// A count from the device, as a number of entries of an array of capacity.
int32_t Entries(int32_t count, int32_t capacity) { return count < 0 ? 0 : count > capacity ? capacity : count; }

int QueryLibraries(IRZCGIConfig& session, PlateLibList* list) {
    CRZString reply;
    int rc = session.CommandJson("g.smart.lprdb", CRZString("\"content\":{\"channelid\":0}"), reply);
    if (rc != 0) return rc;
    IRZJsonNode root;
    rc = root.Parse(reply.c_str());
    if (rc != 0) return rc;
    IRZJsonNode lprdb = root.GetChild("content").GetChild("lprdb");
    if (!lprdb.IsValid()) return RZCGI_ERR_FAILED;
    list->num = Entries(ReadInt(lprdb, "num", 0), RZCGI_PLATE_LIBS);
    IRZJsonNode dblist = lprdb.GetChild("dblist");
    if (!dblist.IsValid()) return RZCGI_ERR_FAILED;
    for (int32_t i = 0; i < list->num; ++i) {
        IRZJsonNode db = dblist.GetChild(("db_" + std::to_string(i + 1)).c_str());
        if (!db.IsValid()) return RZCGI_ERR_FAILED;
        PlateLibItem& entry = list->entries[i];
        entry.dbId = ReadInt(db, "dbId", 0);
        ReadText(db, "name", entry.name);
        ReadText(db, "enable", entry.enable);
    }
    return 0;
}

}  // namespace

int IRZCGIConfig::CommandJsonObject(const char* command, const Object& object, CRZString& reply) {
    CRZString content;
    try {
        content = "\"content\":" + object.dump(-1, ' ', false, Object::error_handler_t::strict);
    } catch (const Object::exception&) {
        return RZCGI_ERR_FAILED;
    }
    return CommandJson(command, content, reply);
}

void IRZCGIConfig::ReadJsonText(IRZJsonNode& node, const char* key, char* field, size_t width) {
    CRZString text;
    node.Exchange(key, text, false);
    std::memset(field, 0, width);
    CopyCut(field, width, text.c_str());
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
    CRZString content, reply;
    content.Append("\"content\":{\"channelid\":0,\"dbid\":%d,\"lp\":\"", filter->dbid);
    content.AppendText(JsonField(filter->lp));
    content.AppendText("\"}");
    int rc = CommandJson("g.smart.lpr", content, reply);
    if (rc != 0) return rc;
    IRZJsonNode root;
    rc = root.Parse(reply.c_str());
    if (rc != 0) return rc;
    IRZJsonNode replyContent = root.GetChild("content");
    if (!replyContent.IsValid()) return RZCGI_ERR_FAILED;
    const int32_t n = Entries(ReadInt(replyContent, "lprnum", 0), RZCGI_PLATE_RECORDS);
    records[0].channelid = static_cast<uint32_t>(n);
    IRZJsonNode lprlist = replyContent.GetChild("lprlist");
    if (!lprlist.IsValid()) return 0;
    for (int32_t i = 0; i < n; ++i) {
        IRZJsonNode plate = lprlist.GetChild(i);
        if (!plate.IsValid()) return RZCGI_ERR_FAILED;
        PlateRecord& record = records[i];
        ReadText(plate, "expiration", record.expiration);
        ReadText(plate, "ownername", record.ownername);
        ReadText(plate, "s", record.s);
        ReadText(plate, "e", record.e);
        ReadText(plate, "state", record.state);
        ReadText(plate, "text", record.text);
        record.id = ReadInt(plate, "id", 0);
        record.seq = i + 1;
    }
    return 0;
}

int IRZCGIConfig::AddPlate(const PlateAddRequest* request, PlateAddResult* result) {
    if (!request || !result) return RZCGI_ERR_ARGUMENT;
    if (request->num < 0 || request->num > RZCGI_PLATE_BATCH || result->count < 0 ||
        result->count > RZCGI_PLATE_BATCH)
        return RZCGI_ERR_ARGUMENT;
    Object content = Object::object();
    Object& lprlist = content["lprlist"] = Object::object();
    for (int32_t i = 0; i < request->num; ++i) {
        const PlateRecord& record = request->records[i];
        Object& plate = lprlist[PlateKey(record.seq)] = Object::object();
        plate["expiration"] = Text(record.expiration);
        plate["ownername"] = Text(record.ownername);
        plate["s"] = Text(record.s);
        plate["e"] = Text(record.e);
        plate["text"] = Text(record.text);
    }
    lprlist["num"] = request->num;
    content["dbid"] = request->dbid;
    content["channelid"] = request->records[0].channelid;

    CRZString reply;
    int rc = CommandJsonObject("s.smart.lpr.add", content, reply);
    if (rc != 0) return rc;
    IRZJsonNode root;
    rc = root.Parse(reply.c_str());
    if (rc != 0) return rc;
    for (int32_t i = 0; i < request->num && result->count < RZCGI_PLATE_BATCH; ++i) {
        const int32_t seq = request->records[i].seq;
        IRZJsonNode answer = root.GetChild(PlateKey(seq).c_str());
        if (!answer.IsValid()) continue;
        PlateAddItem& item = result->items[result->count];
        item.seq = seq;
        item.error = ReadInt(answer, "error", RZCGI_ERR_FAILED);
        ReadText(answer, "text", item.text);
        ++result->count;
    }
    return 0;
}

int IRZCGIConfig::DelPlate(const PlateDelRequest* request) {
    if (!request) return RZCGI_ERR_ARGUMENT;
    Object content = Object::object();
    content["dbid"] = request->dbid;
    content["channelid"] = request->channelid;
    if (Text(request->expireddel) == "true") {
        content["expireddel"] = "true";
    } else {
        if (request->num > RZCGI_PLATE_BATCH) return RZCGI_ERR_ARGUMENT;
        Object& lprlist = content["lprlist"] = Object::object();
        lprlist["num"] = request->num;
        for (uint32_t i = 0; i < request->num; ++i) {
            const PlateDelItem& item = request->items[i];
            Object& plate = lprlist[PlateKey(item.no)] = Object::object();
            plate["id"] = item.id;
            plate["text"] = Text(item.text);
        }
    }
    CRZString reply;
    return CommandJsonObject("s.smart.lpr.del", content, reply);
}

int IRZCGIConfig::UptPlate(const PlateEditRequest* request) {
    if (!request) return RZCGI_ERR_ARGUMENT;
    const PlateRecord& record = request->record;
    Object content = Object::object();
    Object& lpr = content["lpr"] = Object::object();
    lpr["text"] = Text(record.text);
    lpr["ownername"] = Text(record.ownername);
    lpr["expiration"] = Text(record.expiration);
    lpr["s"] = Text(record.s);
    lpr["e"] = Text(record.e);
    content["dbid"] = request->dbid;
    content["oldlp"] = Text(request->oldlp);
    content["id"] = request->id;
    content["channelid"] = request->channelid;
    CRZString reply;
    return CommandJsonObject("s.smart.lpr.edit", content, reply);
}

RZCGI_FORWARD(RZCGIOptPlateLib, (RZCGIHandle handle, const PlateLibItem* item, PlateLibList* list),
              OptPlateLib, (item, list))

RZCGI_FORWARD(RZCGIGetPlate, (RZCGIHandle handle, const PlateFilter* filter, PlateRecord* records, uint32_t),
              GetPlate, (filter, records))

RZCGI_FORWARD(RZCGIAddPlate, (RZCGIHandle handle, const PlateAddRequest* request, PlateAddResult* result, uint32_t),
              AddPlate, (request, result))

RZCGI_FORWARD(RZCGIDelPlate, (RZCGIHandle handle, const PlateDelRequest* request, uint32_t), DelPlate, (request))

RZCGI_FORWARD(RZCGIUptPlate, (RZCGIHandle handle, const PlateEditRequest* request, uint32_t), UptPlate, (request))

// Storage and RAID: the disk list ("get.raid.hdd"), the array list
// ("get.raid.base"), hot spares, array creation and deletion, and the state
// of the last RAID operation. All XML commands of the "raid" family.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rzcgi/device/storage_raid.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// A text element of an entry and the field it goes into.
struct TextField {
    const char* element;
    size_t offset;
    size_t width;
};

#define RZCGI_TEXT_FIELD(Record, field) {#field, offsetof(Record, field), sizeof(Record::field)}
const TextField kHddTexts[] = {
    RZCGI_TEXT_FIELD(HddInfo, capacity),
    RZCGI_TEXT_FIELD(HddInfo, type),
    RZCGI_TEXT_FIELD(HddInfo, status),
    RZCGI_TEXT_FIELD(HddInfo, modelname),
};
const TextField kRaidTexts[] = {
    RZCGI_TEXT_FIELD(RaidInfo, capacity),
    RZCGI_TEXT_FIELD(RaidInfo, type),
    RZCGI_TEXT_FIELD(RaidInfo, status),
    RZCGI_TEXT_FIELD(RaidInfo, spare),
};
#undef RZCGI_TEXT_FIELD

// The texts of one entry, each copied only when shorter than its field.
template <class Entry, size_t N>
void ReadTexts(CRZXmlNode* node, const TextField (&fields)[N], Entry& entry) {
    for (const TextField& field : fields)
        CopyIfShorter(reinterpret_cast<char*>(&entry) + field.offset, field.width,
                      IRZCGIConfig::GetChildValue(node, field.element));
}

// The device's 1-based "id" below node as a 0-based id; untouched without text.
// Narrowed before the subtraction, which then wraps as unsigned: an id at the
// bottom of the 64-bit range cannot overflow.
void ReadId(CRZXmlNode* node, uint32_t& id) {
    if (const char* text = IRZCGIConfig::GetChildValue(node, "id"))
        id = static_cast<uint32_t>(TextToInt64(text)) - 1u;
}

// Fills entries from the children of parent named childName, in order, at
// most N of them; count is the number filled.
template <class Entry, size_t N, class Fill>
void ReadEntries(CRZXmlNode* parent, const char* childName, Entry (&entries)[N], uint32_t& count, Fill fill) {
    count = 0;
    if (!parent) return;
    for (CRZXmlNode* child = parent->GetFirstChild(); child && count < N; child = parent->GetNextChild()) {
        if (!CRZString::IsEqual(child->GetKey(), childName)) continue;
        fill(child, entries[count]);
        ++count;
    }
}

// A 0-based index as the device's number, in 64 bits so that it never overflows.
long long OneBased(int32_t index) { return static_cast<long long>(index) + 1; }

const CRZString kEmptyContent("<content></content>");

}  // namespace

int IRZCGIConfig::GetHDD(HddList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    std::memset(list, 0, sizeof *list);
    XmlTree tree;
    int rc = QueryXml("get.raid.hdd", CRZString("<content><hdd><id>all</id></hdd></content>"), tree);
    if (rc != 0) return rc;
    ReadEntries(tree->FindNode("hddinfo"), "hdd", list->hdd, list->count, [](CRZXmlNode* node, HddInfo& hdd) {
        ReadId(node, hdd.id);
        ReadTexts(node, kHddTexts, hdd);
    });
    if (const char* number = GetChildValue(tree.get(), "hddnumber"))
        list->hddnumber = static_cast<uint32_t>(TextToInt(number));
    if (const char* enabled = GetChildValue(tree->FindNode("hddenable"), "id")) list->hddenable = ListToMask32(enabled);
    return 0;
}

int IRZCGIConfig::GetHDDVersionRaid(RaidList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    std::memset(list, 0, sizeof *list);
    XmlTree tree;
    int rc = QueryXml("get.raid.base", CRZString("<content><raid><id>all</id></raid></content>"), tree);
    if (rc != 0) return rc;
    CopyIfShorter(list->version, GetChildValue(tree.get(), "version"));
    ReadEntries(tree->FindNode("content"), "raid", list->raid, list->count, [](CRZXmlNode* node, RaidInfo& raid) {
        ReadId(node, raid.id);
        ReadTexts(node, kRaidTexts, raid);
        raid.hdd = ListToMask32(GetChildValue(node, "hdd"));
    });
    return 0;
}

int IRZCGIConfig::SetHDDSpare(int32_t index, uint32_t operation) {
    if (index < 0) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><hdd><id>%lld</id><operation>%s</operation></hdd></content>", OneBased(index),
                   operation == 0 ? "add" : "delete");
    return CommandXml("set.raid.hddspare", content);
}

int IRZCGIConfig::SetRaidCreate(int32_t raidType, uint32_t disks) {
    CRZString content;
    content.Append("<content><raid><raidtype>%lld</raidtype><hdd><id>", OneBased(raidType));
    content.AppendText(MaskToList(disks, 1).c_str());
    content.AppendText("</id></hdd></raid></content>");
    return CommandXml("set.raid.create", content);
}

int IRZCGIConfig::SetRaidQuickCreate() { return CommandXml("set.raid.quickcreate", kEmptyContent); }

int IRZCGIConfig::SetRaidDelete(int32_t index) {
    CRZString content;
    if (index >= 0)
        content.Append("<content><raid><id>%lld</id></raid></content>", OneBased(index));
    else
        content.AppendText("<content><raid><id>all</id></raid></content>");
    return CommandXml("set.raid.delete", content);
}

int IRZCGIConfig::GetRaidStatus(uint32_t* status, uint32_t* result) {
    if (!status || !result) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.raid.handlestatus", kEmptyContent, tree);
    if (rc != 0) return rc;
    if (const char* text = GetChildValue(tree.get(), "handlestatus")) *status = static_cast<uint32_t>(TextToInt(text));
    if (const char* text = GetChildValue(tree.get(), "handleresult")) *result = static_cast<uint32_t>(TextToInt(text));
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetHDD, (RZCGIHandle handle, HddList* list), GetHDD, (list))
RZCGI_FORWARD(RZCGIConfigGetHDDVersionRaid, (RZCGIHandle handle, RaidList* list), GetHDDVersionRaid, (list))
RZCGI_FORWARD(RZCGIConfigSetHDDSpare, (RZCGIHandle handle, int index, uint32_t operation),
              SetHDDSpare, (index, operation))
// The two creators answer a null handle as an invalid argument.
RZCGI_API int RZCGIConfigSetRaidCreate(RZCGIHandle handle, int raidType, uint32_t disks) {
    if (!handle) return RZCGI_ERR_ARGUMENT;
    return RZCGICall(handle, [&](IRZCGIConfig& session) { return session.SetRaidCreate(raidType, disks); });
}
RZCGI_API int RZCGIConfigSetRaidQuickCreate(RZCGIHandle handle) {
    if (!handle) return RZCGI_ERR_ARGUMENT;
    return RZCGICall(handle, [&](IRZCGIConfig& session) { return session.SetRaidQuickCreate(); });
}
RZCGI_FORWARD(RZCGIConfigSetRaidDelete, (RZCGIHandle handle, int index), SetRaidDelete, (index))
RZCGI_FORWARD(RZCGIConfigGetRaidStatus, (RZCGIHandle handle, uint32_t* status, uint32_t* result),
              GetRaidStatus, (status, result))

// Cloud accounts over XML: "get.network.account" lists the bound accounts,
// "set.network.account" unbinds some, "set.network.cloud" switches the
// service.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rzcgi/device/cloud_accounts.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Lists the cloud accounts bound to the device, unbinds the ones a caller has marked, and switches
// the cloud service on or off. Listing copies the reply into one heap array through a table of
// field names and offsets. The caller owns that array: it can set deleteMark on entries, pass the
// array to the unbind call, and must then give it back through the free call.
constexpr uint32_t kListTimeoutMs = 15000;
constexpr uint32_t kUnbindTimeoutMs = 30000;

// The elements of an "Account" and where they go: a text field of width
// bytes at offset, or an int32_t at offset when width is 0.
struct AccountField {
    const char* name;
    size_t offset;
    // Zero is reserved to mean a number, so a text field needs a width above zero.
    size_t width;
};

// The member's own name becomes the element name looked up in the reply, so renaming a member of
// CloudAccount also changes what is read from the device.
#define ACCOUNT_NUMBER(member) {#member, offsetof(CloudAccount, member), 0}
#define ACCOUNT_TEXT(member) {#member, offsetof(CloudAccount, member), sizeof(CloudAccount::member)}
const AccountField kAccountFields[] = {
    ACCOUNT_NUMBER(id),        ACCOUNT_TEXT(account), ACCOUNT_TEXT(type),     ACCOUNT_TEXT(createTime),
    ACCOUNT_NUMBER(creator),   ACCOUNT_NUMBER(chnNo), ACCOUNT_TEXT(powers),   ACCOUNT_TEXT(weekdays),
    ACCOUNT_TEXT(periods),
};
#undef ACCOUNT_NUMBER
#undef ACCOUNT_TEXT
constexpr size_t kAccountFieldCount = sizeof kAccountFields / sizeof kAccountFields[0];

bool IsAccount(CRZXmlNode* node) { return CRZString::IsEqual(node->GetKey(), "Account"); }

// Fills entry from the first element of each field's name below account.
void ReadAccount(CRZXmlNode* account, CloudAccount& entry) {
    const char* names[kAccountFieldCount];
    const char* values[kAccountFieldCount];
    for (size_t i = 0; i < kAccountFieldCount; ++i) names[i] = kAccountFields[i].name;
    // The two arrays run in parallel: values[i] belongs to names[i], and is null when the element
    // was not found.
    account->FindValues(names, kAccountFieldCount, values);
    unsigned char* base = reinterpret_cast<unsigned char*>(&entry);
    for (size_t i = 0; i < kAccountFieldCount; ++i) {
        // A skipped field keeps the zero that calloc gave it.
        if (!values[i]) continue;
        const AccountField& field = kAccountFields[i];
        if (field.width == 0) {
            const int32_t number = TextToInt(values[i]);
            // Copying bytes avoids writing through a cast pointer at a computed offset.
            std::memcpy(base + field.offset, &number, sizeof number);
        } else {
            CopyCut(reinterpret_cast<char*>(base + field.offset), field.width, values[i]);
        }
    }
}

}  // namespace

// Callers should go by count: the array is valid when the result is 0 and count is above 0. If the
// query itself fails, neither output is written.
int IRZCGIConfig::GetCloudAccount(CloudAccount** accounts, uint32_t* count) {
    if (!accounts || !count) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.network.account", CRZString("<content></content>"), tree, kListTimeoutMs);
    if (rc != 0) return rc;
    *count = 0;
    const char* num = GetChildValue(tree.get(), "num");
    if (!num) return RZCGI_ERR_FAILED;
    const int32_t announced = TextToInt(num);
    // This must come before the cast to unsigned below, where -1 would turn into 4294967295 and
    // pass for a huge count.
    if (announced < 1) return 0;
    CRZXmlNode* related = tree->FindNode("RelatedAccount");
    if (!related) {
        *accounts = nullptr;
        return RZCGI_ERR_FAILED;
    }
    // The array holds no more entries than the reply has accounts, and at
    // most RZCGI_CLOUD_ACCOUNTS_MAX.
    const uint32_t wanted = static_cast<uint32_t>(announced) < RZCGI_CLOUD_ACCOUNTS_MAX
                                ? static_cast<uint32_t>(announced)
                                : RZCGI_CLOUD_ACCOUNTS_MAX;
    // The first pass counts and the second fills, so the array has no empty tail. If 5 are
    // announced and 3 are listed, present is 3; if 2 are announced and 3 listed, it is 2.
    uint32_t present = 0;
    for (CRZXmlNode* child = related->GetFirstChild(); child && present < wanted; child = related->GetNextChild())
        if (IsAccount(child)) ++present;
    if (present == 0) return 0;
    CloudAccount* array = static_cast<CloudAccount*>(std::calloc(present, sizeof(CloudAccount)));
    if (!array) {
        *accounts = nullptr;
        return RZCGI_ERR_FAILED;
    }
    uint32_t filled = 0;
    for (CRZXmlNode* child = related->GetFirstChild(); child && filled < present; child = related->GetNextChild())
        if (IsAccount(child)) ReadAccount(child, array[filled++]);
    *accounts = array;
    *count = present;
    return 0;
}

int IRZCGIConfig::UnbindCloudAccount(const CloudAccount* accounts, uint32_t count) {
    // A null array fails even when count is 0, because this test comes first.
    if (!accounts) return RZCGI_ERR_FAILED;
    if (count == 0) return 0;
    CRZString content("<content><DeletedAccount>");
    uint32_t marked = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const CloudAccount& entry = accounts[i];
        // Unmarked entries are skipped, so the full list from GetCloudAccount can be passed back.
        // If nothing is marked, the request still goes out with a num of 0.
        if (entry.deleteMark == 0) continue;
        content.Append("<Account><id>%d</id><type>", entry.id);
        content.AppendText(XmlField(entry.type));
        content.Append("</type><chnNo>%d</chnNo></Account>", entry.chnNo);
        ++marked;
    }
    // The number follows the entries because it is known only after the loop.
    content.Append("<num>%u</num></DeletedAccount></content>", marked);
    return CommandXml("set.network.account", content, kUnbindTimeoutMs);
}

// Pairs with the calloc in GetCloudAccount, so the array must not be released with delete. A null
// pointer is allowed.
int IRZCGIConfig::CloudAccountFree(CloudAccount* accounts) {
    std::free(accounts);
    return 0;
}

int IRZCGIConfig::SetCloudEnable(uint8_t enable) {
    CRZString content;
    content.Append("<content><network><cloud><enable>%s</enable></cloud></network></content>",
                   enable != 0 ? "true" : "false");
    return CommandXml("set.network.cloud", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetCloudAccount, (RZCGIHandle handle, CloudAccount** accounts, uint32_t* count),
              GetCloudAccount, (accounts, count))
RZCGI_FORWARD(RZCGIConfigUnbindCloudAccount, (RZCGIHandle handle, CloudAccount* accounts, uint32_t count),
              UnbindCloudAccount, (accounts, count))
RZCGI_API int RZCGIConfigCloudAccountFree(RZCGIHandle handle, CloudAccount* accounts) {
    // The session is not used for the release, since the array does not depend on it.
    return RZCGICall(handle, [&](IRZCGIConfig&) { return IRZCGIConfig::CloudAccountFree(accounts); });
}
RZCGI_FORWARD(RZCGIConfigSetCloudEnable, (RZCGIHandle handle, uint8_t enable), SetCloudEnable, (enable))

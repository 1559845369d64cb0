// Plate comparison base setting: the device-wide switch and the plate
// databases, each with a flag that says whether plates are compared against
// it. The reader takes the databases from the attributes of "info"
// elements; the writer sends only the switch and the ids of the selected
// databases.

#include <cstdint>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// One "info" element into entry: false, taking nothing, when it lacks
// "id", "name" or "en". A name that does not fit leaves name empty.
bool ReadDatabase(CRZXmlNode* info, PlateCompareItem& entry) {
    const char* id = IRZCGIConfig::GetAttrValue(info, "id");
    const char* name = IRZCGIConfig::GetAttrValue(info, "name");
    const char* en = IRZCGIConfig::GetAttrValue(info, "en");
    if (!id || !name || !en) return false;
    entry.id = static_cast<uint32_t>(TextToInt(id));
    CopyIfShorter(entry.name, name);
    entry.en = static_cast<uint32_t>(TextToInt(en));
    return true;
}

}  // namespace

int IRZCGIConfig::GetLicencePlateCompareBase(PlateCompareConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml("get.smart.lprcmp", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    if (const char* enabled = GetChildValue(tree.get(), "enabled")) config->enabled = TextToBool(enabled) ? 1 : 0;
    CRZXmlNode* lprcmp = tree->FindNode("lprcmp");
    if (!lprcmp) return RZCGI_ERR_FAILED;
    uint32_t count = 0;
    for (CRZXmlNode* child = lprcmp->GetFirstChild(); child && count < RZCGI_PLATE_COMPARE_DBS;
         child = lprcmp->GetNextChild()) {
        if (CRZString::IsEqual(child->GetKey(), "info") && ReadDatabase(child, config->entries[count])) ++count;
    }
    config->count = count;
    return 0;
}

int IRZCGIConfig::SetLicencePlateCompareBase(const PlateCompareConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><lprcmp><enabled>%s</enabled><msk>",
                   BoolToText(config->enabled));
    const uint32_t count = config->count < RZCGI_PLATE_COMPARE_DBS ? config->count : RZCGI_PLATE_COMPARE_DBS;
    const char* separator = "";
    for (uint32_t i = 0; i < count; ++i) {
        const PlateCompareItem& entry = config->entries[i];
        if (entry.en == 0) continue;
        content.Append("%s%d", separator, static_cast<int32_t>(entry.id));
        separator = ",";
    }
    content.AppendText("</msk></lprcmp></content>");
    return CommandXml("set.smart.lprcmp", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetLicencePlateCompareBase, (RZCGIHandle handle, PlateCompareConfig* config),
              GetLicencePlateCompareBase, (config))
RZCGI_FORWARD(RZCGIConfigSetLicencePlateCompareBase, (RZCGIHandle handle, PlateCompareConfig* config),
              SetLicencePlateCompareBase, (config))

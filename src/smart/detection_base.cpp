// Base settings of pedestrian, vehicle, face and plate detection: the switch
// and the detection regions of a channel, each region a polygon with its own
// sensitivity. All four families share one wire form; plate detection adds a
// snapshot time threshold between the switch and the regions.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Commands of a family and the element its writer wraps the setting in.
struct RegionFamily {
    // Sent by ReadBase with the channel as its content; the reply is searched from its root, so
    // the reader does not use element.
    const char* readCommand;
    const char* writeCommand;
    // WriteRegions both opens and closes the setting with this name, so it must be a plain element
    // name without attributes.
    const char* element;
};

// One constant for each family, shared by its getter and setter. The tags are the same as in the
// alarm settings, where schedule and linkage hang below them.
const RegionFamily kPedestrian{"get.smart.pedsdetection", "set.smart.pedsdetection", "pedsdetection"};
const RegionFamily kVehicle{"get.smart.vehcdetection", "set.smart.vehcdetection", "vehcdetection"};
const RegionFamily kFace{"get.smart.facedetection", "set.smart.facedetection", "facedetection"};
// The commands look like the others, but this family is used with PlateDetectConfig, and that
// type, not this constant, brings in the snapshot threshold.
const RegionFamily kPlate{"get.smart.lprdetection", "set.smart.lprdetection", "lprdetection"};

// Plate detection carries "snapTimeThr"; the other families do not.
template <class Config>
constexpr bool kHasSnapTime = std::is_same_v<std::remove_const_t<Config>, PlateDetectConfig>;

// The cast keeps the bits of a negative number: "-1" is stored as 4294967295, and the cast back in
// WriteRegions sends it as -1 again.
uint32_t ReadNumber(CRZXmlNode* node, const char* name) {
    return static_cast<uint32_t>(TextToInt(IRZCGIConfig::GetChildValue(node, name)));
}

// The corners of a "pointlist": every child with a text, "x,y" (y 0 when
// the text holds one number), at most RZCGI_REGION_POINTS of them.
void ReadCorners(CRZXmlNode* pointlist, SmartRegion& region) {
    // Counts stored corners rather than children, so a child without text leaves no gap in points.
    uint32_t corners = 0;
    for (CRZXmlNode* point = pointlist->GetFirstChild(); point && corners < RZCGI_REGION_POINTS;
         point = pointlist->GetNextChild()) {
        const char* text = point->GetValue();
        if (!text) continue;
        // Sized for the most items SplitToInts returns, and declared inside the loop so that it is
        // zeroed again for each corner. Numbers after the second are ignored: "10,20,30" gives the
        // corner 10, 20.
        int32_t values[IRZCGIConfig::kSplitMaxItems] = {};
        uint32_t n = 0;
        IRZCGIConfig::SplitToInts(text, ",", values, &n);
        region.points[corners].x = n > 0 ? values[0] : 0;
        region.points[corners].y = n > 1 ? values[1] : 0;
        ++corners;
    }
}

// One child of "sublist". pointnum is the device's "pointnum", kept within
// the corners a region holds; it is not compared with the corners read.
void ReadRegion(CRZXmlNode* sub, SmartRegion& region) {
    // Fills one region in place. What the reply lacks below "area" stays as the caller left it, so
    // the region has to be cleared beforehand.
    region.subid = ReadNumber(sub, "subid");
    region.exist = ReadNumber(sub, "exist");
    region.sensitivity = ReadNumber(sub, "sensitivity");
    CRZXmlNode* area = sub->FindNode("area");
    if (!area) return;
    if (const char* pointnum = IRZCGIConfig::GetChildValue(area, "pointnum")) {
        const int32_t n = TextToInt(pointnum);
        // Clamped while still signed: -3 becomes 0. Cast to unsigned first, it would turn into a
        // huge number and end up as the maximum.
        region.pointnum = n < 0 ? 0 : n > RZCGI_REGION_POINTS ? RZCGI_REGION_POINTS : static_cast<uint32_t>(n);
    }
    if (CRZXmlNode* pointlist = area->FindNode("pointlist")) ReadCorners(pointlist, region);
}

// Reads a base setting into config, which the caller has cleared.
template <class Config>
int ReadRegions(IRZCGIConfig& session, const char* command, int32_t channel, Config& config) {
    // Switch and region list are required, the threshold is optional. An error found part way
    // leaves the values read so far in config, so callers should not use it after a non-zero
    // result.
    XmlTree tree;
    int rc = session.QueryXml(command, IRZCGIConfig::ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    const char* enabled = IRZCGIConfig::GetChildValue(tree.get(), "enabled");
    if (!enabled) return RZCGI_ERR_FAILED;
    config.enabled = IRZCGIConfig::TextToBool(enabled) ? 1 : 0;
    // Has to be if constexpr: for SmartRegionConfig the branch is discarded, whereas a plain if
    // would have to compile with a member that type does not have.
    if constexpr (kHasSnapTime<Config>) {
        if (const char* value = IRZCGIConfig::GetChildValue(tree.get(), "snapTimeThr"))
            config.snapTimeThr = static_cast<uint32_t>(TextToInt(value));
    }
    CRZXmlNode* sublist = tree->FindNode("sublist");
    // A missing list is an error, while a list without children succeeds with a count of 0.
    if (!sublist) return RZCGI_ERR_FAILED;
    uint32_t count = 0;
    // sublist keeps the position of the walk itself. ReadRegion walks a different node, the
    // region's own "pointlist", so the two loops do not disturb each other. Regions beyond the
    // record's capacity are dropped.
    for (CRZXmlNode* sub = sublist->GetFirstChild(); sub && count < RZCGI_SMART_REGIONS;
         sub = sublist->GetNextChild()) {
        ReadRegion(sub, config.regions[count]);
        ++count;
    }
    config.count = count;
    return 0;
}

// Sends config wrapped in element. At most RZCGI_SMART_REGIONS regions of
// at most RZCGI_REGION_POINTS corners go out; pointnum itself is not sent.
template <class Config>
int WriteRegions(IRZCGIConfig& session, const char* command, const char* element, int32_t channel,
                 const Config& config) {
    // Text is added in wire order: switch, threshold, regions. The id is channel + 1, computed in
    // 64 bits.
    CRZString content;
    content.Append("<content><channel><id>%lld</id><%s>", static_cast<long long>(channel) + 1, element);
    // Exactly 1 means on, which is what ReadRegions stores; a value such as 2 is sent as "false".
    content.Append("<enabled>%s</enabled>", config.enabled == 1 ? "true" : "false");
    if constexpr (kHasSnapTime<Config>)
        content.Append("<snapTimeThr>%d</snapTimeThr>", static_cast<int32_t>(config.snapTimeThr));
    content.AppendText("<sublist>");
    // The caller's count is not trusted beyond the array: a larger one is cut to its size, and 0
    // sends an empty list.
    const uint32_t regions = config.count < RZCGI_SMART_REGIONS ? config.count : RZCGI_SMART_REGIONS;
    for (uint32_t i = 0; i < regions; ++i) {
        const SmartRegion& region = config.regions[i];
        // The id comes from the record, not from the position in the array, so a region keeps its
        // id even if the caller reorders them.
        content.Append("<sub><subid>%d</subid><area><pointlist>", static_cast<int32_t>(region.subid));
        // The number of corners comes from pointnum, so a record built by hand must set it;
        // corners stored with a pointnum of 0 are not sent.
        const uint32_t corners = region.pointnum < RZCGI_REGION_POINTS ? region.pointnum : RZCGI_REGION_POINTS;
        for (uint32_t k = 0; k < corners; ++k)
            content.Append("<point>%d,%d</point>", region.points[k].x, region.points[k].y);
        content.Append("</pointlist></area><exist>%d</exist><sensitivity>%d</sensitivity></sub>",
                       static_cast<int32_t>(region.exist), static_cast<int32_t>(region.sensitivity));
    }
    content.Append("</sublist></%s></channel></content>", element);
    return session.CommandXml(command, content);
}

// The readers and writers of the four families.
template <class Config>
int ReadBase(IRZCGIConfig& session, const RegionFamily& family, int32_t channel, Config* config) {
    // Checks come before the clearing, so a rejected call leaves the record unchanged.
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // ReadRegions and ReadRegion skip what the reply lacks and rely on these zeros. It also means
    // that a failed request leaves a cleared record, not the earlier values.
    std::memset(config, 0, sizeof *config);
    return ReadRegions(session, family.readCommand, channel, *config);
}

// Config is deduced from the pointer, so the type passed by the public method decides whether the
// threshold is sent. The record itself is not changed.
template <class Config>
int WriteBase(IRZCGIConfig& session, const RegionFamily& family, int32_t channel, const Config* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    return WriteRegions(session, family.writeCommand, family.element, channel, *config);
}

}  // namespace

// The same reader for a command of the caller's choice. Unlike the family getters it does not
// clear config, so the caller has to do so first or old values may remain.
int IRZCGIConfig::GetSmartRegion(int32_t channel, SmartRegionConfig* config, const char* command) {
    if (channel < 0 || !config || !command) return RZCGI_ERR_ARGUMENT;
    return ReadRegions(*this, command, channel, *config);
}

// The caller must pair command and element correctly; nothing here checks that they belong
// together. The four families avoid this by keeping both in one constant.
int IRZCGIConfig::SetSmartRegion(int32_t channel, const SmartRegionConfig* config, const char* command,
                                 const char* element) {
    if (channel < 0 || !config || !command || !element) return RZCGI_ERR_ARGUMENT;
    return WriteRegions(*this, command, element, channel, *config);
}

// From here on the methods just pair a family with its record type. Changes to the wire form
// belong in ReadRegions and WriteRegions, where they affect all four families.
int IRZCGIConfig::GetBodyDetectBase(int32_t channel, SmartRegionConfig* config) {
    return ReadBase(*this, kPedestrian, channel, config);
}
int IRZCGIConfig::SetBodyDetectBase(int32_t channel, const SmartRegionConfig* config) {
    return WriteBase(*this, kPedestrian, channel, config);
}
int IRZCGIConfig::GetVehicleDetectBase(int32_t channel, SmartRegionConfig* config) {
    return ReadBase(*this, kVehicle, channel, config);
}
int IRZCGIConfig::SetVehicleDetectBase(int32_t channel, const SmartRegionConfig* config) {
    return WriteBase(*this, kVehicle, channel, config);
}
// Covers the switch and regions of "facedetection"; its schedule and linkage are separate
// commands, so a full setup needs both calls.
int IRZCGIConfig::GetFaceSnapBase(int32_t channel, SmartRegionConfig* config) {
    return ReadBase(*this, kFace, channel, config);
}
int IRZCGIConfig::SetFaceSnapBase(int32_t channel, const SmartRegionConfig* config) {
    return WriteBase(*this, kFace, channel, config);
}
// PlateDetectConfig selects the version of ReadRegions that also looks for "snapTimeThr"; if the
// reply lacks it, the threshold stays 0 and the call still succeeds.
int IRZCGIConfig::GetLicencePlateBase(int32_t channel, PlateDetectConfig* config) {
    return ReadBase(*this, kPlate, channel, config);
}
// Sends the threshold as well, even when it is 0, so a record that was not read first would
// overwrite the device's value with 0.
int IRZCGIConfig::SetLicencePlateBase(int32_t channel, const PlateDetectConfig* config) {
    return WriteBase(*this, kPlate, channel, config);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetBodyDetectBase, (RZCGIHandle handle, int channel, SmartRegionConfig* config),
              GetBodyDetectBase, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetBodyDetectBase, (RZCGIHandle handle, int channel, SmartRegionConfig* config),
              SetBodyDetectBase, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetVechicleDetectBase, (RZCGIHandle handle, int channel, SmartRegionConfig* config),
              GetVehicleDetectBase, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetVehicleDetectBase, (RZCGIHandle handle, int channel, SmartRegionConfig* config),
              SetVehicleDetectBase, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetFaceSnapBase, (RZCGIHandle handle, int channel, SmartRegionConfig* config),
              GetFaceSnapBase, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetFaceSnapBase, (RZCGIHandle handle, int channel, SmartRegionConfig* config),
              SetFaceSnapBase, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetLicencePlateBase, (RZCGIHandle handle, int channel, PlateDetectConfig* config),
              GetLicencePlateBase, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetLicencePlateBase, (RZCGIHandle handle, int channel, PlateDetectConfig* config),
              SetLicencePlateBase, (channel, config))

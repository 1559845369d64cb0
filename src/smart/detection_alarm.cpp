// Alarm settings of the detection families and of plate comparison: the week
// schedule that arms a family and the alarm linkage that says what the device
// does when it fires, kept under "<command>.schedule" and
// "<command>.eventhandler" and always read and written together. The families
// differ only in their tag and in what their numeric argument names: a
// channel, or for plate comparison a plate database.

#include <cstdint>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/exports.h"

namespace {

// What sets one family apart. ReadAlarm and WriteAlarm take it by reference, so a new family needs
// one more constant and a getter and setter that name it. The tag serves twice: inside the command
// names and as the element around a written setting.
struct AlarmFamily {
    const char* tag;                      // "get.smart.<tag>.schedule" ...
    IRZCGIConfig::SmartAlarmIndex form;   // what the numeric argument names
};

using Index = IRZCGIConfig::SmartAlarmIndex;
// The Body methods use this family; its wire name is "pedsdetection".
const AlarmFamily kPedestrian{"pedsdetection", Index::Channel};
const AlarmFamily kVehicle{"vehcdetection", Index::Channel};
// Shared by the FaceSnap methods. GetFaceBaseInterval reads from the same "eventhandler" command
// but spells it out, so a changed tag has to be changed there too.
const AlarmFamily kFace{"facedetection", Index::Channel};
const AlarmFamily kPlate{"lprdetection", Index::Channel};
// The one family indexed by database, which changes the shape of both the read content and the
// write wrapper.
const AlarmFamily kPlateCompare{"lprcmp", Index::Database};

// Joins the parts into a command: "get", "lprcmp" and "schedule" give "get.smart.lprcmp.schedule".
// The callers take c_str() of the returned temporary, which is valid because it lives until the
// end of the full call expression; storing that pointer for later would not be.
CRZString Command(const char* verb, const char* tag, const char* block) {
    CRZString command;
    command.Append("%s.smart.%s.%s", verb, tag, block);
    return command;
}

// The content of a read: "<content><channel>n</channel></content>" or
// "<content><dbid>n</dbid></content>", n = index + 1.
CRZString ReadContent(Index form, int32_t index) {
    CRZString content;
    // Both formats hold a single %lld, so one argument fits either. It is widened before adding 1,
    // so index 2147483647 gives 2147483648.
    content.Append(form == Index::Channel ? "<content><channel>%lld</channel></content>"
                                          : "<content><dbid>%lld</dbid></content>",
                   static_cast<long long>(index) + 1);
    return content;
}

// The texts a written schedule or linkage element goes between.
void WriteWrapper(Index form, int32_t index, const char* tag, CRZString& prefix, CRZString& suffix) {
    // prefix and suffix are appended to, not replaced, so they must come in empty. Together they
    // have to close what they open, in reverse order.
    const long long n = static_cast<long long>(index) + 1;
    // For a channel the setting sits inside the channel element, next to its id, so the suffix
    // closes that element as well.
    if (form == Index::Channel) {
        prefix.Append("<content><channel><id>%lld</id><%s>", n, tag);
        suffix.Append("</%s></channel></content>", tag);
    } else {
        // For a database the number is closed at once and the setting follows beside it, so the
        // suffix has one element fewer to close.
        prefix.Append("<content><dbid>%lld</dbid><%s>", n, tag);
        suffix.Append("</%s></content>", tag);
    }
}

// Arguments are checked before the record is cleared, so a rejected index leaves the caller's
// record as it was.
int ReadAlarm(IRZCGIConfig& session, const AlarmFamily& family, int32_t index, SmartAlarmConfig* config) {
    if (index < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // GetWeeklySchedule leaves slots alone that the reply does not mention; clearing first makes
    // them read as disabled and midnight instead of keeping old values.
    std::memset(config, 0, sizeof *config);
    return session.ReadSmartAlarm(family.tag, family.form, index, &config->schedule, &config->linkage);
}

int WriteAlarm(IRZCGIConfig& session, const AlarmFamily& family, int32_t index, const SmartAlarmConfig* config) {
    if (index < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // Checked before anything is sent, so a bad week changes nothing on the device. A slot from
    // 22:00:00 to 06:00:00 is refused because its start is not before its end, and so is an
    // enabled slot of zeros; a disabled slot of zeros passes. Slots beyond schedule.count are
    // checked too.
    int rc = IRZCGIConfig::CheckWeeklySchedule(&config->schedule.week);
    if (rc != 0) return rc;
    return session.WriteSmartAlarm(family.tag, family.form, index, &config->schedule, &config->linkage);
}

}  // namespace

// Takes two requests, schedule first, and stops at the first failure, so an error can leave the
// schedule filled and the linkage not yet read. It does not clear the records; ReadAlarm does that
// for the family getters.
int IRZCGIConfig::ReadSmartAlarm(const char* tag, SmartAlarmIndex form, int32_t index, ScheduleConfig* schedule,
                                 EventHandlerConfig* linkage) {
    if (!tag || index < 0 || !schedule || !linkage) return RZCGI_ERR_ARGUMENT;
    // The content is passed along explicitly because the number may be a database, which has to go
    // out as "dbid" and not as a channel.
    int rc = GetWeeklySchedule(Command("get", tag, "schedule").c_str(), index, &schedule->week, &schedule->count,
                               ReadContent(form, index).c_str());
    if (rc != 0) return rc;
    return GetEventHandler(Command("get", tag, "eventhandler").c_str(), index, linkage,
                           ReadContent(form, index).c_str());
}

// Sends two commands that are not undone together: if the linkage is refused, the schedule before
// it has already been accepted. The week is not checked here, so direct callers should run
// CheckWeeklySchedule themselves, as WriteAlarm does.
int IRZCGIConfig::WriteSmartAlarm(const char* tag, SmartAlarmIndex form, int32_t index,
                                  const ScheduleConfig* schedule, const EventHandlerConfig* linkage) {
    if (!tag || index < 0 || !schedule || !linkage) return RZCGI_ERR_ARGUMENT;
    CRZString prefix, suffix;
    // One pair of texts serves both commands, since schedule and linkage go inside the same
    // elements. For "lprcmp" and index 0 the prefix gives dbid 1 and opens "lprcmp".
    WriteWrapper(form, index, tag, prefix, suffix);
    // The count sets how many periods of a day go out: 2 sends "time1" and "time2" of each day,
    // while 0 sends all six.
    int rc = SetWeeklySchedule(Command("set", tag, "schedule").c_str(), &schedule->week, schedule->count,
                               prefix.c_str(), suffix.c_str());
    if (rc != 0) return rc;
    return SetEventHandler(Command("set", tag, "eventhandler").c_str(), linkage, prefix.c_str(), suffix.c_str());
}

// This pair and those below only choose the family; checks, clearing and requests are in ReadAlarm
// and WriteAlarm.
int IRZCGIConfig::GetBodyDetectAlarm(int32_t channel, SmartAlarmConfig* config) {
    return ReadAlarm(*this, kPedestrian, channel, config);
}
int IRZCGIConfig::SetBodyDetectAlarm(int32_t channel, const SmartAlarmConfig* config) {
    return WriteAlarm(*this, kPedestrian, channel, config);
}
int IRZCGIConfig::GetVehicleDetectAlarm(int32_t channel, SmartAlarmConfig* config) {
    return ReadAlarm(*this, kVehicle, channel, config);
}
int IRZCGIConfig::SetVehicleDetectAlarm(int32_t channel, const SmartAlarmConfig* config) {
    return WriteAlarm(*this, kVehicle, channel, config);
}
// Reads the schedule and linkage of "facedetection"; the switch and regions of that family are set
// elsewhere, through the base settings.
int IRZCGIConfig::GetFaceSnapAlarm(int32_t channel, SmartAlarmConfig* config) {
    return ReadAlarm(*this, kFace, channel, config);
}
int IRZCGIConfig::SetFaceSnapAlarm(int32_t channel, const SmartAlarmConfig* config) {
    return WriteAlarm(*this, kFace, channel, config);
}
int IRZCGIConfig::GetLicencePlateAlarm(int32_t channel, SmartAlarmConfig* config) {
    return ReadAlarm(*this, kPlate, channel, config);
}
int IRZCGIConfig::SetLicencePlateAlarm(int32_t channel, const SmartAlarmConfig* config) {
    return WriteAlarm(*this, kPlate, channel, config);
}
// The argument is a database counted from 0, so database 0 is asked for as dbid 1; a channel
// passed here would silently pick a database.
int IRZCGIConfig::GetLicencePlateCompareAlarm(int32_t database, SmartAlarmConfig* config) {
    return ReadAlarm(*this, kPlateCompare, database, config);
}
int IRZCGIConfig::SetLicencePlateCompareAlarm(int32_t database, const SmartAlarmConfig* config) {
    return WriteAlarm(*this, kPlateCompare, database, config);
}

// Reads one flag out of the face linkage without touching a SmartAlarmConfig. The flag is set to 0
// before the request, so it is defined after a failure too.
int IRZCGIConfig::GetFaceBaseInterval(int32_t channel, uint32_t* flag) {
    if (!flag) return RZCGI_ERR_ARGUMENT;
    *flag = 0;
    // The channel is not checked: it goes out as channel + 1 whatever it is.
    CRZString content;
    // With a channel of -1 the device is asked for channel 0, and its answer decides the result.
    content.Append("<content><channel>%lld</channel></content>", static_cast<long long>(channel) + 1);
    XmlTree tree;
    int rc = QueryXml("get.smart.facedetection.eventhandler", content, tree);
    if (rc != 0) return rc;
    const char* hidden = GetChildValue(tree.get(), "intervalHiddenFlag");
    // A reply without the element is an error, which keeps it apart from a flag that is present
    // and off. Only the exact text "1" is on; "true" or "01" give 0.
    if (!hidden) return RZCGI_ERR_FAILED;
    *flag = std::strcmp(hidden, "1") == 0 ? 1 : 0;
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetBodyDetectAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              GetBodyDetectAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetBodyDetectAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              SetBodyDetectAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetVehicleDetectAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              GetVehicleDetectAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetVehicleDetectAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              SetVehicleDetectAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetFaceSnapAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              GetFaceSnapAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetFaceSnapAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              SetFaceSnapAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetLicencePlateAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              GetLicencePlateAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetLicencePlateAlarm, (RZCGIHandle handle, int channel, SmartAlarmConfig* config),
              SetLicencePlateAlarm, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetLicencePlateCompareAlarm, (RZCGIHandle handle, int database, SmartAlarmConfig* config),
              GetLicencePlateCompareAlarm, (database, config))
RZCGI_FORWARD(RZCGIConfigSetLicencePlateCompareAlarm, (RZCGIHandle handle, int database, SmartAlarmConfig* config),
              SetLicencePlateCompareAlarm, (database, config))
RZCGI_FORWARD(RZCGIConfigGetFaceBaseInterval, (RZCGIHandle handle, int channel, uint32_t* flag),
              GetFaceBaseInterval, (channel, flag))

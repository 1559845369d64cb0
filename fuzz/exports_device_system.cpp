// The system families of a device under the fuzzer: device and channel
// abilities, system information and control, activation and password
// rules, login lock, users and security abilities, IP channels and network
// security, and cloud accounts (XML and JSON).
//
// Caller records sit in heap blocks of exactly their size filled with a
// pattern; a writer's record comes from the argument bytes and must come
// back unchanged, with every request it sent well-formed; a reader must
// terminate the texts it fills, release nothing of the caller's, hand over
// an array only with its count, and leave alone what it does not own.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "rzcgi/device/activation_password_rules.h"
#include "rzcgi/device/cloud_accounts.h"
#include "rzcgi/device/device_abilities.h"
#include "rzcgi/device/ip_channels_security.h"
#include "rzcgi/device/system_control.h"
#include "rzcgi/device/users_security.h"
#include "session/RZCGIConfig.h"
#include "session/values.h"
#include "support/blocks.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(AbilityFlags);
FUZZ_NO_TEXTS(ChannelAbility);
FUZZ_NO_TEXTS(ActiveInfo);
FUZZ_NO_TEXTS(PasswordRule);
FUZZ_NO_TEXTS(LoginLockInfo);
FUZZ_NO_TEXTS(SecureAbility);
FUZZ_NO_TEXTS(uint32_t);
FUZZ_NO_TEXTS(int32_t);

FUZZ_TEXTS(TimeConfig, f(r.timezone), f(r.datetime));
FUZZ_TEXTS(SystemInfo, f(r.mac), f(r.version), f(r.releasedate), f(r.model), f(r.cloudid), f(r.serial));
FUZZ_TEXTS(BandwidthInfo, f(r.receive), f(r.send), f(r.totalin), f(r.totalout), f(r.bandwidthin), f(r.bandwidthout));
FUZZ_TEXTS(CloudAccount, f(r.account), f(r.type), f(r.createTime), f(r.powers), f(r.weekdays), f(r.periods));
FUZZ_TEXTS(AutoIpDevice, f(r.username), f(r.password), f(r.ipaddress), f(r.uuid));
FUZZ_TEXTS(Dot1xConfig, f(r.protocol_selected), f(r.user_name));

namespace {

using fuzzing::AllZero;
using fuzzing::Args;
using fuzzing::NothingSent;
using fuzzing::ValidField;
using fuzzing::CheckUtf8Refusal;
using fuzzing::CheckRequests;
using fuzzing::IsFlag;
using fuzzing::Record;

// ---- Shared checks of this group ------------------------------------------------

// A caller's text from the arguments: a length byte, then the text (up to
// its first zero byte).
std::string Text(Args& args) {
    std::string text(args.Byte(), '\0');
    for (char& c : text) c = static_cast<char>(args.Byte());
    return text.c_str();
}

// count records of the fuzzer's choosing in one heap block of exactly
// their size (the caller's array with its length), and their bytes.
template <class T>
void FillArray(Args& args, fuzzing::RecordArray<T>& array) {
    for (size_t i = 0; i < array.size(); ++i) args.Bytes(&array[i], sizeof(T));
}
template <class T>
std::string BytesOf(fuzzing::RecordArray<T>& array) {
    return std::string(reinterpret_cast<const char*>(array.get()), array.size() * sizeof(T));
}

// A text field a reader filled from the reply "the rest zero bytes": either
// as the caller left it, or its text and then only zero bytes.
template <size_t N>
void CheckZeroPadded(const char (&field)[N], const char (&before)[N]) {
    if (std::memcmp(field, before, N) == 0) return;
    const size_t length = strnlen(field, N);
    FUZZ_CHECK(length < N);
    FUZZ_CHECK(AllZero(field + length, N - length));
}

}  // namespace

// ---- Device abilities ----------------------------------------------------------------

// Entries that no element fills stay zero, on success and failure alike.
FUZZ_EXPORT(RZCGIConfigGetABility) {
    Record<AbilityFlags> flags;
    RZCGIConfigGetABility(handle, flags.get());
    for (int entry : {26, 27, 34}) FUZZ_CHECK(flags->entries[entry] == 0);
    FUZZ_CHECK(AllZero(&flags->entries[36], RZCGI_ABILITY_FLAGS - 36));
}

// Not cleared: the input channel is kept, and every failure leaves the
// whole record.
FUZZ_EXPORT(RZCGIConfigGetChannelAbility) {
    Record<ChannelAbility> ability;
    const int32_t channel = static_cast<int32_t>(args.Byte()) - 8;  // -8 .. 247: both ends of 1 .. 128
    ability->channel = channel;
    const std::string before = ability.Bytes();
    const int rc = RZCGIConfigGetChannelAbility(handle, ability.get());
    FUZZ_CHECK(ability->channel == channel);
    if (channel < 1 || channel > 128) FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent());
    if (rc != 0) FUZZ_CHECK(ability.Holds(before));
}

// ---- System information and control --------------------------------------------------

FUZZ_EXPORT(RZCGIConfigReboot) {
    RZCGIConfigReboot(handle);
    CheckRequests();
}

FUZZ_EXPORT(RZCGIConfigGetLEDState) {
    Record<uint32_t> state;
    RZCGIConfigGetLEDState(handle, state.get());
    FUZZ_CHECK(IsFlag(*state));
}

FUZZ_EXPORT(RZCGIConfigSetLEDState) {
    fuzzing::RunWriter<uint32_t>(args, [&](uint32_t* state) { return RZCGIConfigSetLEDState(handle, state); });
}

FUZZ_EXPORT(RZCGIConfigGetChannelNum) {
    Record<uint32_t> count;
    const std::string before = count.Bytes();
    if (RZCGIConfigGetChannelNum(handle, count.get()) != 0) FUZZ_CHECK(count.Holds(before));
}

FUZZ_EXPORT(RZCGIGetSystemGeneral) {
    Record<TimeConfig> time;
    const int rc = RZCGIGetSystemGeneral(handle, time.get());
    time.CheckTexts();
    if (rc != 0) FUZZ_CHECK(AllZero(time->datetime));
}

FUZZ_EXPORT(RZCGIGetNetInfo) {
    Record<int32_t> port;
    const std::string before = port.Bytes();
    if (RZCGIGetNetInfo(handle, port.get()) != 0) FUZZ_CHECK(port.Holds(before));
}

// Not cleared: a field the reply lacks keeps the caller's bytes, one it
// fills holds its text and then zero bytes; a failure leaves the record.
FUZZ_EXPORT(RZCGIGetSystemInfo) {
    Record<SystemInfo> info;
    Record<SystemInfo> before;
    std::memcpy(before.get(), info.get(), sizeof *info);
    const int rc = RZCGIGetSystemInfo(handle, info.get());
    if (rc != 0) FUZZ_CHECK(std::memcmp(info.get(), before.get(), sizeof *info) == 0);
    info.CheckTexts();
    CheckZeroPadded(info->mac, before->mac);
    CheckZeroPadded(info->version, before->version);
    CheckZeroPadded(info->releasedate, before->releasedate);
    CheckZeroPadded(info->model, before->model);
    CheckZeroPadded(info->cloudid, before->cloudid);
    CheckZeroPadded(info->serial, before->serial);
}

// The ports are neither read nor written.
FUZZ_EXPORT(RZCGIGetMultiplexPort) {
    Record<uint32_t> ports;
    const std::string before = ports.Bytes();
    RZCGIGetMultiplexPort(handle, args.Flag() ? nullptr : ports.get());
    FUZZ_CHECK(ports.Holds(before));
}

// Cleared; only the fields of the reply's form are filled.
FUZZ_EXPORT(RZCGIConfigGetBandwidth) {
    Record<BandwidthInfo> info;
    const int rc = RZCGIConfigGetBandwidth(handle, info.get());
    info.CheckTexts();
    FUZZ_CHECK(IsFlag(info->support));
    if (info->support) {
        FUZZ_CHECK(AllZero(info->receive) && AllZero(info->send) && AllZero(info->totalin) && AllZero(info->totalout));
    } else {
        FUZZ_CHECK(AllZero(info->bandwidthin) && AllZero(info->bandwidthout));
    }
    (void)rc;
}

// ---- Activation and password rules ----------------------------------------------------

FUZZ_EXPORT(RZCGIGetActiveInfo) {
    Record<ActiveInfo> info;
    if (RZCGIGetActiveInfo(handle, info.get()) != 0) FUZZ_CHECK(AllZero(*info));
}

FUZZ_EXPORT(RZCGIGetPwdRule) {
    Record<PasswordRule> rule;
    if (RZCGIGetPwdRule(handle, rule.get()) != 0) FUZZ_CHECK(AllZero(*rule));
}

FUZZ_EXPORT(RZCGISetDeviceActive) {
    RZCGISetDeviceActive(handle, CRZString(Text(args)));
    CheckRequests();
}

// ---- Login lock, users and security abilities ---------------------------------------------

// Only a refused login (-4) fills the lock details.
FUZZ_EXPORT(RZCGIConfigGetSystemLogin) {
    Record<LoginLockInfo> lock;
    const std::string before = lock.Bytes();
    const int rc = RZCGIConfigGetSystemLogin(handle, lock.get());
    if (rc != -4) FUZZ_CHECK(lock.Holds(before));
    FUZZ_CHECK(lock->lockstate == fuzzing::kPattern || IsFlag(lock->lockstate));
}

// Not cleared: the delay and unlock time change together, and only to a
// delay with a real date and time after it.
FUZZ_EXPORT(RZCGIGetSecureAbility) {
    Record<SecureAbility> ability;
    ability->delay = -77;
    ability->salt = "caller's salt";
    std::memset(&ability->unlockTime, fuzzing::kPattern, sizeof ability->unlockTime);
    const SecureTime unset = ability->unlockTime;
    const int rc = RZCGIGetSecureAbility(handle, ability.get());
    FUZZ_CHECK(std::strlen(ability->salt.c_str()) <= ability->salt.Length());
    if (std::memcmp(&ability->unlockTime, &unset, sizeof unset) == 0) {
        FUZZ_CHECK(ability->delay == -77);
        return;
    }
    FUZZ_CHECK(rc == 0);
    const SecureTime& t = ability->unlockTime;
    FUZZ_CHECK(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
    FUZZ_CHECK(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59);
    FUZZ_CHECK(t.millisecond >= 0 && t.millisecond <= 999);
}

// Rights the reply does not name are kept; every name it adds is not
// empty, and it adds at most RZCGI_USER_RIGHTS_MAX.
FUZZ_EXPORT(RZCGIGetUserInfo) {
    const std::string user = Text(args);
    std::map<std::string, bool> rights{{"\x01kept", true}};
    RZCGIGetUserInfo(handle, args.Flag() ? nullptr : user.c_str(), &rights);
    FUZZ_CHECK(rights.count("\x01kept") == 1);
    FUZZ_CHECK(rights.size() <= RZCGI_USER_RIGHTS_MAX + 1);
    for (const auto& right : rights) FUZZ_CHECK(!right.first.empty());
    CheckRequests();
}

// ---- IP channels and network security ----------------------------------------------------

// A small array of the fuzzer's choosing, or a count that reads as
// negative: refused with nothing sent.
FUZZ_EXPORT(RZCGISetNewAutoIP) {
    const uint32_t count = args.Byte() % 4;
    const bool negative = args.Flag();
    fuzzing::RecordArray<AutoIpDevice> devices(count);
    FillArray(args, devices);
    const std::string before = BytesOf(devices);
    const int rc = RZCGISetNewAutoIP(handle, devices.get(), negative ? 0x80000000u | count : count);
    FUZZ_CHECK(BytesOf(devices) == before);
    if (negative || count == 0) fuzzing::CheckRefused(rc);
    CheckRequests();
}

FUZZ_EXPORT(RZCGISet8021X) {
    bool valid = true;
    const int rc = fuzzing::RunWriter<Dot1xConfig>(args, [&](Dot1xConfig* config) {
        valid = ValidField(config->protocol_selected) && ValidField(config->user_name);
        return RZCGISet8021X(handle, config);
    });
    CheckUtf8Refusal(rc, valid);
}

FUZZ_EXPORT(RZCGISetCertUpdate) {
    std::string text = Text(args);
    text += Text(args);  // up to 510 bytes, line breaks and all
    CRZString certificate(text);
    const int rc = RZCGISetCertUpdate(handle, &certificate);
    FUZZ_CHECK(certificate == text.c_str());
    CheckUtf8Refusal(rc, IsValidUtf8(text.data(), text.size()));
    CheckRequests();
}

// ---- Cloud accounts ----------------------------------------------------------------------

// An array is handed over only with a count (at most
// RZCGI_CLOUD_ACCOUNTS_MAX), and given back with the release function; a
// count of 0 hands over nothing.
FUZZ_EXPORT(RZCGIConfigGetCloudAccount) {
    static CloudAccount callerArray[1];
    CloudAccount* accounts = callerArray;
    uint32_t count = 0xa5a5a5a5u;
    const int rc = RZCGIConfigGetCloudAccount(handle, &accounts, &count);
    if (accounts == callerArray) {
        FUZZ_CHECK(rc != 0 || count == 0);
        return;
    }
    FUZZ_CHECK(accounts == nullptr || (rc == 0 && count > 0));
    if (!accounts) {
        FUZZ_CHECK(count == 0);
        return;
    }
    FUZZ_CHECK(count <= RZCGI_CLOUD_ACCOUNTS_MAX);
    for (uint32_t i = 0; i < count; ++i) fuzzing::CheckTexts(accounts[i]);
    FUZZ_CHECK(RZCGIConfigCloudAccountFree(handle, accounts) == 0);
}

FUZZ_EXPORT(RZCGIConfigUnbindCloudAccount) {
    const uint32_t count = args.Byte() % 4;
    fuzzing::RecordArray<CloudAccount> accounts(count);
    FillArray(args, accounts);
    const std::string before = BytesOf(accounts);
    const int rc = RZCGIConfigUnbindCloudAccount(handle, accounts.get(), count);
    FUZZ_CHECK(BytesOf(accounts) == before);
    if (count == 0) FUZZ_CHECK(rc == 0 && NothingSent());
    CheckRequests();
}

FUZZ_EXPORT(RZCGIConfigSetCloudEnable) {
    RZCGIConfigSetCloudEnable(handle, args.Byte());
    CheckRequests();
}

// Login lock, users and security abilities: three reads about the device's
// accounts and login protection.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "RZBase/RZTime.h"
#include "rzcgi/device/users_security.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Asks the device about login protection and user rights and turns the replies into records or a
// map. Two of the reads go through QueryXmlTree, which hands back the parsed reply without judging
// its "error" element, because their answers matter even when the device reports one. The user
// read goes through QueryXml. Outputs are not cleared beforehand, so what a reply lacks keeps the
// caller's value.
const CRZString kEmptyContent("<content></content>");

// The device's "error" of a refused login, which comes with the lock details.
constexpr int kLoginRefused = -4;

// Filled by position, so this order must match the order of the fields in SecureTime.
SecureTime ToSecureTime(const CRZTime& time) {
    return {time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
            time.GetMinute(), time.GetSecond(), time.GetMillisecond()};
}

// A missing element and an empty one are treated alike.
bool HasText(const char* text) { return text && *text; }

}  // namespace

// Reports failures of sending and parsing, not the device's own error, which the caller must look
// up in the tree. The tree is emptied first, so after any failure it holds nothing from an earlier
// reply.
int IRZCGIConfig::QueryXmlTree(const char* command, const CRZString& content, XmlTree& tree) {
    tree.reset();
    if (!command) return RZCGI_ERR_ARGUMENT;
    CRZString request;
    BuildXmlRequest(command, &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The string that carried the request now holds the reply; it is moved into the parser and
    // must not be read afterwards.
    tree.reset(CRZXmlNode::ParseXml(std::move(request.str())));
    return tree ? 0 : RZCGI_ERR_FAILED;
}

// The lock details are filled just when the device refuses the login, and the refusal code is
// still returned. Callers must therefore read them on that nonzero result; on 0 the record is
// untouched.
int IRZCGIConfig::GetSystemLogin(LoginLockInfo* lock) {
    if (!lock) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXmlTree("get.system.login", kEmptyContent, tree);
    if (rc != 0) return rc;
    const int error = GetNodeError(tree.get());
    if (error != kLoginRefused) return error;
    if (CRZXmlNode* info = tree->FindNode("lockinfo")) {
        // Any text but exactly "false" counts as locked, even an empty one.
        if (const char* state = GetChildValue(info, "lockstate")) lock->lockstate = std::strcmp(state, "false") == 0 ? 0 : 1;
        if (const char* time = GetChildValue(info, "freeunlocktime"))
            lock->freeunlocktime = static_cast<uint32_t>(TextToInt(time));
        if (const char* tries = GetChildValue(info, "freetrynumber"))
            lock->freetrynumber = static_cast<uint32_t>(TextToInt(tries));
    }
    return error;
}

int IRZCGIConfig::GetSecureAbility(SecureAbility* ability) {
    if (!ability) return RZCGI_ERR_ARGUMENT;
    CRZTime now;
    // The clock is read before the request, so time spent waiting for the reply is not added to
    // the unlock time.
    now.FillCurrentTime();
    XmlTree tree;
    int rc = QueryXmlTree("g.secure.ability", kEmptyContent, tree);
    if (rc != 0) return rc;
    // The reply's "error" is not consulted: its salt and delay decide.
    CRZXmlNode* salt = tree->FindNode("salt");
    if (!salt) return RZCGI_ERR_FAILED;
    // The salt is stored before "Delaytime" is looked up, so a call that fails there may already
    // have changed it.
    if (const char* text = salt->GetValue()) ability->salt = text;
    CRZXmlNode* delay = tree->FindNode("Delaytime");
    if (!delay) return RZCGI_ERR_FAILED;
    if (HasText(delay->GetValue())) {
        ability->delay = TextToInt(delay->GetValue());
        // Widened before multiplying: a delay of 3000000 gives 3000000000, which does not fit in
        // 32 bits.
        now.Add(static_cast<int64_t>(ability->delay) * 1000);
        ability->unlockTime = ToSecureTime(now);
    }
    return 0;
}

// Rights are merged into the map: existing names are overwritten, others stay, and of duplicates
// in the reply the last wins.
int IRZCGIConfig::GetUserInfo(const char* user, std::map<std::string, bool>* rights) {
    if (!user || !rights) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.AppendText("<content><username>");
    // Escaped because a name such as "a&b" would otherwise break the request's XML.
    content.AppendText(XmlEscape(user));
    content.AppendText("</username></content>");
    XmlTree tree;
    int rc = QueryXml("get.user.info", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* list = tree->FindNode("authoritylist");
    if (!list) return RZCGI_ERR_FAILED;
    // Counts entries looked at, including those skipped for lack of text, so it bounds the walk
    // and not the size of the map.
    uint32_t visited = 0;
    for (CRZXmlNode* entry = list->GetFirstChild(); entry && visited < RZCGI_USER_RIGHTS_MAX;
         entry = list->GetNextChild(), ++visited) {
        const char* name = GetChildValue(entry, "authorityname");
        const char* enable = GetChildValue(entry, "enable");
        // Any text but "true" is stored as false; without a name or an "enable" text no entry is
        // made.
        if (HasText(name) && HasText(enable)) (*rights)[name] = std::strcmp(enable, "true") == 0;
    }
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetSystemLogin, (RZCGIHandle handle, LoginLockInfo* lock), GetSystemLogin, (lock))
RZCGI_FORWARD(RZCGIGetSecureAbility, (RZCGIHandle handle, SecureAbility* ability), GetSecureAbility, (ability))
RZCGI_FORWARD(RZCGIGetUserInfo, (RZCGIHandle handle, const char* user, std::map<std::string, bool>* rights),
              GetUserInfo, (user, rights))

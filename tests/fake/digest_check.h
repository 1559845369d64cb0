// HTTP digest on the fake device's side: the challenge it sends and the check
// of the answer a client gives.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "fake/fake_device.h"

namespace fake {

// An Authorization value split into its scheme and parameters (names in
// lower case, values unquoted).
struct AuthValue {
    std::string scheme;
    std::map<std::string, std::string> params;
};
bool ParseAuthValue(const std::string& text, AuthValue* out);

// Lower-case hex digest of text with the hash of a digest algorithm name
// ("MD5", "SHA-256", with or without "-sess"); "" for an unknown name.
std::string DigestHash(const std::string& algorithm, const std::string& text);

// WWW-Authenticate value of a challenge with that nonce.
std::string DigestChallenge(const DigestOptions& options, const std::string& nonce);

// Checks an Authorization value against the options; knownNonce tells
// whether a nonce was issued by this device. "" when the answer is right,
// else the reason it is not.
std::string CheckDigest(const std::string& authorization, const std::string& method, const DigestOptions& options,
                        const std::function<bool(const std::string&)>& knownNonce);

}  // namespace fake

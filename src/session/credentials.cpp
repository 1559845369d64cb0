// Credential modes: URL markers, the nonce, and the header password of the
// user-name-token mode.

#include <cstring>
#include <string>

#include <openssl/crypto.h>

#include "session/RZCGIConfig.h"

namespace {

const char kUsernameTokenMarker[] = "/passwordencryption";
const char kPasswordEncodeMarker[] = "/pwdencryp";
const char kNonceAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Removes the first occurrence of marker from text; true when found.
bool CutMarker(std::string& text, const char* marker) {
    size_t pos = text.find(marker);
    if (pos == std::string::npos) return false;
    text.erase(pos, std::strlen(marker));
    return true;
}

}  // namespace

void IRZCGIConfig::ParseUrlMarkers(const char* url) {
    if (!url) {
        m_useUsernameToken = 0;
        m_passwordEncode = 0;
        return;
    }
    std::string text(url);
    m_useUsernameToken = CutMarker(text, kUsernameTokenMarker) ? 1 : 0;
    m_passwordEncode = CutMarker(text, kPasswordEncodeMarker) ? 1 : 0;
    m_url = text.c_str();
    if (!text.empty()) OPENSSL_cleanse(&text[0], text.size());  // it holds the password
}

const char* IRZCGIConfig::MakeNonce(int length) {
    m_nonce.Empty();
    if (length <= 0) return m_nonce.GetBuffer();
    std::string random(static_cast<size_t>(length), '\0');
    if (RZRandomBytes(reinterpret_cast<unsigned char*>(&random[0]), random.size()) != 0)
        return m_nonce.GetBuffer();
    const size_t alphabet = sizeof kNonceAlphabet - 1;  // 62
    for (unsigned char byte : random) {
        // 248 = 4 * 62: bytes above it would favour the first characters.
        while (byte >= 248) {
            if (RZRandomBytes(&byte, 1) != 0) {
                // No partly predictable nonce: none at all.
                OPENSSL_cleanse(&random[0], random.size());
                m_nonce.Empty();
                return m_nonce.GetBuffer();
            }
        }
        m_nonce.AppendChar(kNonceAlphabet[byte % alphabet]);
    }
    OPENSSL_cleanse(&random[0], random.size());
    return m_nonce.GetBuffer();
}

void IRZCGIConfig::EncryptHeaderPassword() {
    if (!MakeNonce(32)) {
        // Without a nonce there is no key: never send the plain password
        // under the user-name-token header.
        if (m_useUsernameToken == 1 && !m_headerPassword.IsEmpty()) {
            OPENSSL_cleanse(&m_headerPassword.str()[0], m_headerPassword.Length());
            m_headerPassword.Empty();
        }
        return;
    }
    if (m_useUsernameToken != 1 || m_headerPassword.IsEmpty()) return;

    std::string keyText(m_userName.str());
    keyText += ':';
    keyText += m_nonce.str();
    unsigned char key[32];
    RZSHA256(keyText.data(), keyText.size(), key);
    OPENSSL_cleanse(&keyText[0], keyText.size());

    const size_t length = m_headerPassword.Length();
    const size_t padded = (length + 15) / 16 * 16;
    std::string block(padded, '\0');
    std::memcpy(&block[0], m_headerPassword.c_str(), length);

    int rc = RZAESCBCEncryptBlocks(reinterpret_cast<unsigned char*>(&block[0]), padded, key, 256, RZHeaderIV());
    OPENSSL_cleanse(key, sizeof key);
    if (rc != 0) {
        // Never send the plain password under the user-name-token header.
        OPENSSL_cleanse(&block[0], block.size());
        OPENSSL_cleanse(&m_headerPassword.str()[0], m_headerPassword.Length());
        m_headerPassword.Empty();
        return;
    }
    char* encoded = RZBASE64Encode(block.data(), block.size());
    OPENSSL_cleanse(&m_headerPassword.str()[0], m_headerPassword.Length());
    m_headerPassword.Empty();
    if (encoded) {
        m_headerPassword = encoded;
        std::free(encoded);
    }
}

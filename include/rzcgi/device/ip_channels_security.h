// IP channels and network security of a recorder: IP cameras added as
// channels with their addresses and credentials, the IEEE 802.1X port-based
// access control, and the certificate-authority certificate 802.1X checks
// against.
//
// Each function here sends one request and waits at most 5000 ms for it
// (RZCGISetNewAutoIP sends all its cameras in that one request).
#pragma once

#include <cstdint>

#include "rzcgi/RZString.h"
#include "rzcgi/session.h"

// ---- IP channels and network security ----------------------------------------

// One IP camera to add as a channel. Texts are read at most to their field's
// width, so an unterminated field is never read past.
struct AutoIpDevice {
    char username[32];   // the camera's user name
    char password[32];   // the camera's password
    char ipaddress[32];  // the camera's address
    uint16_t protocol;   // the camera's protocol, the device's number
    uint16_t port;       // the camera's port
    char uuid[64];       // the camera's id
};

// The 802.1X settings (they carry no password).
struct Dot1xConfig {
    uint8_t enabled;                // on when not 0 (sent as 1 or 0)
    char protocol_selected[35];     // name of the selected protocol
    uint32_t eap_ver_selected;      // selected EAP version
    char user_name[32];             // the 802.1X user name
    uint8_t need_check_clientcert;  // check the client certificate when not 0 (sent as 1 or 0)
};

// Adds the count cameras of devices as IP channels, in array order, in one
// request. -4 for a null array or a count below 1 (read as signed 32 bits);
// nothing is sent then.
RZCGI_API int RZCGISetNewAutoIP(RZCGIHandle handle, AutoIpDevice* devices, uint32_t count);
// Writes the 802.1X settings. -4 for a null config (nothing sent).
RZCGI_API int RZCGISet8021X(RZCGIHandle handle, Dot1xConfig* config);
// Uploads the CA certificate text of certificate (a PEM text with its line
// breaks; sent as one JSON string). The object is not changed. -4 for a null
// certificate (nothing sent).
RZCGI_API int RZCGISetCertUpdate(RZCGIHandle handle, CRZString* certificate);

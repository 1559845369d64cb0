// Consumer-camera network and storage: the camera's IPv4 settings and the
// formatting of its memory card, on the blocks of the camera status.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include "rzcgi/device/camera_status.h"
#include "rzcgi/session.h"

// ---- Camera network and storage ------------------------------------------------

// Sends idhcp ("true" when non-zero, else "false"), address, submask and
// gateway of config ("set.network.config"); dns and secondarydns are never
// sent. -4 for a null config.
RZCGI_API int RZCGIIOTConfigSetDeviceNetwork(RZCGIHandle handle, NetworkConfig* config);
// Reads the camera's IPv4 settings ("get.network.config") into config,
// which is not cleared: a field whose element is missing, or whose text does
// not fit (16 characters or more), keeps what it held. The reply is read
// whatever the outcome: the values present are copied also when the reply
// carries an HTTP status other than 200 or a device error, whose number is
// then the result; -1 for a reply that is no XML or has no "network"
// element, and so also after a transport failure (no reply to read: -1,
// not the transport's code). -4 for a null config.
RZCGI_API int RZCGIIOTConfigGetDeviceNetwork(RZCGIHandle handle, NetworkConfig* config);
// Formats the memory card whose disk id card carries ("set.tfcard.format");
// the other fields are not used. -4 for a null card.
RZCGI_API int RZCGIIOTConfigDeviceTFCardFormat(RZCGIHandle handle, TfCardInfo* card);

// Face detection overlay (how face snapshots are made and labelled, per
// channel) and the device-wide face detection stream setting with its state.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Overlay ----------------------------------------------------------------

// Places of the overlay order, and the widths of the overlay's text fields.
#define RZCGI_OSD_ORDER_PLACES 3
#define RZCGI_OSD_PREFIX_SIZE 16
#define RZCGI_OSD_TEXT_SIZE 32

// A point of the overlay, in the device's coordinates.
struct FaceOverlayPoint {
    int32_t x;  // horizontal coordinate
    int32_t y;  // vertical coordinate
};

// Overlay setting of a channel's face detection. Fields marked "read only"
// are filled by the reader and never sent.
struct FaceOverlayConfig {
    uint8_t oriPicAbility;                       // device ability value, read only
    uint16_t ImageQualityRange;                  // bit n for each quality n (0 to 15) the device lists, read only
    uint8_t ImageQuality;                        // picture quality
    uint8_t VideoOSDEnableAbility;               // read only
    uint8_t VideoOSDEnable;                      // overlay on video, 1 or 0
    uint8_t SnapOSDEnableAbility;                // read only
    uint8_t SnapOSDEnable;                       // overlay on snapshots, 1 or 0
    uint16_t PicSendModeRange;                   // bit i for the i-th listed send mode, read only
    uint8_t PicSendMode;                         // picture send mode
    uint8_t FTPEnableAbility;                    // read only
    uint8_t FTPEnable;                           // pictures to FTP, 1 or 0
    uint8_t picNameModeRange;                    // bit i for the i-th listed name mode, read only
    uint8_t picNameMode;                         // picture name mode
    char picNamePrefix[RZCGI_OSD_PREFIX_SIZE];   // picture name prefix, at most 15 characters
    char devNum[RZCGI_OSD_TEXT_SIZE];            // device number, at most 31 characters
    char devInfo[RZCGI_OSD_TEXT_SIZE];           // device information, at most 31 characters
    uint64_t snapResoRange;                      // bit n for each listed resolution number n (0 to 63), read only
    uint8_t snapReso;                            // snapshot resolution number
    uint8_t osdEnablemodeRange;                  // bit i for the i-th listed overlay item, read only
    uint8_t osdEnablemode;                       // bit n for each overlay item n (0 to 7) that shows
    uint8_t osdOrder[RZCGI_OSD_ORDER_PLACES];    // overlay order: the device's item + 1, 0 for an empty place
    FaceOverlayPoint lefttop;                    // left-top point of the overlay
    uint8_t countOsdEnable;                      // counter overlay, 1 or 0
    uint8_t detCountOsdEnable;                   // detection counter overlay, 1 or 0
    uint8_t cmpCountOsdEnablePresent;            // 1 when the device reported cmpCountOsdEnable, read only
    uint8_t cmpCountOsdEnable;                   // comparison counter overlay, 1 or 0
    uint8_t zeroFlag;                            // sent only ("true" for 1 and above), never read
};

// Reads the overlay of channel (0-based) into config, which is cleared first;
// elements the device leaves out stay 0. A text longer than its field is left
// empty. Beyond the usual codes: -4 for a negative channel or a null config
// (nothing sent); -1 for any refusal by the device (a non-zero "error"), not
// the device's number.
RZCGI_API int RZCGIConfigGetFaceDetectionOverlay(RZCGIHandle handle, int channel, FaceOverlayConfig* config);
// Writes the overlay of channel (0-based). The flags go as "true" (1 and
// above) or "false"; osdEnablemode as its bit numbers; the order as the
// device's items of the places above 0; snapReso as "n:0x0". The read-only
// fields are not sent. -4 for a negative channel or a null config.
RZCGI_API int RZCGIConfigSetFaceDetectionOverlay(RZCGIHandle handle, int channel, FaceOverlayConfig* config);

// ---- Stream -------------------------------------------------------------------

// Device-wide face detection stream setting. Channel n (1 to 64) is bit n-1.
struct FaceStreamConfig {
    uint8_t chnnum;  // channels of the device, read only
    uint8_t maxchn;  // most channels face detection can run on, read only
    uint64_t video;  // channels that run face detection on their video stream
    uint64_t img;    // channels that run face detection on pictures
};

// State of the face detection stream. Channel n (1 to 64) is bit n-1.
struct FaceStreamState {
    float usage;       // detection load, the device's percentage as a number (35 for "35%" and for "35")
    uint64_t avok;     // channels whose video detection works
    uint64_t avFail;   // channels whose video detection fails
    uint64_t imgok;    // channels whose picture detection works
    uint64_t imgFail;  // channels whose picture detection fails
};

// Reads the stream setting into config. config is cleared when the device
// answered (also when it refused: the device's "error" is returned); it is
// left untouched by a transport failure. -4 for a null config.
RZCGI_API int RZCGIConfigGetFaceDetectionStream(RZCGIHandle handle, FaceStreamConfig* config);
// Reads the stream state into state. The state is NOT cleared: the reported
// channels are added to the bits the masks already hold, and usage and the
// masks the device leaves out keep their values, so pass a zeroed record.
// -4 for a null state; a refusal gives the device's "error".
RZCGI_API int RZCGIConfigGetFaceDetectionStreamState(RZCGIHandle handle, FaceStreamState* state);
// Writes the video and img channel lists (chnnum and maxchn are not sent).
// -4 for a null config.
RZCGI_API int RZCGIConfigSetFaceDetectionStream(RZCGIHandle handle, FaceStreamConfig* config);

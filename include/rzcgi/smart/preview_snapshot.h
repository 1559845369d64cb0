// Preview snapshot: the device takes a face snapshot on a channel now and
// hands back what face detection made of it.
//
// RZCGIConfigPreviewSnapshot sends one request ("set.facepic.snap") and waits
// at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// What face detection made of a snapshot.
struct FaceSnapshot {
    uint32_t sex;          // 0 for the device's "UN", 1 for "M", 2 for any other text
    int16_t width;         // the face picture's width
    int16_t height;        // the face picture's height
    unsigned char* face;   // the decoded face picture (malloc'd, release with free()); null when none
    uint32_t faceLength;   // bytes in face; 0 when there is none
    char* fea;             // the feature text with a terminator (malloc'd, release with free()); null when none
};

// Takes a snapshot on channel (0-based; sent as channel + 1, a negative
// channel is not refused) into snapshot, which is cleared first. On success
// face and fea belong to the caller, who releases each with free(); the
// library never frees them (clearing the record at the next call does not
// either: release them before reusing the record). A face text that is not
// Base64 leaves face null and is no failure; a fea element with no text
// gives an empty text. Beyond the usual codes: -4 for a null snapshot
// (nothing sent, the record untouched); -1 for any refusal by the device (a
// non-zero "error", not its number), for a reply without "info", without
// its "sex" or "wh" attribute or with a "wh" that is not
// "<width>x<height>" (the fields read before stay filled, no buffer is
// handed over), and when memory for either buffer ran out (neither is
// handed over: face and fea null, faceLength 0).
RZCGI_API int RZCGIConfigPreviewSnapshot(RZCGIHandle handle, int channel, FaceSnapshot* snapshot);

// Face picture changes: add a picture with its person's data to a face
// database, change a picture's data, delete pictures, start the device's
// manual modelling of pictures, and copy pictures found by a query
// (rzcgi/library/face_picture_query.h) from one database into others.
// Database and picture numbers go to the device unchanged; the person texts
// go escaped, each read at most to its field's width. No record is changed.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rzcgi/session.h"
#include "rzcgi/library/face_picture_query.h"

// ---- Face picture changes -------------------------------------------------------

// Adds the picture info (length bytes at picture, sent as Base64) with its
// person's data to database ("set.facepicv2.add"); picid is not sent.
// -4 for a null info; -1, with nothing sent, when the picture cannot be
// encoded (a null picture with a non-zero length).
RZCGI_API int RZCGIAddFacePicture(RZCGIHandle handle, int32_t database, const FacePicInfo* info);
// Changes the person's data of picture info->picid in database
// ("set.facepicv2.modify"); neither the picture nor info is sent. -4 for a
// null info.
RZCGI_API int ModifyFacePictureInfo(RZCGIHandle handle, int32_t database, const FacePicInfo* info);
// The same operation under another name.
RZCGI_API int ModifyFacePicture(RZCGIHandle handle, int32_t database, const FacePicInfo* info);
// Deletes the pictures ids ("set.facepicv2.del"). -4 for an empty ids
// (nothing sent).
RZCGI_API int RZCGIDelFacePicture(RZCGIHandle handle, std::vector<int32_t> ids);
// Starts the device's modelling of the pictures ids (JSON
// "set.facepicv2.maualmodel"). -4 for an empty ids (nothing sent).
RZCGI_API int RZCGIManualModel(RZCGIHandle handle, std::vector<int32_t> ids);
// Copies the pictures ids of the query queryHandle from database source into
// every database of targets ("set.facepicv2.copyto"). -4 for an empty
// targets or ids (nothing sent).
RZCGI_API int RZCGICopytToForPicture(RZCGIHandle handle, std::string queryHandle, int32_t source,
                                     std::vector<int32_t> targets, std::vector<int32_t> ids);

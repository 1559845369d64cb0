// Face databases: the device keeps its face pictures
// (rzcgi/library/face_picture_query.h) in face databases, which are listed,
// added, changed and deleted here. Numbers go to the device unchanged, flags
// as "true" or "false", the name escaped.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rzcgi/session.h"

// ---- Face databases ---------------------------------------------------------------

// Databases RZCGIGetFaceList reads, far more than a device keeps; the
// entries of a reply after them are not read, and a list of exactly this
// many may have been cut.
#define RZCGI_FACE_DBS 1024

// One face database.
struct FaceDbInfo {
    std::string dbname;             // name of the database
    int32_t dbid = 0;               // database number
    bool isdynamic = false;         // a dynamic database (read true only for "true")
    int32_t fullstrategy = 0;       // what the device does when full, its number (passed on as sent)
    bool autoimportenable = false;  // automatic import (read true only for "true")
    int32_t picrange = 0;           // picture range, the device's number (passed on as sent)
    int32_t picnum = 0;             // number of pictures held (read only)
};

// Lists the device's databases ("get.facedbv2.query"), the first
// RZCGI_FACE_DBS of the reply, into out, which is emptied first, so that it
// is empty after any failure. A value the device
// leaves out reads 0, false or empty. -4 for a null out; -1 when the reply
// has no "dblist".
RZCGI_API int RZCGIGetFaceList(RZCGIHandle handle, std::vector<FaceDbInfo>* out);
// Adds a database named info->dbname, dynamic or not ("set.facedbv2.add");
// on success info->dbid is set to the number the reply gives (kept when it
// gives none, 0 for an empty "dbid"); no other field changes. -4 for a
// null info; -1 when the reply has no "content".
RZCGI_API int RZCGIAddFaceList(RZCGIHandle handle, FaceDbInfo* info);
// Changes the name, full strategy, automatic import and picture range of
// database info->dbid ("set.facedbv2.modify"). -4 for a null info.
RZCGI_API int RZCGIModifyFaceList(RZCGIHandle handle, const FaceDbInfo* info);
// The same operation under another name.
RZCGI_API int ModifyFaceList(RZCGIHandle handle, const FaceDbInfo* info);
// Deletes the databases ids ("set.facedbv2.del"). -4 for an empty ids
// (nothing sent).
RZCGI_API int RZCGIDelFaceList(RZCGIHandle handle, std::vector<int32_t> ids);

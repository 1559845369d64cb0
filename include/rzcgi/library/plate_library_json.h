// Plate libraries over the JSON interface: libraries with an enable text,
// and plates as records with an owner, a validity span, an expiration text
// and a state. RZCGIOptPlateLib lists, adds, deletes and edits libraries;
// RZCGIGetPlate, RZCGIAddPlate, RZCGIDelPlate and RZCGIUptPlate list, add,
// delete and edit plates. Libraries are named by the device's own id, sent
// unchanged. Every text the library sends is read at most to its field's
// width and escaped; a field it fills is terminated within its width, a
// longer text from the device cut to the width less one.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Plate libraries (JSON) -------------------------------------------------

// Entries of a PlateLibList; a device that reports more fills the first ones.
#define RZCGI_PLATE_LIBS 32
// Records the array given to RZCGIGetPlate must hold; a reply with more
// fills the first ones.
#define RZCGI_PLATE_RECORDS 1024
// Records of a PlateAddRequest, items of a PlateAddResult and of a
// PlateDelRequest.
#define RZCGI_PLATE_BATCH 128

// What RZCGIOptPlateLib does (PlateLibItem::operation).
enum {
    RZCGI_PLATE_LIB_QUERY = 0,
    RZCGI_PLATE_LIB_ADD = 1,
    RZCGI_PLATE_LIB_DELETE = 2,
    RZCGI_PLATE_LIB_EDIT = 3,
};

// One library: the caller's order to RZCGIOptPlateLib, and an entry of a list.
struct PlateLibItem {
    int32_t operation;  // RZCGI_PLATE_LIB_*; read from the caller's item only, not written into entries
    int32_t dbId;       // the library id (delete, edit; 0 when the device lists none)
    char enable[8];     // the device's "enable" text (edit)
    char name[32];      // the library name (add, edit)
};

// The libraries of the device (a query).
struct PlateLibList {
    int32_t num;                            // libraries reported, 0 to RZCGI_PLATE_LIBS
    PlateLibItem entries[RZCGI_PLATE_LIBS];  // the first num: dbId, enable and name
};

// Which plates RZCGIGetPlate lists.
struct PlateFilter {
    int32_t dbid;  // the library id
    char lp[32];   // plate filter text ("" for all)
};

// One plate.
struct PlateRecord {
    uint32_t channelid;  // first record only: RZCGIGetPlate stores the number of records
                         // filled; RZCGIAddPlate sends it as the request's "channelid"
    int32_t id;          // the device's plate id
    int32_t seq;         // RZCGIAddPlate: the caller's key number of the plate (one per plate);
                         // RZCGIGetPlate: the position in the reply, from 1
    char expiration[8];  // expiration text
    char state[16];      // state text (read only)
    char s[24];          // start, as the device writes it
    char e[24];          // end, as the device writes it
    char text[24];       // the plate
    char ownername[32];  // the owner's name
};

// Plates to add.
struct PlateAddRequest {
    int32_t dbid;                             // the library id
    int32_t num;                              // records in use, 0 to RZCGI_PLATE_BATCH
    PlateRecord records[RZCGI_PLATE_BATCH];  // each sent under its seq
};

// The device's answer for one plate of an addition.
struct PlateAddItem {
    int32_t seq;    // the seq of the plate it answers
    int32_t error;  // the device's error for the plate, 0 when added (-1 when it gave none)
    char text[36];  // the device's text for the plate
};

// The answers of an addition, appended after the first count items.
struct PlateAddResult {
    int32_t count;                           // items held, 0 to RZCGI_PLATE_BATCH; the caller sets it (normally 0)
    PlateAddItem items[RZCGI_PLATE_BATCH];  // the first count are valid
};

// One plate to delete.
struct PlateDelItem {
    uint32_t id;    // the plate id
    uint32_t no;    // the key number of the item in the request (one per item)
    char text[24];  // the plate
};

// Plates to delete: the listed ones, or all expired ones.
struct PlateDelRequest {
    uint32_t dbid;                          // the library id
    uint32_t num;                           // items in use, 0 to RZCGI_PLATE_BATCH (listed deletion)
    uint32_t channelid;                     // sent as "channelid"
    char expireddel[8];                     // exactly "true": delete all expired plates, items not sent
    PlateDelItem items[RZCGI_PLATE_BATCH];  // the plates, each sent under its no
};

// One plate to edit.
struct PlateEditRequest {
    int32_t id;          // the plate id
    int32_t dbid;        // the library id
    int32_t channelid;   // sent as "channelid"
    char oldlp[20];      // the plate text before the edit
    PlateRecord record;  // sends text, ownername, expiration, s and e
};

// By item->operation: 0 lists the libraries into list (num and, for each,
// dbId, enable and name; other fields of the entries untouched), 1 adds a
// library named item->name, 2 deletes library item->dbId, 3 sets name and
// enable of library item->dbId. Beyond the usual codes: -4 for a null item,
// another operation, or a query with a null list (nothing sent); -1, nothing
// sent, for an add or edit text that is not UTF-8; -1 when a query's reply
// lacks "content", "lprdb", "dblist" or one of the libraries it counts
// (num is set from "lprdb" before "dblist" is looked up; the entries before
// the missing one stay filled).
RZCGI_API int RZCGIOptPlateLib(RZCGIHandle handle, const PlateLibItem* item, PlateLibList* list);
// Lists the plates of library filter->dbid that match filter->lp into
// records, which must hold RZCGI_PLATE_RECORDS records: records[0].channelid
// is set to the number of plates the reply counts ("lprnum"; 0 when it is
// missing or negative, at most RZCGI_PLATE_RECORDS), and that many records
// get id, seq, expiration, state, s, e, text and ownername (a value the
// device left out: 0 or ""). unused is not read. Beyond the usual codes:
// -4 for a null filter or records (nothing sent); -1, nothing sent, for a
// filter that is not UTF-8; -1 for a reply without "content" or with fewer
// plates in "lprlist" than it counts (the records before stay filled). A
// reply without "lprlist" gives 0 and fills no record, with
// records[0].channelid set all the same.
RZCGI_API int RZCGIGetPlate(RZCGIHandle handle, const PlateFilter* filter, PlateRecord* records, uint32_t unused);
// Adds the first request->num records to library request->dbid and appends
// one item to result for each plate the device answered, until result is
// full; a plate without an answer gets none. Returns 0 also when the device
// refused plates (see the items). unused is not read. Beyond the usual
// codes: -4 for a null request or result, request->num or result->count
// outside 0 to RZCGI_PLATE_BATCH, or two records with the same seq (nothing
// sent); -1, nothing sent, for a text that is not UTF-8.
RZCGI_API int RZCGIAddPlate(RZCGIHandle handle, const PlateAddRequest* request, PlateAddResult* result,
                            uint32_t unused);
// Deletes the listed plates of library request->dbid, or, when expireddel is
// "true", all its expired plates. unused is not read. Beyond the usual
// codes: -4 for a null request, or a listed deletion with num above
// RZCGI_PLATE_BATCH or two items with the same no (nothing sent); -1,
// nothing sent, for a text that is not UTF-8.
RZCGI_API int RZCGIDelPlate(RZCGIHandle handle, const PlateDelRequest* request, uint32_t unused);
// Edits plate request->id of library request->dbid. unused is not read.
// Beyond the usual codes: -4 for a null request (nothing sent); -1, nothing
// sent, for a text that is not UTF-8.
RZCGI_API int RZCGIUptPlate(RZCGIHandle handle, const PlateEditRequest* request, uint32_t unused);

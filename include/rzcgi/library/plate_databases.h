// Plate databases over the XML interface: the device keeps up to eight
// named lists of plate texts. RZCGIConfigGetLicencePlateDatabase lists them
// with the ids the device uses; every other function names a database by
// its 0-based index 0 to 7 and sends index + 1 as the id (a caller holding
// an id from the list passes id - 1).
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Plate databases --------------------------------------------------------

// Entries of a PlateDbList; a reply listing more databases fills the first ones.
#define RZCGI_PLATE_DBS 8
// Width of one plate text field, terminator included.
#define RZCGI_PLATE_TEXT 32
// Plates one search hands over (32 MB at most), far more than a device's
// databases hold; the plate elements of a reply after them are not read. A
// search whose *count is exactly this many may have been cut.
#define RZCGI_PLATE_SEARCH 1000000

// One plate text (NUL-terminated within its 32 characters).
typedef char PlateText[RZCGI_PLATE_TEXT];

// One database as the device lists it.
struct PlateDbEntry {
    uint32_t id;    // the database id as the device sent it
    char name[32];  // the database name; left empty when the device's name does not fit
};

// The databases of the device (RZCGIConfigGetLicencePlateDatabase).
struct PlateDbList {
    PlateDbEntry entries[RZCGI_PLATE_DBS];  // in the order of the reply; unused ones zero
    uint32_t num;  // the device's own count of databases: not bounded by RZCGI_PLATE_DBS,
                   // and not necessarily the number of entries filled
};

// Clears list and reads the databases. Beyond the usual codes: -4 for a
// null list (nothing sent); -1 for a reply without "lprdb" (list cleared).
RZCGI_API int RZCGIConfigGetLicencePlateDatabase(RZCGIHandle handle, PlateDbList* list);
// Adds a database named name (sent escaped). -4 for a null name.
RZCGI_API int RZCGIConfigLicencePlateDatabaseAdd(RZCGIHandle handle, const char* name);
// Deletes the database of index 0 to 7 (id index + 1). -4 for another index.
RZCGI_API int RZCGIConfigLicencePlateDatabaseDelete(RZCGIHandle handle, int32_t index);
// Renames the database of index 0 to 7 (id index + 1) to name (sent
// escaped). -4 for another index or a null name.
RZCGI_API int RZCGIConfigLicencePlateDatabaseModify(RZCGIHandle handle, int32_t index, const char* name);
// Searches the plates of the database of index 0 to 7 (id index + 1) that
// match filter (sent escaped; null sends an empty filter). *plates is set
// to null and *count to 0 first. On success with plates found, *plates is
// an array of *count plate fields, allocated with malloc and handed over:
// the caller releases it with free(). Every text is cut to 31 characters; a
// listed plate without text takes no field, so trailing fields may stay
// empty. *count is the device's "lprnum", at most the number of plate
// elements the reply holds and at most RZCGI_PLATE_SEARCH. A reply without
// "lprnum" (or with an empty one), with "lprnum" 0, or one that announces
// plates but holds no "lprinfo" gives 0 with *count 0 and *plates null.
// Beyond the usual codes: -4 for another index or a null plates or count
// (nothing sent); -1 for a negative "lprnum" or a failed allocation (with
// *plates null and *count 0).
RZCGI_API int RZCGIConfigLicencePlateDatabaseLPSearch(RZCGIHandle handle, int32_t index, const char* filter,
                                                     PlateText** plates, uint32_t* count);
// Adds the count plates of plates (each field read at most to its 32
// characters, sent escaped) to the database of index 0 to 7: all of them,
// however many (RZCGI_PLATE_SEARCH bounds reading only, so the plates of a
// search are sent back whole). A count below 1 sends nothing and gives 0.
// -4 for another index or a null plates.
RZCGI_API int RZCGIConfigLicencePlateDatabaseLPAdd(RZCGIHandle handle, int32_t index, const PlateText* plates,
                                                  int32_t count);
// Deletes the count plates of plates from the database of index 0 to 7;
// otherwise as RZCGIConfigLicencePlateDatabaseLPAdd.
RZCGI_API int RZCGIConfigLicencePlateDatabaseLPDelete(RZCGIHandle handle, int32_t index, const PlateText* plates,
                                                     int32_t count);

// Plate-recognition messages and their pictures: the device keeps a message
// for every number plate it recognised, with three pictures ("big", "body"
// and "plate"). RZCGIGetPlateInfo fetches the messages of a time span into a
// list; RZCGIGetPlatePic completes chosen messages of that list with their
// pictures.
//
// RZCGIGetPlateInfo sends the subscription ("get.lpr.subscribe", waiting at
// most timeoutMs; 0 means 5000), then one "get.lpr.msg" request of fifty
// messages for each page (5000 ms each, at most RZCGI_PLATE_MSGS pages);
// when the subscription announces no message (no "total", or one below 1),
// one "get.lpr.msg" request without offset and limit. RZCGIGetPlatePic
// sends one "get.lpr.data" request per message chosen (5000 ms each).
#pragma once

#include <cstdint>
#include <string>

#include "rzcgi/session.h"

// ---- Plate-recognition messages ---------------------------------------------

// Capacity of a PlateMsgList and of each picture array of a PlatePicRequest;
// messages beyond it are not kept.
#define RZCGI_PLATE_MSGS 1040

// What to search for (RZCGIGetPlateInfo); only read. Texts are sent escaped,
// each read at most to its field's width.
struct PlateQuery {
    int32_t maxcnt;      // most messages the device is to collect
    std::string chnmsk;  // the channels, in the device's own notation
    char st[20];         // start time, as the device expects it
    char ed[20];         // end time, as the device expects it
    char id[32];         // filter: identifier ("" for any)
    char library[32];    // filter: plate library ("" for any)
    char event[32];      // filter: detection event ("" for any)
};

// One recognised plate; every text is terminated within its field.
struct PlateMsg {
    char big[24];    // id of the "big" picture; left empty when the device's id does not fit
    char body[24];   // id of the "body" picture; left empty when it does not fit
    char plate[24];  // id of the "plate" picture; left empty when it does not fit
    char tm[20];     // time of the message, as the device wrote it (cut to 19 characters)
    char id[32];     // identifier (cut to 31 characters)
    char color[16];  // plate colour (cut to 15 characters)
    char event[16];  // plate library ("libName") when there is one, else the event (cut to 15)
};

// The messages of one search (RZCGIGetPlateInfo), read again by RZCGIGetPlatePic.
struct PlateMsgList {
    int32_t count;                    // messages held, 0 to RZCGI_PLATE_MSGS
    char hd[24];                      // the device's query handle of the search
    PlateMsg msgs[RZCGI_PLATE_MSGS];  // the first count are valid
};

// Which messages of a list to fetch pictures for (RZCGIGetPlatePic). The
// slots of message k are big[k], body[k] and plate[k] (k the message's index
// in the list, not its position in the request).
struct PlatePicRequest {
    int32_t count;                  // number of messages
    int32_t start;                  // index in the list of the first of them
    char* big[RZCGI_PLATE_MSGS];    // "big" pictures; malloc'd, the caller frees them
    char* body[RZCGI_PLATE_MSGS];   // "body" pictures; malloc'd, the caller frees them
    char* plate[RZCGI_PLATE_MSGS];  // "plate" pictures; malloc'd, the caller frees them
};

// Searches the device's plate messages: opens a query for query (sent with
// timeoutMs; 0 means 5000) and fetches its messages fifty at a time into
// list, which is emptied first and holds at most RZCGI_PLATE_MSGS messages.
// Returns 0, the subscription's failure (no message fetched), or the code of
// the first page that failed (the pages before it stay in the list; so do
// the messages of a failed page's reply that held some, its "error" missing
// or not 0). -4 for a null query or list (nothing sent); -1 when the device
// gives no query handle, one of 24 or more characters, an empty page (also a
// search without hits, where the device's page holds no message), or keeps
// announcing messages after RZCGI_PLATE_MSGS pages without filling the list.
RZCGI_API int RZCGIGetPlateInfo(RZCGIHandle handle, const PlateQuery* query, PlateMsgList* list,
                                uint32_t timeoutMs);
// Fetches the pictures of messages request->start to request->start +
// request->count - 1 of list, one request per message. Each of those
// messages' three slots is set to null before its request (free what they
// held beforehand), then receives the picture text the device sent, malloc'd
// and handed over: the caller releases every non-null slot with free(). A
// picture the reply does not hold leaves its slot null. Returns 0, or the
// first failure (the transport's code, -1 for a reply that is no XML or has
// no "error", the device's "error"), having still fetched the other
// messages. -1 when memory for a picture ran out: the pictures fetched
// before are freed again and every slot of the selection is left null. A
// count below 1 sends nothing and gives 0. -4, before anything is sent, for
// a null list or request, or a selection outside the list's messages (start
// below 0, start + count beyond list->count).
RZCGI_API int RZCGIGetPlatePic(RZCGIHandle handle, const PlateMsgList* list, PlatePicRequest* request);

// Face picture queries: the device keeps face pictures, each with its
// person's data, in face databases. A search is opened with a filter
// (RZCGIGetHandleForPictureQuery), which gives a query handle and the number
// of hits; the hits are then read page by page through that handle
// (RZCGIQueryPictureByHandle). Pictures can also be fetched by their numbers
// (RZCGIQureyPictureById).
//
// Every picture buffer these functions store is malloc'd and handed over:
// the caller releases it with free(). The library never frees it, also not
// when it empties a vector of the caller's, so free the pictures a vector
// holds before passing it again. Numbers go to the device unchanged.
//
// RZCGIQueryPictureByHandle waits at most 15000 ms for its one request; the
// other functions here send one request and wait at most 5000 ms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rzcgi/session.h"

// ---- Face pictures ----------------------------------------------------------

// Pictures one reply adds to a page (RZCGIQueryPictureByHandle) or to the
// pictures fetched by number (RZCGIQureyPictureById), and so the largest
// page limit and the most numbers one call asks for: a larger limit or more
// numbers are refused with -4 before anything is sent. A reply holding more
// elements than that, more than it was asked for, has the later ones left
// unread.
#define RZCGI_FACE_PICTURES 10000

// One face picture with its person's data. Read from a page's picture
// element: "id", "mod" and the person texts are its attributes, the picture
// its Base64 value (white space in it skipped). Sent by RZCGIAddFacePicture
// and ModifyFacePictureInfo. A text that does not fit its field is left
// empty when read; a text is sent up to its terminator, at most the field's
// width. Numbers and texts are passed on as the device wrote them and sent
// as the caller wrote them: their forms and values are the device's.
struct FacePicInfo {
    int32_t picid;      // picture number (attribute "id"; sent as "picid")
    int32_t mod;        // modelling state, the device's number (attribute "mod"; sent as "bmod")
    int32_t type;       // picture type, the device's number (sent only)
    char birth[32];     // date of birth ("birth"), passed on as the device wrote it; its form is the device's
    char name[64];      // person's name
    char sex[4];        // sex ("sex"), passed on as the device wrote it; its values are the device's
    char cert[32];      // kind of identity document
    char nation[64];    // nationality
    char prov[64];      // province
    char city[32];      // city
    char certid[128];   // identity document number
    uint8_t* picture;   // the picture bytes (read: malloc'd, the caller frees them)
    uint32_t length;    // number of bytes at picture
    char info[36];      // further information (sent only)
};

// One picture fetched by its number (RZCGIQureyPictureById).
struct FacePicData {
    int32_t id;        // picture number (attribute "id"), 0 when missing
    uint8_t* picture;  // the picture bytes, malloc'd (the caller frees them); null without picture
    uint32_t length;   // number of bytes at picture
};

// The filter and the result of opening a query.
struct FacePicQuery {
    int32_t dbid = 0;            // database to search
    std::string facename;        // filter: the person's name
    int32_t modestate = 0;       // filter: modelling state, the device's number
    std::string certificateNum;  // filter: identity document number
    std::string handleid;        // out: the query handle
    int32_t count = 0;           // out: number of hits (kept when the reply has none)
};

// Which page of an open query to read.
struct FacePicPageRequest {
    std::string handleid;  // the query handle (must not be empty)
    int32_t offset = 0;    // first hit of the page
    int32_t limit = 0;     // hits per page, at most RZCGI_FACE_PICTURES
    int32_t withpic = 0;   // 1 asks for the pictures, anything else for the data only
};

// The pages read from a query.
struct FacePicPage {
    int32_t totalnum = 0;               // out: hits of the query (kept when the reply has none)
    std::vector<FacePicInfo> pictures;  // out: the pictures read, appended page after page
                                        // (RZCGI_FACE_PICTURES a page at most)
};

// Opens a query ("get.facepicv2.queryhandle") with query's database,
// name, modelling state and document number: sets query->handleid and,
// when the reply has it, query->count; nothing else changes. -4 for a null
// query; -1 when the reply has no "content" or no "handleid" in it.
RZCGI_API int RZCGIGetHandleForPictureQuery(RZCGIHandle handle, FacePicQuery* query);
// Reads one page of an open query ("get.facepicv2.querymsg", 15000 ms):
// sets page->totalnum when the reply has it and appends the page's pictures
// (the first RZCGI_FACE_PICTURES of the reply) to page->pictures (not
// emptied first), with their picture bytes when the device sends them. A
// page of request->limit pictures is read whole, so paging by offset +=
// limit skips none. -4 for a null request or page, an empty handle or a
// limit above RZCGI_FACE_PICTURES (nothing sent); -1 when the reply has no
// "content" or memory for a picture ran out (the pictures of this reply
// freed again). On a failure the page is left as it was.
RZCGI_API int RZCGIQueryPictureByHandle(RZCGIHandle handle, const FacePicPageRequest* request,
                                        FacePicPage* page);
// Fetches the pictures ids ("get.facepicv2.queryData") into out (the first
// RZCGI_FACE_PICTURES of the reply), which is emptied before the request is
// sent (free its pictures beforehand) and stays empty on a failure. -4 for
// an empty ids, more than RZCGI_FACE_PICTURES ids or a null out (nothing
// sent, out unchanged): ask for more pictures in several calls. -1 when the
// reply has no "piclist" or memory for a picture ran out (the pictures read
// freed again).
RZCGI_API int RZCGIQureyPictureById(RZCGIHandle handle, std::vector<int32_t> ids, std::vector<FacePicData>* out);

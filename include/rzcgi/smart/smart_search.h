// Smart search: which seconds of a recorded span of a channel show activity
// inside a shape (a grid of cells, two points or four points).
//
// RZCGIConfigSmartSearch sends one request ("get.search.smart") and waits at
// most 15000 ms for it, not the 5000 ms of most functions.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// The search's own code: a reply without "error", or with the device error -1.
#define RZCGI_ERR_SEARCH_NO_STATUS (-10)

// Shape types of a search.
#define RZCGI_SMART_SEARCH_GRID 1
#define RZCGI_SMART_SEARCH_TWO_POINTS 2
#define RZCGI_SMART_SEARCH_FOUR_POINTS 3

// The grid: rows, bytes of a row, and the cells of a row that are sent (the
// bytes after them are never read).
#define RZCGI_SMART_GRID_ROWS 22
#define RZCGI_SMART_GRID_ROW_BYTES 32
#define RZCGI_SMART_GRID_CELLS 18

// Bytes of the result map: one a second of a day.
#define RZCGI_SMART_SEARCH_MAP_SIZE 86400

// Shape of type RZCGI_SMART_SEARCH_GRID.
struct SmartSearchGrid {
    int8_t rows[RZCGI_SMART_GRID_ROWS][RZCGI_SMART_GRID_ROW_BYTES];  // cells 0 to 17 of each row, sent as numbers
};

// A point of the shapes of types RZCGI_SMART_SEARCH_TWO_POINTS (two of them,
// in order) and RZCGI_SMART_SEARCH_FOUR_POINTS (four of them).
struct SmartSearchPoint {
    int32_t x;  // horizontal coordinate
    int32_t y;  // vertical coordinate
};

// A search of a recorded span.
struct SmartSearchRequest {
    uint32_t type;    // 1 grid, 2 two points, 3 four points; any other value sends no shape
    CGITime start;    // start of the span (year to second are used)
    CGITime end;      // end of the span (year to second are used)
    void* shape;      // SmartSearchGrid or an array of SmartSearchPoint by type; null sends no shape
};

// Searches the span of channel (0-based) and fills map, RZCGI_SMART_SEARCH_MAP_SIZE
// bytes: byte s is second s of the day from midnight, 1 where the device
// reports activity, else 0. The device's masks of 32 seconds each are laid
// from the start's time of day on; the map holds zeros before it and after
// the last mask, and masks past the end of the day are not read. Waits up to
// 15000 ms. Beyond the usual codes: -4 for a negative channel, a null request
// or a null map (nothing sent, map untouched); -10 for a reply without
// "error" or with the device error -1; -1 (map all zero) for a reply that is
// no XML, without "smart", with an element in it other than "mask", or with
// a mask to be laid while the start is outside the day (before 00:00:00, or
// 24:00:00 and later). The map is all zero on every failure.
RZCGI_API int RZCGIConfigSmartSearch(RZCGIHandle handle, int channel, SmartSearchRequest* request,
                                     unsigned char* map);

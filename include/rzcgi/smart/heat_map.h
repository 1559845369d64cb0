// Heat map of a channel: its tuning items, object tracking, areas and week
// schedule, and the report of a time span (time values, space grid, colour
// table and picture).
//
// Every request here waits at most 5000 ms. RZCGIConfigGetHeatmap and
// RZCGIConfigSetHeatmap send up to two requests (10 s in all),
// RZCGIConfigHeatmapSearch one, RZCGIConfigHeatmapSearchFree none.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"
#include "rzcgi/smart/detection.h"  // SmartPoint

// Areas of a heat-map setting, and corners of one area. A reply with more
// fills the first ones; the writer always sends all of them.
#define RZCGI_HEATMAP_AREAS 8
#define RZCGI_HEATMAP_AREA_POINTS 4
// Time values and colours a report holds; a reply with more fills the first ones.
#define RZCGI_HEATMAP_TIMES 32
#define RZCGI_HEATMAP_COLOURS 32
// Width of a report's space-data text, terminator included.
#define RZCGI_HEATMAP_SPACEDATA 25345

// HeatmapSearch: the reply's space data does not fit the report's field.
#define RZCGI_ERR_HEATMAP_SPACEDATA (-10)

// A tuning item with the device's range for it.
struct HeatmapItem {
    int32_t min;    // lowest value the device takes (first number of "rge")
    int32_t max;    // highest value the device takes (second number of "rge")
    int32_t value;  // the setting
};

// One heat-map area: a quadrilateral.
struct HeatmapArea {
    SmartPoint points[RZCGI_HEATMAP_AREA_POINTS];  // the corners in order
    uint32_t exist;                                // the device's "exist" value, as it wrote it
};

// Heat-map setting of a channel.
struct HeatmapConfig {
    uint32_t enabled;                         // 1 when the heat map is on, else 0; any non-zero value sends "true"
    HeatmapItem sensitivity;                  // sensitivity
    HeatmapItem background;                   // background
    HeatmapItem minobject;                    // minimum object
    HeatmapItem scenechange;                  // scene change
    uint32_t objectracking;                   // 1 when object tracking is on, else 0; any non-zero value sends "true"
    HeatmapArea areas[RZCGI_HEATMAP_AREAS];   // areas 1 to 8 in order
    ScheduleConfig schedule;                  // when the heat map runs
};

// What a report is asked for.
struct HeatmapQuery {
    int32_t reporttype;  // the device's report type, sent as given
    int32_t type;        // the device's data type, sent as given
    CGITime start;       // start of the time span
    CGITime end;         // end of the time span
};

// A heat-map report.
struct HeatmapReport {
    int32_t reporttype;                       // "reporttype" of the reply
    int32_t type;                             // "type" of the reply
    int32_t maxtime;                          // "maxtime" of the reply
    int32_t timeCount;                        // values in timedata, 0 to RZCGI_HEATMAP_TIMES
    int32_t timedata[RZCGI_HEATMAP_TIMES];    // "timedata", in order
    int32_t colourCount;                      // colours in colours, 0 to RZCGI_HEATMAP_COLOURS
    uint32_t colours[RZCGI_HEATMAP_COLOURS];  // colour table, alpha << 24 | red << 16 | green << 8 | blue
    int32_t row;                              // rows of the space grid
    int32_t col;                              // columns of the space grid
    char spacedata[RZCGI_HEATMAP_SPACEDATA];  // the space grid as the device writes it
    uint8_t* image;                           // decoded picture, or null; the caller releases it
    uint32_t imageLength;                     // bytes at image
};

// Reads the setting ("get.heatmap.setting") and then, when that succeeded,
// the week schedule ("get.heatmap.schedule"): two requests. config is
// cleared first. channel is 0-based. Beyond the usual codes: -4 for a negative
// channel or a null config (nothing sent); -1 for a reply without "heatmap"
// or "sublist" (the items read before stay filled).
RZCGI_API int RZCGIConfigGetHeatmap(RZCGIHandle handle, int channel, HeatmapConfig* config);
// Writes the setting ("set.heatmap.setting"), all eight areas with four
// corners each, and then, when the device took it, the week schedule
// ("set.heatmap.schedule", sent as it is, unchecked): two requests.
// Beyond the usual codes: -4 for a negative channel or a null config.
RZCGI_API int RZCGIConfigSetHeatmap(RZCGIHandle handle, int channel, HeatmapConfig* config);
// Fetches the report of query's time span ("get.heatmap.report") into
// report, which is cleared first. A "timedata" list longer than RZCGI_HEATMAP_TIMES fills the first
// ones. The picture is handed over: release report->image with
// RZCGIConfigHeatmapSearchFree (or free()); it is null when the reply held
// none or it did not decode. Beyond the usual codes: -4 for a negative
// channel or a null query or report (nothing sent); -1 for a reply without
// "heatmap", or when memory for the picture runs out (image null, the
// fields read before it stay); RZCGI_ERR_HEATMAP_SPACEDATA (-10) when "spacedata" is
// RZCGI_HEATMAP_SPACEDATA characters or longer (the fields read before it
// stay; time data and picture are not read).
RZCGI_API int RZCGIConfigHeatmapSearch(RZCGIHandle handle, int channel, HeatmapQuery* query,
                                       HeatmapReport* report);
// Releases a report's picture (null is allowed); 0, without a request. A
// null handle gives -5 and releases nothing.
RZCGI_API int RZCGIConfigHeatmapSearchFree(RZCGIHandle handle, void* buffer);

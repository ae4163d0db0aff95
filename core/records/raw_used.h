// The raw totals record: the summed raw quantities of one group (or of the
// temporary measurements) and which raw kinds that group's items use. The
// Item Creator refills the one in `session_info` on every refresh; the
// measurement model fills it (measure/model/group_update.h).
#pragma once

#include "core/records/vector_saved.h"

// What a group (or the temporary measurements) measured and which raw
// kinds the group's items use.
struct raw_used {
    int measure_count;   // measurements summed
    int count_points;    // count symbols
    int area_shapes;
    int line_shapes;
    double reserved;     // always 0
    double length;       // scale units
    double area;         // square scale units
    char units[VS_UNITS_SIZE]; // the group's units text, or the sheet scale's
    unsigned char area_used;         // an item of kind Area exists
    unsigned char length_used;       // an item of kind Length exists
    unsigned char count_used;        // an item of kind Count exists
    unsigned char area_count_used;   // an item of kind Area Count exists
    unsigned char length_count_used; // an item of kind Length Count exists
};

// The parts of one rasterizer call, shared by the measurement and the
// annotation painters. Internal to the rasterizer.
#pragma once

#include "imaging/rasterizer.h"

#include "core/report_log.h"

// The flags and inputs of one rasterizer__rast_vector_set call.
struct raster_call {
    const char* log_path;
    bool in_progress;
    const symbol_def* symbol;
    bool solid;
    bool super;
    int measure_index;
    const select_pair* selection; // null: no selection colours
    int selection_count;
    const sheet_xform* xform;     // the set's view geometry, or null
};

// The DPI of the call's view geometry as stored (0 without one).
inline unsigned int raster_call_dpi(const raster_call& c)
{
    return c.xform ? c.xform->dpi : 0;
}

// The view geometry that marker and scallop sizes read: `xform`, or
// without one a sheet of no known size or DPI (sized at 150 DPI, as an
// ordinary sheet).
inline const sheet_xform* raster_mark_xform(const sheet_xform* xform)
{
    static const sheet_xform none{};
    return xform ? xform : &none;
}

// The zoom of the call's view geometry (1 without one).
inline double raster_call_zoom(const raster_call& c)
{
    return c.xform && c.xform->zoom > 0 ? c.xform->zoom : 1.0;
}

// Adds the polygons of a measurement.
void rasterizer__draw_measure(const measure* m, const raster_call* call, fill_set* set);

// Adds the polygons of an annotation.
void rasterizer__draw_annot(const annot* a, const raster_call* call, fill_set* set);

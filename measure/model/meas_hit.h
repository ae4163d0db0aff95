// What lies under a point of the sheet: the primitive tests (rectangle,
// count symbol, label box, polygon with an edge band, thick segment) and
// the searches over a measurement store for the measurement and shape, the
// deduction, the annotation record and the legend row under a point, with
// the rule of which annotation records were visible at an earlier time.
//
// Points are integer sheet pixels except for the legend search, which
// takes view pixels. Nothing here changes the store. A pick is at least 8
// screen pixels wide (10 on wide-line displays) and never narrower than the
// line drawn; the measurement drawn last and the newest annotation win.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/sheet_xform.h"
#include "core/records/vector_saved.h"

// The measurement and shape found by meas_hit__measure.
struct measure_hit {
    int measure_index;   // index in the store; -1 when none
    int shape_start;     // point index of the shape's first point; -1 when none
    int shape_length;    // 2 rectangle; run points + 1 with its end marker,
                         // points for a last line run without one; 1 count point
    int symbol_angle;    // count points: the last rotation marker before the point; else 0
    int symbol_flags;    // count points: the last flag marker before the point; else 0
    unsigned char several_groups; // the measurements hit belong to more than one group
    unsigned char has_deducts;    // the measurement hit has deductions
};

// The pick tolerance in sheet pixels for a line drawn `line_thickness`
// wide: max(8 / zoom, thickness), 10 / zoom on wide-line displays.
double meas_hit__tolerance(const sheet_xform* xform, double line_thickness);

// True when p lies in the rectangle with corners a and b grown by width / 2
// (integer halving) on every side, bounds included.
bool meas_hit__rect(geom_point a, geom_point b, geom_point p, int width);

// True when c is a real point (x not -1 or -2) and p lies in the closed
// box of side s around it: left = trunc(c.x - s/2), right = trunc(left +
// s), the same for y.
bool meas_hit__count_point(geom_point c, double side, geom_point p);

// True when p lies in the closed label box centred on `anchor`, `width`
// wide and as high as the font of trunc(font_size) points at `dpi`, turned
// by `rotation`. False when the font size or the width is 0.
bool meas_hit__label(geom_point anchor, double font_size, int width, int rotation,
                     unsigned int dpi, geom_point p);

// True when p is one of the n points, lies inside their polygon (even-odd
// rule; on an upright rectangle the top and left edges are inside), or,
// with a width above 0, lies in the thick segment of that width over one of
// the edges (the closing edge included). False for n <= 0.
bool meas_hit__polygon(const geom_point* points, int n, geom_point p, int width);

// True when p lies in the band of `thickness` (at least 1) over the
// segment a-b, rounded outward. A segment whose ends coincide is never hit.
bool meas_hit__segment(geom_point a, geom_point b, geom_point p, double thickness);

// Sets the bounding box of m's points that the measurement pick keeps
// with the record (see saved_measure), so that a pick far from it costs
// four comparisons. Every change of a stored measurement's points or tool
// calls it; a record whose box no longer matches its points is tested
// point by point, never skipped.
void meas_hit__measure_box_update(saved_measure* m);

// The store's pick index (see measure_pick_index), made from its records
// when it has none or its measurement array changed; null when memory ran
// out (the pick then reads the records alone). The index is a cache kept
// in the store: making it changes nothing the store holds.
const measure_pick_index* meas_hit__pick_index(const vector_saved* store);

// Drops the store's pick index, so that the next pick makes it again.
void meas_hit__pick_index_forget(const vector_saved* store);

// Finds the measurement of the sheet under p: with group_index >= 0 only
// that group's, with kind 1 area, 2 line or 3 count only that kind's. The
// measurement drawn last wins; inside one measurement the last shape hit.
// Resets `hit` (indexes -1, the rest 0) and fills it. True when one was
// hit; false with nothing touched when an argument is missing.
bool meas_hit__measure(const sheet_xform* xform, int sheet_id, int group_index, int kind,
                       const vector_saved* store, geom_point p, measure_hit* hit);

// Finds the deduction of measurement m under p: the first deduct rectangle
// holding it (closed, no tolerance) gives (false, its first corner index,
// 2); else the first deduct polygon run of more than two points gives
// (true, run start, points + 1). Outs reset to (false, -1, 0) first. True
// when one was found.
bool meas_hit__deduct(const vector_saved* store, int m, geom_point p, bool* is_polygon,
                      int* index, int* count);

// Index of the newest annotation record of the sheet under p, or -1. With
// show_hidden only newest hidden records count; else with history_time t
// (not 0) only records visible at t; else only records not hidden.
int meas_hit__annot(const sheet_xform* xform, int sheet_id, bool show_hidden,
                    unsigned int history_time, const vector_saved* store, geom_point p);

// Whether record `a` was shown at time t: made at or before t, not hidden
// by then, and not yet replaced by its next revision.
bool meas_hit__annot_visible_at(const vector_saved* store, unsigned int t, const annot* a);

// Whether revision r of annotation `annot_id` on the sheet was still the
// newest at time t: there is no revision r + 1, or it was made after t.
bool meas_hit__annot_rev_current_at(const vector_saved* store, unsigned int t, int annot_id,
                                    int sheet_id, int r);

// The group index of the sheet legend's row under `p`, given in view
// pixels relative to the drawn image's origin; -1 when none, when the sheet
// has no legend or rows, or when a row is under four screen pixels high.
int meas_hit__legend_row(const sheet_xform* xform, int sheet_id, const vector_saved* store,
                         geom_point p);

// What edit mode's grab search, drag, double click and painter share: the
// handle geometry in window pixels, the shapes of a measurement, and
// building the dragged shape from a stored copy.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/sheet_xform.h"
#include "core/records/vector.h"

#include <vector>

// Where sheet points are on the canvas.
struct edit_geometry {
    const sheet_xform* xform;
    geom_point offset; // the image's canvas offset
};

// The window point of a sheet point (sheet orientation).
geom_point edit__window(const edit_geometry& g, geom_point sheet);

// The handle scale at the view's zoom (at least 7/20, 15/20 with wide
// lines).
double edit__handle_scale(const edit_geometry& g);

// Whether window point `click` lies on the handle of scale s (doubled:
// twice the size) centred on window point q.
bool edit__handle_hit(double s, geom_point q, geom_point click, bool doubled);

// The edge tolerance: the line thickness at the zoom, at least 8 (10 with
// wide lines).
double edit__edge_tolerance(const edit_geometry& g, const measure& m);

// The window point of count point `sheet`'s handle: up and left by half
// the symbol at the zoom.
geom_point edit__count_handle(const edit_geometry& g, const measure& m, geom_point sheet);

// One run of a Polygon, PolygonLine or Line measurement: its first index
// and its points (end marker not counted); whether an end marker follows.
struct edit_run {
    int start;
    int points;
    bool ended;
};

// The runs of a point list (a last run without end included).
std::vector<edit_run> edit__runs(const geom_point* list, int n);

// The double handle of a run (PolygonLine every run, Line runs of three
// points or more): the middle of its first segment in window pixels.
// False when the run has none.
bool edit__double_handle(const edit_geometry& g, int tool, const geom_point* list, const edit_run& r,
                         geom_point* out);

// The drag offset in sheet pixels: the pointer's window movement turned
// back into sheet orientation and divided by the zoom of the grab.
geom_point edit__drag_offset(const vector* v);

// Applies the grab held in `v` to `m` (a fresh copy of the grabbed
// measurement) on a sheet of image_w x image_h pixels. False when the
// result is unacceptable (the fit of the deducts not included).
bool edit__build(const vector* v, measure* m, int image_w, int image_h);

struct session_info;

// Writes the edited copy `m` over measurement n with the old geometry
// pushed on the point-edit undo stack, then its totals and the current
// group's items. False when the store refused it.
bool edit__write(session_info* s, int sheet_id, vector* v, int n, measure* m);

// Milliseconds since 1970 by the edit clock.
long long edit__now();

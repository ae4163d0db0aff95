// The copy buffer and copy mode: shapes taken from the store (one shape,
// one deduction or the multiple selection), turned and mirrored, stamped
// onto the sheet at the pointer through the same operations a user's
// clicks go through, and the ghost that follows the pointer.
//
// Buffer encoding (sheet pixels, sheet orientation, offsets from the
// copy's base point, the first point of the first copied shape):
// - Rectangle, RectangleLine: two corner offsets per shape.
// - Polygon, PolygonLine, Line: the shape's points, then a marker
//   (VECTOR_COPY_MARKER, VECTOR_COPY_MARKER).
// - Count: per symbol (VECTOR_COPY_FLAGS, flag code), (VECTOR_COPY_ANGLE,
//   degrees), then the symbol point.
// - Deduct rectangles: corner pairs; each copied shape's rectangles are
//   followed by one marker pair (two marker entries).
// - Deduct polygons: each polygon's points and a marker; each copied
//   shape's polygons are followed by one more marker, so a marker right
//   after a marker (or first in the list) ends a shape's polygons.
//
// Every function runs on the GUI thread and changes nothing when the
// measuring state is missing.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/vector.h"

struct frame_info;
struct measure;
struct session_info;
struct view;

enum {
    VECTOR_COPY_MARKER = -65001, // end of a run or of a shape's deductions
    VECTOR_COPY_FLAGS = -65002,  // count symbol: (marker, flag code)
    VECTOR_COPY_ANGLE = -65003   // count symbol: (marker, degrees)
};

// True for any of the three buffer markers (x at or below -65001).
bool vector_copy__is_marker(geom_point p);

// Appends (x, y) to the growable list *list of *used entries and
// *capacity slots; when one free slot is left the capacity doubles (at
// least 8). The index of the new entry, or -1 when memory ran out (the
// list is then unchanged).
int vector_copy__list_append(geom_point** list, int* used, int* capacity, int x, int y);

// Frees the saved single's point and deduction lists and zeroes its counts.
void vector_copy__free_saved(vector* v);

// Frees every list of the six entries, zeroes their counts and tools, the
// single flag, entry count, copy_deduct, the turn, both flips and
// copy_from_menu; ghost_point and ghost_box become -1.
void vector_copy__clear(vector* v);

// Makes every entry's current lists its base lists (the old base lists
// freed). False when memory ran out (the entry then keeps its old base).
bool vector_copy__reset_positions(vector* v);

// Whether the buffer holds something to place: in copy-deduct mode more
// than one deduct polygon or deduct rectangle entry in entry 0, otherwise
// more than one point in entry 0.
bool vector_copy__has_content(const vector* v);

// Trace "Top of vector_copy__last_single"; false in basic mode; otherwise
// vector_copy__copy_shape.
bool vector_copy__last_single(const char* log_path, vector* v, bool keep, int m, int start);

// Copies one shape of measurement m of the current store: the corner pair,
// polygon run (3 points or more) or line run that starts at point `start`,
// else the last such shape; Rectangle and Polygon take all their
// deductions along. Without `keep` it becomes entry 0 of the buffer
// (single copy on, the copy origin set to its first point); with `keep` it
// becomes the saved single (the buffer left empty). False for a Count
// measurement, when m names no measurement, no shape is found, or memory
// ran out. Trace lines go to `log_path`.
bool vector_copy__copy_shape(const char* log_path, vector* v, bool keep, int m, int start);

// Fills entry 0 with one deduction of measurement m: the deduct polygon
// starting at `index` (polygon) or the deduct rectangle whose first
// corner is at `index`; sets copy_deduct and the copy origin. False in
// basic mode, without the measurement, or when m has no deduction of that
// kind.
bool vector_copy__deduct(const char* log_path, vector* v, int m, bool polygon, int index);

// Fills the buffer from the multiple selection, one entry per tool in tool
// order, each entry's shapes regrouped by ascending size; a measurement's
// deductions go with its last selected shape. *first_measure is the first
// measurement taken (-1 when none). True when an entry was filled.
bool vector_copy__from_selection(vector* v, int* first_measure);

// Recomputes every entry's current lists from its base lists by copy_angle
// and the two flips (mirrors in the view's orientation); count symbols get
// their angles and mirror flags turned along.
void vector_copy__apply_transform(const view* w, vector* v);

// Ends copy mode: last_deduct_start -1; when copy_mode is on, the buffer
// is cleared and copy_mode cleared. Returns the old copy_mode.
bool vector_copy__off(vector* v);

// Key C: switches copy mode on (copying the last shape of the current
// group and tool, or the last deduction drawn) or, for a single copy, off.
void vector_copy__toggle(session_info* s, frame_info* f, view* w, vector* v);

// Keys R (+1) and E (-1): a quarter turn of the buffer (reversed when
// exactly one flip is on).
void vector_copy__rotate(session_info* s, frame_info* f, view* w, vector* v, int direction);

// Keys H (left_right) and V: mirrors the buffer.
void vector_copy__flip(session_info* s, frame_info* f, view* w, vector* v, bool left_right);

// Draw Row's repeat test: 2 when the last two runs of the measurement copy
// `m` repeat the buffer, 1 when its last run does and (unless `loose`)
// the measurement is the one copied from the menu, else 0.
int vector_copy__repeat_count(const vector* v, const measure* m, bool loose);
// The same for the deduction of a copy-deduct buffer.
int vector_copy__deduct_repeat_count(const vector* v, const measure* m, bool loose);

// Whether the deductions of copy entry `e` may be placed with the entry at
// `g` (view orientation): its first deduct rectangle and its first deduct
// polygon, each judged with vector_deduct__check (snap tolerance `t`),
// which sets warn_radius for one that does not fit.
bool vector_copy__deducts_fit(view* w, vector* v, const copy_entry& e, geom_point g, double t);

// The ghost for the pointer `g` (clamped sheet point, view orientation):
// ghost_box (canvas pixels), place_allowed, ghost_point (sheet
// orientation), ghost_zoom, ghost_pan and warn_radius.
void vector_copy__ghost_bounds(view* w, vector* v, geom_point g);

// Repaints the ghost's box grown by 5 (the whole view while it is unknown).
void vector_copy__refresh_ghost(session_info* s, frame_info* f, view* w, vector* v);

// The ghost moved to the mouse pointer and repainted.
void vector_copy__follow_pointer(session_info* s, frame_info* f, view* w, vector* v);

// Pointer motion in copy mode with content: the old box (the whole client
// area after a zoom or pan), the ghost moved to `p` (view orientation),
// the new box and the warning mark at `window_pt` added to `rect`.
void vector_copy__motion(view* w, vector* v, geom_point p, geom_point window_pt, geom_rect* rect);

// Stamps the whole buffer with its base point at `p` (sheet orientation):
// the entry of the current tool first. Nothing while warn_radius is set.
// True when something was placed; window areas changed go to `rect`.
bool vector_copy__place(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                        geom_rect* rect);

// Places entry `e` at `p` (sheet orientation).
bool vector_copy__place_entry(session_info* s, frame_info* f, view* w, vector* v,
                              const copy_entry* e, geom_point p, geom_rect* rect);

// Adds the deductions of shape k of entry `e` at `p` to measurement
// `target`, whose shape starts at point m and has n entries; a shape that
// is not the whole measurement is split off first. False when a step
// failed.
bool vector_copy__place_deducts(session_info* s, frame_info* f, view* w, vector* v,
                                const copy_entry* e, int k, geom_point p, int target, int m, int n);

// Restarts measuring with tool `tool`, thickness and symbol size (sheet
// pixels of the copied measurement; 0 or less keeps the current value)
// when anything changes or `force` is set.
void vector_copy__adopt_style(session_info* s, frame_info* f, view* w, vector* v, int tool,
                              double thickness, double symbol_size, bool force);

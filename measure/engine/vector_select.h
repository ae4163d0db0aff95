// The multiple selection and the rectangle modes.
//
// The selection is a list of (measurement, shape start) pairs of the
// current phase store, all of one group and of the kind (area, line,
// count) of the first pair, kept in the selection block of `vector`.
//
// The rectangle mode lets the user drag a rubber rectangle over the sheet
// for one of three purposes: Auto-Type regions (1), copying a part of the
// view to the clipboard (2) and Select Multiple (3). Up to two regions are
// kept as fractions of the sheet image (sheet orientation) so that they can
// be read back in pixels of any image size; while `region_edit` is on they
// can be moved and resized by handles. `anchor`, `rubber_end` and
// `press_point` are sheet points in sheet orientation in this mode.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct measure_item;
struct region_rect;
struct session_info;
struct vector;
struct view;

// Purposes of the rectangle mode.
enum {
    RECT_PURPOSE_NONE = 0,
    RECT_PURPOSE_AUTO_TYPE = 1,
    RECT_PURPOSE_COPY = 2,
    RECT_PURPOSE_SELECT = 3
};

// ---- The selection list ----

// Adds (m, shape_start) to the selection of group `group`. Another group
// restarts the list with this pair alone. A pair already listed is removed
// only when `remove` is set and it is not the first pair.
void vector_select__toggle(vector* v, int group, int m, int shape_start, bool remove);

// Adds every shape of the selection's group and kind on the view's sheet
// that touches `rect` (sheet pixels, sheet orientation), then regenerates
// the view. Nothing without a store or a selection; a failed copy ends it
// before the refresh.
void vector_select__in_rect(session_info* s, frame_info* f, view* w, vector* v,
                            const geom_rect* rect);

// While measuring is off: the rectangle mode for Select Multiple and its
// status line. Nothing while measuring.
void vector_select__start_rect(frame_info* f, view* w, vector* v);

// Forgets the selection's group; when pairs were listed, finishes it.
void vector_select__clear(session_info* s, frame_info* f, view* w, vector* v);

// Empties the list, ends move mode and the rectangle mode (regions
// cleared), regenerates and refreshes the whole view, shows the status.
void vector_select__finish(session_info* s, frame_info* f, view* w, vector* v);

// True when the selected measurements do not all have one scale; false
// without a selection or store, or when a read fails.
bool vector_select__scales_differ(const vector* v);

// A new array (free() it) of copies of the selection's group items whose
// quantity, selected_raw and share_text count the selected shapes only;
// *count is set. Null when there is no store or selection, the group has
// no items, or a measurement cannot be copied.
measure_item* vector_select__selected_items(const vector* v, int* count);

// Deletes every selected shape, from the highest (measurement, shape
// start) down, so earlier pairs keep their indexes; a failure is reported
// as a problem report and the rest are still deleted. Then the group's
// items are recalculated and the selection finished. False when there was
// no selection.
bool vector_select__delete_selected(session_info* s, frame_info* f, view* w, vector* v);

// The window point of the first selected shape's first point into *out
// ((-1, -1) when the pair names no valid shape start). False without a
// selection or when the measurement cannot be copied.
bool vector_select__first_screen_point(const view* w, const vector* v, geom_point* out);

// Releases the list and forgets the selection.
void vector_select__free(vector* v);

// ---- The rectangle mode and its regions ----

// Switches the rectangle mode on for `purpose` with no rubber rectangle.
void vector_select__start(vector* v, int purpose);

// Switches the rectangle mode off; with `clear` also region editing, the
// purpose and both regions.
void vector_select__end(vector* v, bool clear);

// Region n in pixels of a W x H image (each part truncated). False, with
// *out untouched, when n is not a held region.
bool vector_select__region(const vector* v, int image_w, int image_h, geom_rect* out, int n);

// vector_select__region cut to the W x H image; false as well when
// nothing of it lies on the image. Readers that take pixels out of an
// image use this form: a region may have been dragged past the edge.
bool vector_select__region_clamped(const vector* v, int image_w, int image_h, geom_rect* out,
                                   int n);

// Number of regions held, 0..2.
int vector_select__region_count(const vector* v);

// Drops the regions and ends the mode. True when regions were held, else
// whether the mode was on.
bool vector_select__clear_regions(vector* v);

// Region editing (handles shown, regions movable) on or off.
void vector_select__set_region_mode(vector* v, bool on);

// What canvas point `canvas` hits while regions are edited: 3 inside a
// region, 1 its top-left handle, 2 its bottom-right handle, 0 nothing;
// *index (may be null) gets the region or -1.
int vector_select__region_hit(const view* w, const vector* v, geom_point canvas, int* index);

// Left press at canvas point `canvas`, sheet point `sheet` (sheet
// orientation): grabs a region or handle, or notes the press point.
void vector_select__left_down(view* w, vector* v, geom_point canvas, geom_point sheet);

// Pointer motion: opens the rubber rectangle past 0.3 inch of drag, lets
// it follow, or drags the grabbed region.
void vector_select__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point canvas,
                           geom_point sheet);

// Left release at sheet point `sheet` (sheet orientation): ends a region
// drag; completes the rubber rectangle (at least 1/12 inch a side) and
// runs the purpose's action, or handles a click.
void vector_select__left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point sheet);

// The undo key in this mode: drops the rubber rectangle, or the regions
// (reopening the rubber rectangle at region 0's corner).
void vector_select__undo(session_info* s, frame_info* f, view* w, vector* v);

// The view's sheet image size (sheet orientation); false without one.
bool vector_select__image_size(const view* w, int* width, int* height);

// Rectangle r of a width x height image as region fractions.
region_rect vector_select__fractions(const geom_rect& r, int width, int height);

// Does the measurement in progress (or, in temporary mode, the last
// temporary measurement while measuring) have points.
bool vector__has_points(const vector* v);

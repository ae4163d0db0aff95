// The measuring lifecycle: switching measuring on and off, adding a point
// to the shape being drawn, finishing a shape, the validity test of the
// segment being drawn, the tool and its sizes, and the small helpers every
// handler of the engine shares (rubber band, repaint rectangles, tool
// words, which mode takes the canvas).
//
// Every function takes the records in the order session_info, frame_info,
// view, vector (or a tail of them), runs on the GUI thread and returns at
// once (false where it has a result) when no volume is prepared. `rect`,
// where given, collects the window rectangle to repaint; without it the
// function repaints by itself.
#pragma once

#include "core/records/vector.h"

struct frame_info;
struct session_info;
struct view;

// Switches measuring on for the current group and tool: starts a new
// measurement in progress (or, in temporary mode, a temporary record);
// with `resume` the measurement in progress is kept. Measuring stays off
// without a current group outside basic mode or when the store refuses.
void vector_measure_on(session_info* s, frame_info* f, view* w, vector* v, bool resume);

// Ends every mode and the shape in progress, in this order: undo list
// (unless keep_undo), saved copy, Draw Row, known distance, annotation,
// edit, move, selection (unless keep_selection); then, when measuring,
// arcs, the open shape's points (measure_cancel) and the measurement in
// progress, kept with its totals (its index pushed with keep_undo) or
// dropped without points; measuring and deduct mode off.
void vector__measure_off(session_info* s, frame_info* f, view* w, vector* v, bool keep_undo,
                         bool keep_selection);

// Removes the open shape's points from the measurement in progress (or the
// last temporary measurement, or closes the annotation polygon).
void measure_cancel(session_info* s, frame_info* f, view* w, vector* v);

// Adds the view-oriented sheet point p, or (-1, -1) to end the open shape,
// to the temporary measurement, the deduction or the measurement in
// progress. True when something was added.
bool vector__add_point(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                       geom_rect* rect);

// Finishes the open shape (Polygon, PolygonLine, Line, deduct polygon) so
// that the next click starts a new shape of the same tool. `warp` moves the
// pointer onto the first point when the closing edge is refused. False
// when there is nothing that may be finished.
bool vector__new(session_info* s, frame_info* f, view* w, vector* v, bool no_refresh, bool warp);

// May the open shape be finished now (the closing edge of a polygon must
// not cross it).
bool vector__can_finish(frame_info* f, view* w, vector* v, bool warp);
// vector__can_finish while measuring, else false.
bool vector__check_finish(frame_info* f, view* w, vector* v, bool warp);
// Is there an open shape or half rectangle to close (context menu).
bool vector__can_close_shape(frame_info* f, view* w, vector* v);

// Validity of the segment from -> to (view orientation) being added to the
// open shape `points` (sheet orientation, `count` entries); sets
// warn_radius (0 when valid). True while not measuring.
bool vector__segment_ok(view* w, vector* v, const geom_point* points, int count, geom_point from,
                        geom_point to, double tolerance);

// The radius of the warning cross: int(0.013 x the logical client width).
int vector__warn_size(const view* w);
// The snap tolerance in sheet pixels: 4.5 screen pixels at the zoom (the
// saved zoom while a place-point zoom is active).
double vector__tolerance(const view* w, const vector* v);

// Takes the tool and the line thickness and symbol size of `m` (sheet
// pixels) over `dpi` (150 below 2), reads /UserPreferences/Single_Lengths,
// stores thickness and size (x 1000) and the tool as preferences, and
// switches measuring on with `resume`.
void vector__set_tool(session_info* s, frame_info* f, view* w, vector* v, const measure* m,
                      int tool, int dpi, bool resume);

// Gives the measurement in progress (or the last temporary measurement)
// the current thickness and symbol size and the group's style.
void vector__apply_series(session_info* s, frame_info* f, view* w, vector* v);

// Forgets anchor and rubber_end, adding the segment they spanned to rect
// (or repainting it).
void vector__clear_rubber_band(session_info* s, frame_info* f, view* w, vector* v,
                               geom_rect* rect);

// Adds the window positions of `count` points of `m` from `first` to rect,
// grown by the drawn half width.
void vector__points_rect(const view* w, const measure* m, int first, int count, geom_rect* rect);

// Is any mode active that takes canvas clicks.
bool vector__mode_active(const vector* v);

// The rectangle with corners a and b.
void vector__rect_from_points(geom_point a, geom_point b, geom_rect* out);

// Adds the view's quarter turns to a bearing (radians, 0..2 pi).
double vector__turn_angle(int quarter_turns, double angle);

// The measurement file's word for a tool code; "" for other codes.
void vector__tool_name(int tool, char* buffer, int size);

// Resets symbol_angle against the view's rotation; returns the quarter turns.
int vector__sync_rotation(const view* w, vector* v);

// Does the current phase store hold annotation records for the view's sheet.
bool vector__sheet_has_annotations(const view* w, const vector* v);

// The window point of a view-oriented sheet point of the view.
geom_point vector__to_window(const view* w, geom_point p);
// Adds a view-oriented sheet point's window position to rect.
void vector__rect_add_sheet_point(const view* w, geom_point p, geom_rect* rect);

// Sets the view's regen_needed (trace line "setting regen_needed") and
// repaints the whole view, or the rectangle (window pixels; null: the whole
// view; empty: nothing). Without a view the frame's view is asked to
// regenerate.
void vector__regen_all(session_info* s, frame_info* f, view* w, bool immediate);
void vector__regen_rect(session_info* s, frame_info* f, view* w, const geom_rect* rect,
                        bool immediate);

// The sheet shown by the view (0 without a view) and its DPI for sizing
// (150 below 2).
int vector__sheet_id(const view* w);
int vector__sheet_dpi(const view* w);
// The main frame of the window record; null without one.
class wxFrame;
wxFrame* vector__main_frame(const frame_info* f);

// A stored (sheet-orientation) point turned into the view's orientation,
// and back; (-1, -1) and a missing view pass unchanged.
geom_point vector__view_point(const view* w, geom_point sheet);
geom_point vector__stored_point(const view* w, geom_point shown);

// Tools whose shapes are runs ended by (-1, -1): Polygon, PolygonLine,
// Line; and the two rectangle tools, whose shapes are corner pairs.
bool vector__is_run_tool(int tool);
bool vector__is_rect_tool(int tool);

// The reference point of the Ctrl snap: anchor for the run tools and
// known-distance state 2, the last count point for Count; (-1, -1) none.
geom_point vector__snap_reference(const vector* v);

// Whether window point p lies in the magnifier (while it is shown).
bool vector__in_magnifier(const vector* v, geom_point p);

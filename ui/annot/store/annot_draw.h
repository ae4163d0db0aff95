// The annotation in progress: the one annotation drawn or edited on the
// canvas. While annotation drawing is on (`annot_mode`) the measuring
// engine hands its releases, motions and keys here; the shape is built in
// the working copy `vector::annot`, saved into the current phase's store
// and control goes back to the annotation window when it is done.
//
// Points: the band (`anchor`, `rubber_end`), the placed points, the stamp
// position (`count_pointer`) and the last placed stamp (`last_count_point`)
// are sheet points in the stored orientation. Every operation takes the
// contexts in the order session, frame, view, measuring state and does
// nothing without a loaded store.
#pragma once

#include "core/records/geom_types.h"

class wxWindow;
struct frame_info;
struct session_info;
struct vector;
struct view;

// The release of the left button at sheet point p: places a point, box,
// circle or stamp, or finishes the shape.
void vector_annot__left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point p);

// A motion to `shown` (a view-oriented sheet point); `snap` (the left
// button alone held) keeps segments and stamps in a row on the horizontal
// or vertical through the previous point.
void vector_annot__mouse_move(session_info* s, frame_info* f, view* w, vector* v, geom_point shown,
                              bool snap);

// Finishes a polygon-type shape (2, 6, 10, 13); true when it was saved.
bool vector_annot__close_polygon(session_info* s, frame_info* f, view* w, vector* v);

// Closes the point list with (-1,-1) and saves the shape; false, with
// nothing changed, for too few points or a type without a point list.
// A save the store refuses keeps the shape in progress (false).
bool vector_annot__save_current(session_info* s, frame_info* f, view* w, vector* v);

// After a save (`saved`) or a finished legend (`finish`): starts the next
// shape of the same kind, or ends drawing and gives the window control.
void vector_annot__done_drawing(session_info* s, frame_info* f, view* w, vector* v, bool finish,
                                bool saved, wxWindow* window);

// Drawing and typing off, caret timer stopped, status line rebuilt, view
// regenerated.
void vector_annot__end_drawing(session_info* s, frame_info* f, view* w, vector* v);

// Frees the texts and points of the annotation in progress and zeroes its
// identity and geometry; keeps type, colour, font, arrows, time-stamp
// option, title and symbol for the next shape of the same kind.
void vector_annot__clear_current(const char* log_path, view* w, vector* v);

// Frees the annotation in progress; when an existing one is edited,
// reloads its stored record into it (true).
bool vector_annot_aux__drop_current(vector* v);

// Takes back the last point, or without a band cancels the shape.
void vector_annot__undo_point(session_info* s, frame_info* f, view* w, vector* v);

// Grows or shrinks a symbol stamp, a label or dimension text, or arrow
// heads by a tenth.
void vector_annot__resize_by_key(session_info* s, frame_info* f, view* w, vector* v, bool grow);

// Flips the start (true) or end arrow of the line in progress.
void vector_annot__toggle_arrow(session_info* s, frame_info* f, view* w, vector* v, bool at_start);

// Whether the canvas must paint the in-progress overlay.
bool vector_annot__in_progress(const vector* v);

// Keeps the text box being dragged at least its minimum width (40 sheet
// pixels up to 100 DPI, else DPI / 3) and sets its anchor, width and turn.
void vector_annot__min_box_size(const view* w, vector* v);

// "<length at 2 decimals> <units of the sheet's scale>" into out (cut).
void vector_annot__format_length(const vector* v, int sheet_id, double length, char* out, int size);

// Whether any record (every revision) of the shown sheet is a dimension.
bool vector_annot__sheet_has_dimension(const view* w, const vector* v);

// Recomputes every dimension of the shown sheet from the sheet's scale;
// the number of records updated.
int vector_annot__update_dimensions(session_info* s, frame_info* f, view* w, vector* v);

// Closes the annotation window.
void vector_annot__window_close(session_info* s, frame_info* f, view* w, vector* v);

// Marks the view for regeneration (trace "setting regen_needed").
void vector_annot__mark_regen(session_info* s, view* w);
// vector_annot__mark_regen, then the whole view is refreshed.
void vector_annot__regen(session_info* s, frame_info* f, view* w, bool immediate);

// The text box's least extent in sheet pixels: 40 up to 100 DPI, else
// DPI / 3.
int vector_annot__min_box_extent(const view* w);

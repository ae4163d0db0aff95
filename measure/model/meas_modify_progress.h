// The measurement in progress: the record that the measuring engine builds
// at the end of the current store while the user draws. Starting it,
// appending points (checked against the sheet), resuming, dropping and
// forgetting it, its style, writing back the counts and totals the engine
// computed, the queries about it, the rotation and flag markers of a count,
// turning a rectangle drawn at an angle into a polygon, and the deductions
// appended to an area measurement.
//
// Every operation works on the store of the current phase and changes
// nothing when the measuring state, its current phase or the stores are
// missing (false, or -1 for the index query). A measurement is "in
// progress" when the store's in_progress names its last record and the
// measuring state's `measuring` flag is set.
#pragma once

#include "core/records/vector.h"

struct session_info;

// Appends a zeroed measurement with sheet, group, scale and tool set and
// makes it the one in progress; a store without symbols first gets the
// built-in "Cross, Solid" as symbol 1. Sets `modified`. 0 when scale is 0,
// sheet_id is 0 or less, in basic mode, or when memory ran out.
int meas_modify__new_measure(vector* v, int sheet_id, int group_id, double scale, int tool);

// Appends `point` to measurement n (point_count + 1) and sets `modified`.
// Points that are no markers must lie on a sheet of w x h pixels when both
// are above 0. 0 when n is out of range, in basic mode, while not
// measuring, for a point off the sheet or when memory ran out.
int meas_modify__add_point(vector* v, int n, geom_point point, int w, int h);

// meas_modify__add_point on the measurement in progress when it is the last
// record; 0 otherwise.
int meas_modify__add_current_point(vector* v, geom_point point, int w, int h);

// For n the last record: makes it the one in progress when measuring and
// returns the measuring flag. 0 for any other n.
int meas_modify__resume_measure(vector* v, int n);

// Removes the last record when it is the one in progress (in_progress -1,
// `modified` set). 0 in basic mode or when it is not.
int meas_modify__drop_current(vector* v);

// Forgets the measurement in progress (in_progress -1) without changing
// the store. 0 in basic mode.
int meas_modify__clear_current(vector* v);

// Copies line_thickness, symbol_size, color, line_width, symbol_id and
// symbol_index of `m` into the measurement in progress; sets `modified`. 0
// in basic mode or without a measurement in progress.
int meas_modify__set_current_style(vector* v, const measure* m);

// Brings the counts and totals of record n in line with the copy `m` the
// engine computed: point_count, points_saved, open_shape_points, the two
// deduction counts (an array whose count becomes 0 is released) and the
// six totals. Arrays, style and shares stay. Runs the terminator check when
// `s` is given (s serves only the trace log and the problem report); sets
// `modified`. 0 without m, in basic mode, for n out of range, a negative
// point count, or counts for which the record has no array.
int __set_point_stats_from_measurement(session_info* s, vector* v, int n, const measure* m);

// __set_point_stats_from_measurement on the measurement in progress; 0 in
// basic mode or when there is none.
int __set_current_point_stats(session_info* s, vector* v, const measure* m);

// When `s` is given and `r` is a Line measurement whose last saved point
// is no shape end, sends the problem report "edit left missing terminator"
// with the trace log. Changes nothing.
void test_line_term(session_info* s, const saved_measure* r);

// point_count, open_shape_points and index of the measurement in progress;
// 0, 0 and -1 when there is none.
int meas_modify__current_point_count(const vector* v);
int meas_modify__current_shape_points(const vector* v);
int meas_modify__current_measure_index(const vector* v);

// A deep copy of the measurement in progress into `out` (released by the
// caller with vector_saved__free_measure_copy, also after a failure). 0
// when there is none.
int meas_modify__get_current_measure(const vector* v, measure* out);

// The scale of measurement n of the current store; 0.0 when out of range.
double meas_modify__measure_scale(const vector* v, int n);

// The angle of the last rotation marker of the count in progress (0 when
// none), with the number of rotation markers in *marker_count. 0 with a
// count of 0 unless the tool is Count and a count with points is in
// progress.
int meas_modify__current_count_rotation(const vector* v, int* marker_count);

// Makes the rotation marker before the last count point say the state's
// symbol_angle: changes, removes or inserts it. Sets `modified` when
// something changed. 0 in basic mode, unless the tool is Count with a count
// in progress, or when memory ran out.
int meas_modify__apply_count_rotation(vector* v);

// The flags of the last flag marker of the count in progress (both clear
// when none) with the number of flag markers. Without a count in progress
// (or a tool other than Count): both flags set, a count of 0, result 0.
int meas_modify__current_count_flags(const vector* v, int* marker_count, bool* first,
                                     bool* second);

// As the rotation update, with the flag marker (-2, code) for the state's
// symbol_flip_h and symbol_flip_v.
int meas_modify__apply_count_flags(vector* v);

// The code of a flag marker: both flags 3, the first 1, the second 2,
// neither 0.
int meas_modify__make_point_code(bool first, bool second);

// Turns the rectangle just finished at the state's rect_angle (the last two
// points of the measurement in progress, ends of its diagonal) into a
// four-corner polygon in a Polygon (or PolygonLine) measurement, so that
// drawing goes on with a fresh rectangle measurement. 1 on success; 0 when
// the tool, angle or measurement do not fit, or a step failed (what was
// done then stays).
int meas_modify__angled_rect_to_polygon(vector* v, int w, int h);

// Appends the corner pair a, b to the deduction rectangles of measurement
// n (exact-size array) and sets `modified`. 0 when n is out of range, in
// basic mode, while not measuring, for corners off a w x h sheet (when both
// are above 0) or when memory ran out.
int meas_modify__add_deduct_rect(vector* v, int n, geom_point a, geom_point b, int w, int h);

// Appends the k entries of `list` (at least three points and the end
// (-1,-1) as its last entry, on the sheet when w and h are above 0) to the
// deduction polygons of measurement n; sets `modified`. 0 otherwise, as
// for the rectangles.
int meas_modify__add_deduct_polygon(vector* v, int n, const geom_point* list, int k, int w,
                                    int h);

// deduct_rect_count / deduct_poly_count of measurement n (0 without the
// array); -1 when n is out of range.
int meas_modify__deduct_rect_count(const vector* v, int n);
int meas_modify__deduct_polygon_count(const vector* v, int n);

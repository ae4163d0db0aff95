// The context record of `vector`: what the sheet's context menu found under
// the pointer (a measurement and its shape, a deduct, a group, an
// annotation), kept for the menu's commands.
//
// The record names store indexes, which another sheet, another phase, a
// new volume or any change of the store can make point at something else.
// So it is reset whenever the sheet, the phase or the volume changes, and
// every command checks the parts it uses with the tests below before it
// touches the store: a stale index is refused, never followed.
#pragma once

struct vector;
struct view;

// Sets every index of the record to -1, the flags to 0 and its sheet to 0.
void vector_context__reset(vector* v);

// Whether context_measure and context_shape name a measurement of the
// current phase store on the sheet the record was taken on (which the view
// `w` still shows), and the point span context_shape ..
// context_shape + context_hit_value_1 lies inside its points.
bool vector_context__measure_ok(const view* w, const vector* v);

// Whether context_deduct names a deduct of measurement context_measure
// (which must pass vector_context__measure_ok): a corner pair of its
// deduct rectangles, or a run start of its deduct polygons.
bool vector_context__deduct_ok(const view* w, const vector* v);

// Whether context_group names a group of the current phase store.
bool vector_context__group_ok(const vector* v);

// Whether context_annotation names an annotation record of the current
// phase store on the view's sheet.
bool vector_context__annotation_ok(const view* w, const vector* v);

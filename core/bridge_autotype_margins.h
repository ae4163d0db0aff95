// Measuring a sheet's margins for Auto-Type's auto-adjust.
//
// Declared here so that the margin code of the core can ask for them; the
// document layer measures them on the sheet's pixels (ui/documents).
#pragma once

struct frame_info;
struct session_info;
struct sheet_images;
struct vector;
struct view;

// The distance in inches of the sheet's drawing border from its right and
// bottom edge as shown (after `rotation` quarter turns clockwise), taken
// in bands along those edges beside the Auto-Type regions. `margin` is set
// to (0, 0) first. True when both were measured; false when a region is
// not drawn or a band cannot be cut.
bool autotype_measure_margins(session_info* s, frame_info* f, view* v, vector* vec, int rotation,
                              sheet_images* images, double margin[2]);

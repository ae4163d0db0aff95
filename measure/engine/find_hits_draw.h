// The hits of the Find window's text search, painted on the sheet under
// every other live mark.
#pragma once

#include "core/records/geom_types.h"

struct find_rect;
struct sheet_xform;
struct vector;

// The screen corners of one hit rectangle (sheet pixels, image
// orientation) as the painter marks it: a little larger than the word's
// box, so that the marking never covers the letters' edges.
void find_hit_screen_corners(const sheet_xform* xform, geom_point offset, const find_rect& rect,
                             geom_point* top_left, geom_point* bottom_right);

// Paints every hit of vec's find_hits: the current hit in translucent
// orange-red with black bands along its top and bottom, the others in
// translucent olive. Nothing when there are no hits.
void find_draw_hits(vector* vec, const sheet_xform* xform, geom_point offset, void* dc,
                    double scale);

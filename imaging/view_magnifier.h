// Placing a point precisely: the magnifier box over the canvas, or a
// temporary zoom of the whole view centred on the point, undone on release.
// The box and region are fields of the measuring state; the bitmap is
// rendered by image_regen_magnifier (view_regen.h) at the next regeneration.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

// Place-point actions of the measuring state.
enum {
    PLACE_MAGNIFIER = 0,
    PLACE_ZOOM_100 = 1,
    PLACE_ZOOM_66 = 2,
    PLACE_ZOOM_50 = 3,
    PLACE_ZOOM_50_KEEP = 4,  // not undone on release
    PLACE_MAGNIFIER_LARGE = 5,
    PLACE_ZOOM_200 = 10
};

// Side of the magnifier box for a physical client width: 400, or below a
// width of 1700 the larger of 150 and trunc(width / 1700 * 400); the large
// magnifier is trunc(that * 1.304).
int image_magnifier_side(int phy_client_w, bool large);

// Lays the magnifier for sheet point `p` (view orientation) into the
// measuring state: box and region sizes, the region centred on the point
// and held inside the sheet, the box at the point's canvas position held
// inside the canvas. *pointer gets the canvas point that stays over `p`;
// returns true when the box had to be moved on either axis.
bool image_magnifier_place(const view* v, vector* vec, geom_point p, geom_point* pointer);

// Shows the magnifier (actions 0 and 5) or zooms the view for placing the
// point, after snapping it to the axis through the tool's last point when
// `snap` is set and measuring is on.
void image_zoom_for_point(session_info* s, frame_info* f, view* v, vector* vec, geom_point p,
                          bool snap, bool keep_pointer);

// Ends the magnifier, or restores the saved zoom and pan. False when there
// was nothing to undo.
bool image_unzoom_for_point(session_info* s, frame_info* f, view* v, vector* vec, geom_point p,
                            bool refresh, bool keep_pointer);

// Hides the magnifier; with `refresh` repaints where its box was.
void image_magnifier_off(session_info* s, frame_info* f, view* v, vector* vec, bool refresh);

// The magnifier's region in image orientation (height, width, x, y) for
// the view's rotation and sheet size.
geom_rect image_magnifier_image_region(const view* v, const vector* vec);

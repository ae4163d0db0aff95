// The alignment grid: a lattice laid over the sheet while measuring, with
// its own column and row spacing in the units of the sheet's scale, turned
// by up to 48 degrees either way. This module owns the grid block of
// `vector`: setting it up for a sheet, fitting it to the shown area, the
// seven handles and their drags, counting between two grid corners, and
// the geometry handed to the layer rasterizer (which draws the grid and
// records the handle rectangles).
//
// The grid lives in the view's orientation, in sheet pixels. Every spacing
// taken from the block is raised to the minimum spacing when it is zero,
// negative or not a number, and every lattice loop is bounded, so a
// damaged spacing can neither hang nor flood the program. A sheet without
// a usable scale factor has no lattice.
//
// GUI thread only; records in the order session_info, frame_info, view,
// vector.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

// The grid in raster pixels, as the layer rasterizer draws it.
struct grid_raster {
    double chain_x;        // chain spacing along x; 0 for a lattice grid
    double chain_y;
    double column_spacing;
    double row_spacing;
    double width;
    double height;
    double angle;          // radians
    double scale;
    int origin_x;
    int origin_y;
    rgb_color color;
};

// The pixel geometry of the grid on the view's sheet: spacings in sheet
// pixels (each at least the minimum spacing) and the turn.
struct grid_lattice {
    double column_px;      // Hs
    double row_px;         // Vs
    double angle;
};

// Sets the grid up for the view's newly current sheet: hidden, 70 % of
// the image, origin (width div 10, width div 10), spacings and chain from
// /Grid/Horz, /Grid/Vert and /Grid/Mark of `s`'s configuration (bad or
// missing values take 4, 4 and 1), counting idle.
void vector_grid__after_sheet_set(session_info* s, view* w, vector* v);

// The smallest spacing allowed for the current grid size, in scale units
// (0 when the sheet has no scale factor).
double vector_grid__min_spacing(const view* w, const vector* v);

// `value` as "%g" cut to its first 5 characters, into `out` of `size`
// bytes.
void vector_grid__format_spacing(double value, char* out, int size);

// The lattice of the view's sheet; false (nothing usable) when the sheet
// has no scale factor in the current phase.
bool vector_grid__lattice(const view* w, const vector* v, grid_lattice* out);

// Node (k, l) and corner (j, i) of the lattice, sheet pixels truncated.
geom_point vector_grid__node(const vector* v, const grid_lattice* g, int k, int l);
geom_point vector_grid__corner(const vector* v, const grid_lattice* g, int j, int i);

// Measuring hooks: switching measuring on ends counting for tools other
// than Count and drops a placed first corner; both repaint the grid.
void vector_grid__measure_on(session_info* s, frame_info* f, view* w, vector* v);
void vector_grid__measure_off(session_info* s, frame_info* f, view* w, vector* v);

// Drops a placed first counting corner.
void vector_grid__clear(vector* v);

// After a quarter turn of the view: width and height swap, counting idle.
void vector_grid__rotate(vector* v);

// Fits the grid's size to the shown area so its handles stay in sight;
// false (nothing done) when the view has no image.
bool vector_grid__fit_view(view* w, vector* v);
void vector_grid__fit(view* w, vector* v);

// The window point a little beyond the farthest handle of direction x
// (`along_x`) or y, and the handle arm's length `*length` in window pixels.
geom_point vector_grid__handle_point(const view* w, const vector* v, bool along_x, int* length);

// Hit test of the handles at window point `window_pt` (the magnifier's
// handle set with `in_magnifier`) for a press, a release (`release`) or a
// double click (`double_click`), with its consequences: drag mode and
// press fields, the grid dialog for a click on handle 0, straightening on
// a double click of an angle handle, saving the spacings after a drag.
// True when a handle took the event.
bool vector_grid__handle_hit(session_info* s, frame_info* f, view* w, vector* v, bool release,
                             bool double_click, geom_point window_pt, bool in_magnifier);

// One drag step of the held handle: the pointer moved by (dx, dy) window
// pixels to `window_pt`.
void vector_grid__drag(session_info* s, frame_info* f, view* w, vector* v, int dx, int dy,
                       geom_point window_pt);

// The nearest grid corner to sheet point q (clamped onto the image),
// skipping corners in column `skip_col` or row `skip_row` when those are
// not -1; its column and row go to `cell`. (-1, -1) and (-1, -1) when none
// qualifies.
geom_point vector_grid__nearest_corner(const view* w, const vector* v, const grid_lattice* g,
                                       geom_point q, int skip_col, int skip_row, geom_point* cell);

// The window rectangle to repaint for the counting preview.
geom_rect vector_grid__counting_rect(const view* w, const vector* v);

// A counting click at view-oriented sheet point q: the first places a
// corner, the second adds a count point at every node between the two
// corners. False when not counting (the click is handled as usual).
bool vector_grid__click(session_info* s, frame_info* f, view* w, vector* v, geom_point q);

// Pointer motion at window point `window_pt`: the hover flag and the
// counting preview; true when the counting preview took the motion.
bool vector_grid__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point window_pt,
                         bool in_magnifier);

// Marks the view for regeneration and repaints the grid at once: handle
// 0's area while the grid is hidden, else the whole view.
void vector_grid__refresh(session_info* s, frame_info* f, view* w, vector* v);

// The grid of `v` for a sheet of scale factor `factor` (units per inch) and
// `dpi` (below 2: no resolution, the factor is units per pixel): lengths in
// sheet pixels, origin moved by `offset` when given, colour `color` when
// given. False when the factor is not above 0.
bool vector_grid__raster_params(const vector* v, double factor, double dpi,
                                const geom_point* offset, const rgb_color* color, grid_raster* out);

// Multiplies the grid's lengths by s (the origin truncated) and sets its
// scale to s.
void vector_grid__scale_raster_params(double s, grid_raster* g);

// The status text of a turn `*angle` of the grid (radians 0..2 pi), which
// it clamps to 48 degrees either way: "Grid Angle: %.01f degrees down" or
// "... up", into `out` of `size` bytes.
void vector_grid__angle_text(double* angle, char* out, int size);

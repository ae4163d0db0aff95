// The vector rasterizer: turns one measurement or one annotation into
// coloured polygons of a fill set (translucent fills first, then opaque
// outlines, symbols, arrow heads, clouds and the white boxes behind
// labels), plus the symbol placement helpers and the bounds of a shape as
// drawn. Nothing is painted here: the caller paints the whole set once.
//
// Shape coordinates are sheet pixels in sheet orientation; the fill set
// turns, offsets and scales them unless a function says it adds output
// pixels itself. A set without a view geometry counts as zoom 1, no turn.
#pragma once

#include "core/geom_fill.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"

#include <cstddef>

// Adds the polygons of exactly one of `m` and `a` to `set`. `in_progress`:
// `a` is the annotation being drawn (its text box is laid out in full).
// `symbol`: the symbol of a Count or a Symbol Mark, or null. `solid`:
// fills in the shape's own colour. `super`: the set's zoom is doubled for a
// layer drawn at twice the size (lines are plain bands, widths judged at
// half the zoom). `measure_index` and the selection list (`selection` of
// `selection_count` pairs, or null) colour shapes by selection. Writes
// level-1 trace lines to `log_path` (may be null). Returns 1 when drawn,
// 0 when there was nothing to do.
int rasterizer__rast_vector_set(const char* log_path, const measure* m, const annot* a,
                                bool in_progress, const symbol_def* symbol, bool solid,
                                bool super, int measure_index, const select_pair* selection,
                                int selection_count, fill_set* set);

// The width in sheet pixels a line of `width` sheet pixels is drawn with:
// raised so that it covers at least 1.5 output pixels (2.5 with the set's
// wide_lines flag), the zoom halved under `super`.
double rasterizer__line_width(double width, bool super, const fill_set* set);

// The line width of an annotation before the minimum rule: DPI / 75, or
// for Dimension and Label Stamp (int)(DPI / 72 x (int)font) / 20.
double rasterizer__annot_line_width(const annot* a, const fill_set* set);

// The label font pixels of an annotation's arrows and texts: (int)(DPI /
// 72 x (int)font) for lines, polylines, dimensions, label stamps and text
// boxes; 0 for the other types.
int rasterizer__annot_font_pixels(const annot* a, unsigned int dpi);

// A Symbol Mark's label (its title) into `out` of `size` bytes; in
// two-line mode each two-character "\n" becomes a line break.
void rasterizer__symbol_label_text(const annot* a, char* out, size_t size);

// A sheet point as an output pixel of `set`: turned, offset, scaled,
// truncated.
geom_point rasterizer__output_point(const fill_set* set, geom_point p);

// The same for a view geometry (null: no turn, zoom 1) and an offset.
geom_point rasterizer__to_output(const sheet_xform* xform, geom_point offset, geom_point p);

// Draws the text of a Dimension, Symbol Mark, Label Stamp or Textbox into
// an RGB raster (3 bytes a pixel) with the text helpers; `dpi` sizes the
// fonts, `super` says the raster is drawn at double size (the caret point
// is halved). A text box being edited (caret not -1), a new one without
// text too, gets its caret placed into `*caret` when given. Nothing for
// other types or for fonts under 4 output pixels.
void rasterizer__draw_annotation_text(const annot* a, const sheet_xform* xform, geom_point offset,
                                      unsigned char* raster, int raster_w, int raster_h,
                                      unsigned int dpi, bool multiply, bool super,
                                      geom_point* caret);

// One segment drawn 1x: a halo band one third toward white under lines
// thinner than 5 output pixels, then the line band, both in output pixels.
// A segment of no length is skipped.
void rasterizer__add_line(geom_point p, geom_point q, rgb_color color, double width, fill_set* set);

// One segment as an outward-rounded band of `width` sheet pixels, opaque,
// added with transform.
void rasterizer__add_segment_band(geom_point p, geom_point q, rgb_color color, double width,
                                  fill_set* set);

// A segment in the mode of the call: rasterizer__add_line 1x, a band with
// `super`.
void rasterizer__draw_line(geom_point p, geom_point q, rgb_color color, double width, bool super,
                           fill_set* set);

// The scallops of a cloud along p -> q (radius `radius`, bulging left of
// the travel with `flip`), each pair of scallop points as a band.
void rasterizer__add_cloud_edge(geom_point p, geom_point q, rgb_color color, double width,
                                double radius, bool flip, fill_set* set);

// The four edges a -> (a.x, b.y) -> b -> (b.x, a.y) -> a in the mode of the
// call.
void rasterizer__add_rect_outline(geom_point a, geom_point b, rgb_color color, double width,
                                  bool super, fill_set* set);

// The thick segment a-b (the band's four corners), opaque, with transform.
void rasterizer__add_ellipse(geom_point a, geom_point b, rgb_color color, double thickness,
                             fill_set* set);

// The colour a third of the way from white to `c`: the tint of translucent
// fills.
rgb_color rasterizer__lightened(rgb_color c);

// Clears `scratch`, copies the area count and each area's flags, and the
// points (scaled by size / 101, truncated) of the areas whose T flag
// equals `fill`. True when at least one area matched.
bool symbol__scaled_copy(const symbol_def* symbol, int fill, double size, symbol_def* scratch);

// Adds the areas of the scaled symbol whose T flag equals `fill` at
// `center`, mirrored, then turned by `degrees` (counter-clockwise; quarter
// turns exact, other positive angles rounded, negative ones not turned);
// white areas in white, others in `color`; mode fill + 1.
void rasterizer__add_symbol(const symbol_def* scaled, int fill, geom_point center, bool mirror_x,
                            bool mirror_y, int degrees, rgb_color color, fill_set* set);

// Negates x when `mirror_x`, y when `mirror_y`.
void rasterizer__mirror_point(bool mirror_x, bool mirror_y, geom_point point, geom_point* out);

// The quarter turn of geom_rotate_point, (-1, -1) turned like any point.
void rasterizer__rotate_point(const sheet_xform* xform, geom_point point, geom_point* out);

// Turns by `degrees` about the origin, each coordinate rounded half away
// from zero.
void rasterizer__rotate_point_degrees(double degrees, geom_point point, geom_point* out);

// Moves a line's label anchor off the line p-q when the line runs near the
// screen horizontal and is too short for the text: by (int)(th x 1.5)
// down the reader's page for rotation r.
void rasterizer__nudge_label(geom_point* anchor, geom_point p, geom_point q, double tw, double th,
                             int r);

// True when (measure_index, shape_start) is in the list.
bool rasterizer__point_in_list(const select_pair* list, int count, int measure_index,
                               int shape_start);

// The sheet-pixel rectangle a measurement covers as drawn. Both outputs
// start as (-1, -1); when the rectangle is not empty they hold the
// top-left and the bottom-right corner.
void rasterizer__measurement_bounds(const measure* m, bool super, const fill_set* set,
                                    geom_point* top_left, geom_point* bottom_right);

// The sheet-pixel rectangle an annotation covers as drawn; cleared when it
// covers nothing.
void rasterizer__annotation_bounds(const annot* a, bool super, const fill_set* set,
                                   geom_rect* out);

// The live overlay: everything that follows the pointer, painted afresh on
// every repaint of the canvas over the view bitmap through the canvas
// bridge's primitives, and the small drawing routines it shares with the
// edit and move overlays, the annotation tool and the find hits. Points
// are physical window pixels; `dc` and `scale` go to the primitives.
#pragma once

#include "core/records/sheet_xform.h"
#include "core/records/vector.h"

struct frame_info;

// Paints the overlay of sheet `sheet_id` in its fixed order (find hits,
// ruler or touch mark, text-box handles and caret, grid counting, rubber
// band, annotation previews, regions, edit and move, width cross, Draw Row,
// copy ghost or count symbol, deduct polygon). `offset` is the image's
// canvas offset; client size -1 when unknown.
void vector_draw__paint(frame_info* f, int sheet_id, const sheet_xform* xform, geom_point offset,
                        vector* v, int client_w, int client_h, double ruler_angle, void* dc,
                        double scale);

// Dashes of 6 pixels with gaps of 6 from p1 toward p2, the last cut at p2.
void vector_draw__dashed_segment(geom_point p1, geom_point p2, const rgb_color* color, double w,
                                 void* dc, double scale);

// The rectangle with opposite corners p1 and p2, its sides at `angle`,
// solid bands or dashed.
void vector_draw__rect_outline(geom_point p1, geom_point p2, double angle, const rgb_color* color,
                               double w, bool dashed, void* dc, double scale);

// Black dashed lines through q across the client area.
void vector_draw__crosshair(geom_point q, int client_w, int client_h, void* dc, double scale);

// The circle around p1 through p2 as 20 joined segments.
void vector_draw__circle(geom_point p1, geom_point p2, const rgb_color* color, double w, void* dc,
                         double scale);

// Cloud scallops of `size` along p1 -> p2.
void vector_draw__cloud_edge(geom_point p1, geom_point p2, const rgb_color* color, double w,
                             int size, void* dc, double scale);

// A red cross of radius r at q; nothing when r is 0.
void vector_draw__not_allowed_mark(int r, geom_point q, void* dc, double scale);

// The handle scale for zoom z: 15/20 (large display) or 7/20 when 20 z is
// below 15 (or 7), else z.
double vector_edit__handle_scale(double z, bool large);

// The rectangle of a handle of scale s centred on q.
geom_rect vector_edit__handle_rect(double s, geom_point q);

// A white square handle with a black outline centred on q.
void vector_draw__handle(geom_point q, bool large, double zoom, bool doubled, void* dc,
                         double scale);

// The rectangle p1-p2 filled at alpha 85, or opaque.
void vector_draw__highlight_rect(geom_point p1, geom_point p2, const rgb_color* color, void* dc,
                                 double scale);
void vector_draw__fill_rect(geom_point p1, geom_point p2, const rgb_color* color, void* dc,
                            double scale);

// The areas of pass `pass` of a scaled symbol at window point q, mirrored,
// then turned by `degrees`.
void vector_draw__symbol_areas(const symbol_def* scaled, int pass, geom_point q, bool mirror_h,
                               bool mirror_v, int degrees, const rgb_color* color, void* dc,
                               double scale);

// The current group's symbol at each window position.
void vector_draw__symbols_at(const sheet_xform* xform, vector* v, const geom_point* positions,
                             int count, void* dc, double scale);

// One symbol of the copy ghost: the group's symbol at window point q.
void vector_draw__copy_symbol(const sheet_xform* xform, vector* v, geom_point q, int angle,
                              double size, bool mirror_h, bool mirror_v, void* dc, double scale);

// The Symbol Mark preview at window point q.
void vector_draw__annot_symbol(const sheet_xform* xform, vector* v, geom_point q, void* dc,
                               double scale);

// The copy buffer at each sheet position (sheet orientation).
void vector_draw__copy_ghost(const sheet_xform* xform, vector* v, geom_point offset,
                             const geom_point* positions, int count, const rgb_color* color,
                             double w, void* dc, double scale);

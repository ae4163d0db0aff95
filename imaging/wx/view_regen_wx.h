// Rendering rectangles of a sheet into toolkit images: the cutting and
// scaling shared by the view's regeneration, the magnifier, printing and
// the sheet previews.
#pragma once

#include "core/records/geom_types.h"

#include <wx/image.h>

struct frame_info;
struct rle_rgb_image;
struct session_info;
struct sheet_images;
struct vector;
struct view;

// The grab rectangle (source pixels) of `source_color` (when given) or
// `source` scaled by `zoom`, as a new 24-bit image; an invalid image on
// failure (a toolkit image without pixels is also reported as a problem).
wxImage wx_image_prepare(session_info* s, const wxImage* source, const rle_rgb_image* source_color,
                         double zoom, int grab_x, int grab_y, int grab_width, int grab_height);

// The rectangle `rect` (full-resolution pixels, image orientation) of the
// sheet in `images` at min(zoom, 1), the rectangle first held inside the
// sheet; with `draw_vectors` the measurement layer over it. When `images`
// are the view's own, the resolution is loaded first. Invalid on failure.
wxImage image_render_rect(session_info* s, frame_info* f, view* v, vector* vec,
                          sheet_images* images, geom_rect rect, double zoom, bool draw_vectors);

// The sheet at `path` (rotation `rotation`) drawn whole into a new image of
// `width` x `height`: black when it cannot be loaded; with `border` centred
// on a grey page of the full size. The caller deletes it.
wxImage* image_new_sheet_preview(session_info* s, frame_info* f, view* v, vector* vec,
                                 const char* path, int rotation, int width, int height,
                                 bool border);

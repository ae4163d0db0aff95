// Rendering rectangles of a sheet into toolkit images: the cutting and
// scaling shared by the view's regeneration, the magnifier, printing and
// the sheet previews.
#pragma once

#include "core/records/geom_types.h"

#include <wx/image.h>

#include <functional>

struct frame_info;
struct rle_rgb_image;
struct session_info;
struct sheet_images;
struct sheet_record;
struct vector;
struct view;
class wxWindow;

// `width` x `height` pixels of `source_color` (when given) or `source`
// at `zoom`, pixel (k, j) standing for the source pixels from (x + k / zoom,
// y + j / zoom) on (rle_rgb_image_view), as a new 24-bit image; an invalid
// image on failure (a toolkit image without pixels is also reported as a
// problem).
wxImage wx_image_prepare(session_info* s, const wxImage* source, const rle_rgb_image* source_color,
                         double zoom, double x, double y, int width, int height);

// The sheet pixels of the view as they are now, without the measurement
// layer, as image_regen makes them: from the shortcut slot that matches,
// else cut from the sheet and kept in the slot. They are the slot's own,
// shared: read them, never write them. Invalid on failure and for views
// that keep no shortcuts (offscreen, without the layer).
wxImage image_regen_sheet(session_info* s, frame_info* f, view* v);

// The rectangle `rect` (full-resolution pixels, image orientation) of the
// sheet in `images` at min(zoom, 1), the rectangle first held inside the
// sheet; with `draw_vectors` the measurement layer over it. When `images`
// are the view's own, the resolution is loaded first. Invalid on failure.
wxImage image_render_rect(session_info* s, frame_info* f, view* v, vector* vec,
                          sheet_images* images, geom_rect rect, double zoom, bool draw_vectors);

// Loads a sheet into a zeroed image set, reduced (a wanted zoom of 0.2) or
// at full size; false when it could not be loaded.
typedef std::function<bool(sheet_images* images, bool full_size)> sheet_preview_loader;

// The preview of the sheet that `load` brings, turned by `rotation` and
// drawn whole into `width` x `height` (black when it cannot be loaded; with
// `border` centred on a grey page of the full size). The caller deletes it.
wxImage* sheet_preview_from(session_info* s, frame_info* f, view* v, vector* vec,
                            const sheet_preview_loader& load, int rotation, int width, int height,
                            bool border);

// Sheet `index` of `sheets` (volume `volume_index` of the frame's volume
// table, id `volume_id`), fetched as the program fetches sheets of the
// project, drawn whole and turned by its stored rotation into an image of
// `width` x `height`; with `border` centred on a grey (94, 94, 94) page.
// Black when the sheet cannot be loaded (then *loaded, when given, is
// false); invalid for a size below 1. `window` receives the loader's
// messages.
wxImage image_render_sheet_preview(session_info* s, frame_info* f, view* v, vector* vec,
                                   int volume_index, int volume_id, sheet_record* sheets,
                                   int sheet_count, int index, int width, int height, bool border,
                                   wxWindow* window, bool* loaded = nullptr);

// The same preview, allocated for the caller, who deletes it.
wxImage* image_new_sheet_preview(session_info* s, frame_info* f, view* v, vector* vec,
                                 int volume_index, int volume_id, sheet_record* sheets,
                                 int sheet_count, int index, int width, int height, bool border,
                                 wxWindow* window);

// Least stand-ins for the sheet view's functions (see view_pending.h).
#include "app/view_pending.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

bool image_is_loaded(const sheet_images* images)
{
    return images->half_image || images->quarter_image || images->color_image ||
           images->mono_image;
}

void image_regen(session_info*, frame_info*, view*, vector*) {}

void image_canvas_resize(session_info*, frame_info*, view* v, vector*, int, int width, int height)
{
    double scale = v->content_scale > 0 ? v->content_scale : 1.0;
    v->client_w = width;
    v->client_h = height;
    v->phy_client_w = (int)(width * scale);
    v->phy_client_h = (int)(height * scale);
}

void image__refresh(session_info*, frame_info* f, view* v, const geom_rect* area, int)
{
    if (!f || !f->canvas)
        return;
    double scale = v && v->content_scale > 0 ? v->content_scale : 1.0;
    if (area)
        f->canvas->RefreshRect(wxRect((int)(area->x / scale), (int)(area->y / scale),
                                      (int)(area->width / scale), (int)(area->height / scale)),
                               false);
    else
        f->canvas->Refresh(false);
}

void image__refresh_all(session_info*, view*, int) {}

void image_zoom(session_info*, frame_info*, view* v, vector*, int, int, const geom_point*)
{
    v->regen_needed = 1;
}

void image_rotate_flag(session_info*, frame_info*, view* v, vector*, int, int clockwise)
{
    v->xform.rotation = (v->xform.rotation + (clockwise ? 1 : 3)) % 4;
    v->regen_needed = 1;
}

void image_sheet_to_screen(const sheet_xform* xform, int, geom_point sheet, geom_point* screen)
{
    screen->x = (int)(sheet.x * xform->zoom);
    screen->y = (int)(sheet.y * xform->zoom);
}

bool image_render_rect(wxImage* out, session_info*, frame_info*, view*, vector*,
                       const geom_rect* rect, double scale, int)
{
    int w = (int)(rect->width * scale), h = (int)(rect->height * scale);
    if (w < 1 || h < 1)
        return false;
    out->Create(w, h);
    return out->IsOk();
}

void image_wx_rotate(wxImage* image, int turns)
{
    for (int i = 0; i < (turns & 3); i++)
        *image = image->Rotate90(true);
}

void volume_sheet__ensure_half_res_file(session_info*, frame_info*, view*) {}

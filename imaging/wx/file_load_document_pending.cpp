// The least of the document loader: a sheet file into the view.
#include "imaging/file_load_document_pending.h"

#include "core/records/session_info.h"
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_refresh.h"

#include <wx/frame.h>

// Swaps the view's sheet for one page of a file. The old sheet and its shortcuts go first, then
// the loaded size and DPI and the sheet's rotation enter the view's transform, and after that the
// zoom is set to fit and a repaint is asked for.
bool file_load_document_file(session_info* s, frame_info* f, view* v, vector* vec, int,
                             const char* path, int page, int render_dpi,
                             const init_view* initial)
{
    wxWindow* window = f ? f->window : nullptr;
    image_close(s, f, v);
    image_clear_shortcuts(s ? s->log_path : nullptr, v);
    double zoom = initial ? initial->zoom : VIEW_NO_ZOOM;
    image__load(s, &v->images, v->sheet_id >= 0, zoom, path, page, render_dpi, 0, window);
    // The old sheet is already closed here, so a failed load leaves the view without it.
    if (!image_is_loaded(&v->images))
        return false;
    v->xform.image_w = v->images.width;
    v->xform.image_h = v->images.height;
    v->xform.dpi = (uint32_t)v->images.dpi;
    v->xform.rotation = v->sheet_rotation;
    v->xform.zoom = 0;
    v->fit_zoom = 0;
    image_zoom(s, f, v, vec, false, VIEW_WHEEL_FIT, nullptr);
    if (!v->images.color_image && !v->images.mono_image)
        image_prefetch_sheet(s, v, window);
    v->regen_needed = 1;
    image__refresh_all(s, f, v, false);
    return true;
}

// Loading one document file into a view (the main window's or the Peek
// window's), for the sheet loaders of every project kind.
#include "imaging/file_load_document.h"

#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_temporary.h"

#include <cstdio>
#include <wx/frame.h>
#include <wx/utils.h>

namespace {

// After a sheet was shown from a reduced image: has the sheet-image thread
// decode the larger ones ahead (a mono sheet only when it is held at half
// size) and, for a project sheet whose full file is here, write at most one
// reduced copy that is missing beside it (the quarter one first), so the
// next showing starts from the file.
void prefetch_and_keep_copy(session_info* s, view* v, wxWindow* window)
{
    sheet_images* images = &v->images;
    if (images->mono_image) {
        if (images->mono_half)
            image_prefetch_sheet(s, v, window);
        return;
    }
    if (images->color_image)
        return;
    image_prefetch_sheet(s, v, window);
    if (v->sheet_id < 0 || !image_file_exists_with_suffix(images->full_path, ""))
        return;
    if (images->quarter_image && images->quarter_path[0] &&
        !image_file_exists_with_suffix(images->quarter_path, ""))
        image_request_save_jpeg(s, images->quarter_image, images->quarter_path);
    else if (images->half_image && images->half_path[0] &&
             !image_file_exists_with_suffix(images->half_path, ""))
        image_request_save_jpeg(s, images->half_image, images->half_path);
}

} // namespace

bool file_load_document_file(session_info* s, frame_info* f, view* v, vector* vec, int peek,
                             const char* path, int page, int render_dpi,
                             const init_view* initial)
{
    if (s)
        report__log(s->log_path, __FILE__, __LINE__, REPORT_TRACE,
                    "file_load_document_file top:", path);
    wxWindow* window = f ? f->window : nullptr;
    image_close(s, f, v);
    image_clear_shortcuts(s ? s->log_path : nullptr, v);
    if (f)
        image_canvas_update(f);
    wxBusyCursor busy;
    if (f)
        f->busy = 1;
    if (s && f && vec)
        vector__reset_temporary(s, f, v, vec);
    if (s && initial) {
        char line[48];
        snprintf(line, sizeof line, "init_view = %p", (const void*)initial);
        report__log(s->log_path, __FILE__, __LINE__, REPORT_TRACE, line, nullptr);
    }
    double zoom = initial ? initial->zoom : VIEW_NO_ZOOM;
    image__load(s, &v->images, v->sheet_id >= 0, zoom, path, page, render_dpi, 0, window);
    bool loaded = image_is_loaded(&v->images);
    if (loaded) {
        v->xform.image_w = v->images.width;
        v->xform.image_h = v->images.height;
        v->xform.dpi = (uint32_t)v->images.dpi;
        v->xform.rotation = v->sheet_rotation;
        v->fit_zoom = 0;
        if (initial) {
            // The next sheet keeps the zoom and position the user had.
            v->xform.zoom = initial->zoom;
            v->xform.pan_x = initial->pan_x;
            v->xform.pan_y = initial->pan_y;
            v->regen_needed = 1;
            image_zoom(s, f, v, vec, peek != 0, 0, nullptr);
        } else {
            v->xform.zoom = 0;
            image_zoom(s, f, v, vec, peek != 0, VIEW_WHEEL_FIT, nullptr);
        }
        prefetch_and_keep_copy(s, v, window);
        v->regen_needed = 1;
        if (s)
            report__log(s->log_path, __FILE__, __LINE__, REPORT_TRACE, "image__load", nullptr);
        image__refresh_all(s, f, v, false);
    }
    if (f)
        f->busy = 0;
    return loaded;
}

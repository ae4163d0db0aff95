// The quick frame of a wheel notch within a burst. Drawing the measurement
// layer of a busy sheet takes many times what cutting the sheet takes, so
// while the wheel turns each notch shows the fresh sheet pixels with the
// layer of the last sharp frame resampled over them; the paint that follows
// the rest of the wheel draws the sharp frame again (image_regen).
#include "imaging/view_regen.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/bridge_vector_layer.h"
#include "imaging/view_geometry.h"
#include "imaging/view_log.h"
#include "imaging/wx/view_regen_wx.h"

#include <wx/bitmap.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// For each of `count` pixels of the new frame along one axis, the byte
// offset (pixel x `stride`) of the sharp frame's pixel under its centre, or
// -1 outside the `size` pixels of the sharp frame. The new frame's pixel i
// shows sheet point origin + (i + 0.5) / zoom; the sharp frame's pixel j
// covers [sharp_origin + j / sharp_zoom, sharp_origin + (j + 1) / sharp_zoom).
void pixel_map(int count, double origin, double zoom, double sharp_origin, double sharp_zoom,
               int size, int stride, std::vector<long>* out)
{
    out->resize(count);
    const double scale = sharp_zoom / zoom;
    const double start = (origin - sharp_origin) * sharp_zoom;
    for (int i = 0; i < count; i++) {
        const double at = std::floor(start + (i + 0.5) * scale);
        (*out)[i] = at >= 0 && at < size ? (long)at * stride : -1;
    }
}

// Copies into `work` (the view's fresh sheet pixels) every pixel of the
// sharp frame that its layer changed, that is every pixel where the sharp
// frame and its own sheet pixels differ, resampled to the view's mapping.
void lay_sharp_layer(const view* v, wxImage* work)
{
    const wxImage& frame = *v->sharp_frame;
    const int w = work->GetWidth(), h = work->GetHeight();
    const int sw = frame.GetWidth(), sh = frame.GetHeight();
    const geom_point offset = image_vector_offset(v);
    std::vector<long> columns, rows;
    pixel_map(w, -offset.x, v->xform.zoom, v->sharp_origin_x, v->sharp_zoom, sw, 3, &columns);
    pixel_map(h, -offset.y, v->xform.zoom, v->sharp_origin_y, v->sharp_zoom, sh, sw * 3, &rows);
    // The mapping only grows, so the columns inside the sharp frame are one run.
    int first = 0, last = w;
    while (first < w && columns[first] < 0)
        first++;
    while (last > first && columns[last - 1] < 0)
        last--;
    const unsigned char* layered = frame.GetData();
    const unsigned char* sheet = v->sharp_sheet->GetData();
    unsigned char* out = work->GetData();
    for (int y = 0; y < h; y++) {
        if (rows[y] < 0)
            continue;
        const unsigned char* from = layered + rows[y];
        const unsigned char* under = sheet + rows[y];
        unsigned char* to = out + (size_t)y * w * 3;
        for (int x = first; x < last; x++) {
            const long at = columns[x];
            if (memcmp(from + at, under + at, 3) != 0)
                memcpy(to + x * 3, from + at, 3);
        }
    }
}

// Whether a quick frame can stand for the sharp one of `v` now.
bool quick_possible(const view* v, const vector* vec)
{
    if (v->offscreen || v->no_vectors || !vec || vec->magnifier_on)
        return false;
    if (!v->sharp_frame || !v->sharp_sheet || !v->sharp_frame->IsOk() || !v->sharp_sheet->IsOk())
        return false;
    if (v->sharp_frame->GetSize() != v->sharp_sheet->GetSize())
        return false;
    if (v->xform.zoom <= 0 || v->sharp_zoom <= 0 || v->shown_image_w <= 0 ||
        v->shown_image_h <= 0 || !image_is_loaded(&v->images))
        return false;
    return !rasterize__vectors_draw_nothing(vec);
}

} // namespace

bool image_regen_quick(session_info* s, frame_info* f, view* v, vector* vec)
{
    if (!quick_possible(v, vec))
        return false;
    VIEW_LOG(s, REPORT_TRACE, "image_regen_quick top, zoom = %g", v->xform.zoom);
    wxImage work = image_regen_sheet(s, f, v, vec);
    if (!work.IsOk())
        return false;
    lay_sharp_layer(v, &work);
    image_drop_client_bitmap(v);
    image_regen_magnifier(s, v, vec);
    v->client_bmp = new wxBitmap(work);
    v->client_bmp_x = v->margin_x;
    v->client_bmp_y = v->margin_y;
    if (f) {
        f->last_regen_time = (long long)time(nullptr);
        f->sharp_owed = 1;
    }
    VIEW_LOG(s, REPORT_TRACE, "image_regen_quick bottom");
    return true;
}

void image_regen_for_paint(session_info* s, frame_info* f, view* v, vector* vec)
{
    const bool quick = v->regen_needed == VIEW_REGEN_QUICK;
    v->regen_needed = 0;
    if (quick && image_regen_quick(s, f, v, vec))
        return;
    image_regen(s, f, v, vec);
    if (f)
        f->sharp_owed = 0;
}

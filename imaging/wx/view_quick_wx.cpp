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
#include "imaging/quick_layer.h"
#include "imaging/view_geometry.h"
#include "imaging/view_log.h"
#include "imaging/wx/view_regen_wx.h"

#include <wx/bitmap.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// For each of `count` pixels of the new frame along one axis, the index
// of the sharp frame's pixel under its centre, or -1 outside the `size`
// pixels of the sharp frame. The new frame's pixel i shows sheet point
// origin + (i + 0.5) / zoom; the sharp frame's pixel j covers
// [sharp_origin + j / sharp_zoom, sharp_origin + (j + 1) / sharp_zoom).
void pixel_map(int count, double origin, double zoom, double sharp_origin, double sharp_zoom,
               int size, std::vector<int>* out)
{
    out->resize(count);
    const double scale = sharp_zoom / zoom;
    const double start = (origin - sharp_origin) * sharp_zoom;
    for (int i = 0; i < count; i++) {
        const double at = std::floor(start + (i + 0.5) * scale);
        (*out)[i] = at >= 0 && at < size ? (int)at : -1;
    }
}

// The sharp frame's layer words, made at the first quick frame after it;
// null when memory ran out.
const uint32_t* sharp_words(view* v)
{
    if (!v->sharp_words) {
        const size_t count = (size_t)v->sharp_frame->GetWidth() * v->sharp_frame->GetHeight();
        v->sharp_words = static_cast<uint32_t*>(malloc(count * sizeof(uint32_t)));
        if (v->sharp_words)
            quick_layer_words(v->sharp_frame->GetData(), v->sharp_sheet->GetData(), count, v->sharp_words);
    }
    return v->sharp_words;
}

// The quick frame into `out` (the size of `sheet`, the view's fresh sheet
// pixels, which stay as they are): the sheet pixels, with every pixel of
// the sharp frame that its layer changed, that is every pixel where the
// sharp frame and its own sheet pixels differ, resampled to the view's
// mapping over them. False when memory ran out.
bool lay_sharp_layer(view* v, const wxImage& sheet, wxImage* out)
{
    const uint32_t* words = sharp_words(v);
    if (!words)
        return false;
    const int w = sheet.GetWidth(), h = sheet.GetHeight();
    const int sw = v->sharp_frame->GetWidth(), sh = v->sharp_frame->GetHeight();
    const geom_point offset = image_vector_offset(v);
    std::vector<int> columns, rows;
    pixel_map(w, -offset.x, v->xform.zoom, v->sharp_origin_x, v->sharp_zoom, sw, &columns);
    pixel_map(h, -offset.y, v->xform.zoom, v->sharp_origin_y, v->sharp_zoom, sh, &rows);
    // The mapping only grows, so the columns inside the sharp frame are one run.
    int first = 0, last = w;
    while (first < w && columns[first] < 0)
        first++;
    while (last > first && columns[last - 1] < 0)
        last--;
    const unsigned char* fresh = sheet.GetData();
    unsigned char* to = out->GetData();
    const size_t row_bytes = (size_t)w * 3;
    for (int y = 0; y < h; y++) {
        if (rows[y] < 0)
            memcpy(to + y * row_bytes, fresh + y * row_bytes, row_bytes);
        else
            quick_layer_row(words + (size_t)rows[y] * sw, sw, columns.data(), first, last, fresh + y * row_bytes,
                            to + y * row_bytes, w);
    }
    return true;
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
    const wxImage sheet = image_regen_sheet(s, f, v);
    if (!sheet.IsOk())
        return false;
    // Every pixel of the frame is written: its bytes need no clearing.
    wxImage work(sheet.GetWidth(), sheet.GetHeight(), false);
    if (!work.IsOk() || !lay_sharp_layer(v, sheet, &work))
        return false;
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

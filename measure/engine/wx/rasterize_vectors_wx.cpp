// The measurement layer drawn into a toolkit image: the image's RGB bytes
// go to the layer rasterizer of the measuring engine.
#include "measure/engine/wx/rasterize_vectors.h"

#include "measure/engine/rasterize_layer.h"

#include <wx/image.h>

#include <new>

void rasterize__vectors(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                        bool render_other, wxImage* image, geom_point offset)
{
    if (!image || !image->IsOk())
        return;
    rasterize__vector_layer(s, sheet_id, xform, v, render_other, image->GetData(),
                            image->GetWidth(), image->GetHeight(), offset);
}

wxImage rasterize__vectors_over(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                                bool render_other, const wxImage& sheet, geom_point offset)
{
    if (!sheet.IsOk() || rasterize__layer_draws_nothing(v))
        return sheet;
    if (sheet.HasAlpha()) {
        // The layer keeps no alpha of its own: drawn into a whole copy.
        wxImage frame = sheet.Copy();
        rasterize__vectors(s, sheet_id, xform, v, render_other, &frame, offset);
        return frame;
    }
    wxImage frame(sheet.GetWidth(), sheet.GetHeight(), false);
    if (!frame.IsOk())
        return wxImage();
    rasterize__vector_layer_over(s, sheet_id, xform, v, render_other, sheet.GetData(),
                                 frame.GetData(), frame.GetWidth(), frame.GetHeight(), offset);
    return frame;
}

struct vector_layer_begun {
    layer_painting* painting;
    session_info* s;
    int sheet_id;
    sheet_xform xform;
    vector* v;
    bool render_other;
    int w, h;
    geom_point offset;
};

vector_layer_begun* rasterize__vectors_begin(session_info* s, int sheet_id, const sheet_xform* xform,
                                             vector* v, bool render_other, int w, int h,
                                             geom_point offset)
{
    if (!xform || rasterize__layer_draws_nothing(v))
        return nullptr;
    vector_layer_begun* begun =
        new (std::nothrow) vector_layer_begun{nullptr, s, sheet_id, *xform, v, render_other, w, h, offset};
    if (!begun)
        return nullptr;
    begun->painting = rasterize__layer_begin(s, sheet_id, &begun->xform, v, render_other, w, h, offset);
    return begun;
}

wxImage rasterize__vectors_end(vector_layer_begun* begun, const wxImage& sheet)
{
    const vector_layer_begun b = *begun;
    delete begun;
    if (b.painting && sheet.IsOk() && !sheet.HasAlpha() && sheet.GetWidth() == b.w &&
        sheet.GetHeight() == b.h) {
        // Every pixel of the frame is written: its bytes need no clearing.
        wxImage frame(b.w, b.h, false);
        if (frame.IsOk()) {
            rasterize__layer_end(b.painting, sheet.GetData(), frame.GetData());
            return frame;
        }
    }
    // Not the sheet expected: the gathering begun is waited for and left.
    if (b.painting)
        rasterize__layer_end(b.painting, nullptr, nullptr);
    if (!sheet.IsOk())
        return wxImage();
    return rasterize__vectors_over(b.s, b.sheet_id, &b.xform, b.v, b.render_other, sheet, b.offset);
}

bool rasterize__vectors_draw_nothing(const vector* v)
{
    return rasterize__layer_draws_nothing(v);
}

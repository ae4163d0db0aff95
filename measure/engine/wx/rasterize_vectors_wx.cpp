// The measurement layer drawn into a toolkit image: the image's RGB bytes
// go to the layer rasterizer of the measuring engine.
#include "measure/engine/wx/rasterize_vectors.h"

#include "measure/engine/rasterize_layer.h"

#include <wx/image.h>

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
    // Every pixel of the frame is written: its bytes need no clearing.
    wxImage frame(sheet.GetWidth(), sheet.GetHeight(), false);
    if (!frame.IsOk())
        return wxImage();
    rasterize__vector_layer_over(s, sheet_id, xform, v, render_other, sheet.GetData(),
                                 frame.GetData(), frame.GetWidth(), frame.GetHeight(), offset);
    return frame;
}

bool rasterize__vectors_draw_nothing(const vector* v)
{
    return rasterize__layer_draws_nothing(v);
}

// Rendering the magnifier: the region around the pointer at full
// resolution, turned, with the measurement layer and a bevelled frame.
#include "imaging/view_regen.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/bridge_vector_layer.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_log.h"
#include "imaging/view_magnifier.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"

#include <wx/bitmap.h>

// Rebuilds the magnifier bitmap from sheet pixels cut at zoom 1. The old bitmap goes first and its
// pointer is nulled, so each early return leaves no magnifier. The region is cut without
// measurements and turned, then the layer and the bevel are drawn over it.
void image_regen_magnifier(session_info* s, view* v, vector* vec)
{
    VIEW_LOG(s, REPORT_DETAIL, "image_regen_magnifier, top");
    delete v->magnifier_bmp;
    v->magnifier_bmp = nullptr;
    if (!vec || !vec->magnifier_on || v->offscreen || !image_is_loaded(&v->images))
        return;
    geom_rect region = image_magnifier_image_region(v, vec);
    image__load_res_needed(s, nullptr, v, 1);
    wxImage image = image_render_rect(s, nullptr, v, vec, &v->images, region, 1, false);
    if (!image.IsOk()) {
        VIEW_LOG(s, REPORT_TRACE, "image_regen_magnifier, error");
        return;
    }
    image_wx_rotate(image, v->xform.rotation);
    sheet_xform x = v->xform;
    // Rotation is kept because the pixels are already turned; zoom and pan must match the cut
    // instead of the canvas.
    x.zoom = 1;
    x.pan_x = x.pan_y = 0;
    // A region starting at x = 300 passes -300, which brings layer point 300 to pixel 0.
    rasterize__vectors(s, v->sheet_id, &x, vec, true, &image,
                       geom_point{-vec->magnifier_region_x, -vec->magnifier_region_y});
    image_wx_bevel(&image);
    v->magnifier_bmp = new wxBitmap(image);
}

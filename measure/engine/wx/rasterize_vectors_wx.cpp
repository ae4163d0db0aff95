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

bool rasterize__vectors_draw_nothing(const vector* v)
{
    return rasterize__layer_draws_nothing(v);
}

// Least stand-in of the measurement layer's painter until the rasterizer
// lands: the sheet view shows the sheet without measurements.
#include "imaging/bridge_vector_layer.h"

void rasterize__vectors(session_info*, int, const sheet_xform*, vector*, bool, wxImage*, geom_point)
{
}

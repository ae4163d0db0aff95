// The canvas offset of the sheet image, for drawing sheet points on the
// canvas.
#include "measure/engine/view_offset.h"

#include "core/records/view.h"

geom_point image_offset(const view* w)
{
    return w ? geom_point{w->margin_x, w->margin_y} : geom_point{0, 0};
}


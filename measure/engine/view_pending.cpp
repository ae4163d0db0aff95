// Least working stand-ins for the sheet view calls of the measuring engine.
#include "measure/engine/view_pending.h"

#include "core/records/view.h"

geom_point image_offset(const view* w)
{
    return w ? geom_point{w->margin_x, w->margin_y} : geom_point{0, 0};
}


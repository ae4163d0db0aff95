// Marker and scallop sizes from the sheet's resolution and size.
#include "core/geom_mark_size.h"

#include <cassert>

namespace {

// Divides by dpi, so pass the result of geom_sheet_dpi, which replaces a stored 0.
bool is_large_sheet(const sheet_xform* xform, int dpi)
{
    int longer = xform->image_w > xform->image_h ? xform->image_w : xform->image_h;
    // At 150 DPI, 3449 pixels gives 22 (ordinary) and 3450 gives 23 (large).
    return longer / dpi >= 23;
}

} // namespace

int geom_sheet_dpi(unsigned int dpi)
{
    return dpi < 2 ? 150 : (int)dpi;
}

int geom_default_mark_size(const sheet_xform* xform)
{
    assert(xform);
    int dpi = geom_sheet_dpi(xform->dpi);
    return (int)(dpi * (is_large_sheet(xform, dpi) ? 0.19 : 0.13));
}

int geom_clamp_mark_size(const sheet_xform* xform, int size)
{
    assert(xform);
    int dpi = geom_sheet_dpi(xform->dpi);
    // At 150 DPI this is 37 or 30; negative sizes get it too.
    int limit = is_large_sheet(xform, dpi) ? dpi / 4 : dpi / 5;
    return (size > 0 && size < limit) ? size : limit;
}

// The legend's size for a font size, and the font size search that fits
// it into the box the user drew.
#include "measure/model/legend_fit.h"

#include "core/bridge_text_extent.h"
#include "imaging/label_geometry.h"
#include "measure/model/legend_draw.h"
#include "measure/model/legend_lines.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>

// Measures the box a legend needs at a font size and searches for a size that fits the drawn box.
// legend__fit_font_size starts large and goes down a point at a time, calling legend__box_size for
// each size, which collects the rows anew. The insets of 1.75 and 1.5 font pixels are those of
// legend__draw_text and must change with them.
bool legend__box_size(int size, const vector_saved* store, int sheet_id, unsigned int dpi,
                      int* width, int* height)
{
    const int p = rasterizer__font_pixels(dpi, size);
    if (p == 0)
        return false;
    *width = 0;
    *height = 0;
    if (p <= 3)
        return false;
    char title[30];
    snprintf(title, sizeof title, "%s  ", LEGEND_TITLE);
    const int title_width = rasterize__text_width(p, title) + (int)(1.75 * p);
    int count = 0;
    legend_line* lines = legend__collect_lines(store, sheet_id, &count);
    // Null also stands for a failed read; either way the box is sized for the title alone.
    if (!lines || count == 0) {
        *width = title_width;
        *height = 2 * p;
        free(lines);
        return true;
    }
    int w = title_width;
    for (int i = 0; i < count; i++) {
        const int line = (int)(1.5 * p) + rasterize__text_width(p, lines[i].text);
        if (line > w)
            w = line;
    }
    free(lines);
    *width = w;
    *height = p * (count + 2);
    return true;
}

int legend__fit_font_size(const vector_saved* store, int sheet_id)
{
    int dpi = -1, w = 0, h = 0;
    vector_saved__scale_dpi(store, sheet_id, &dpi, &w, &h);
    int size = 28;
    // The DPI test comes first and so also keeps -1 and 0 out of the division. Whole inches count:
    // 3959 pixels at 99 DPI give 39 and stay at 28.
    if (dpi >= 99 && (w > h ? w : h) / dpi >= 40)
        size = 42;
    sheet_legend legend;
    if (!vector_saved__get_legend(store, sheet_id, &legend))
        return 2;
    const unsigned int sheet_dpi = dpi > 0 ? (unsigned int)dpi : 0;
    int lw = 0, lh = 0;
    if (!legend__box_size(size, store, sheet_id, sheet_dpi, &lw, &lh))
        return 2;
    while (lw > legend.width || lh > legend.height) {
        if (size <= 3)
            return 2;
        // A failed call may have zeroed lw and lh, which the loop test would take for a fit, so
        // the search ends here.
        if (!legend__box_size(size - 1, store, sheet_id, sheet_dpi, &lw, &lh))
            return size;
        size--;
    }
    return size;
}

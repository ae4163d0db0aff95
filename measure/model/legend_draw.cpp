// The legend on the sheet: frame and swatches as polygons of the layer's
// fill set, title and line texts drawn into the raster afterwards.
#include "measure/model/legend_draw.h"

#include "imaging/bridge_text_draw.h"
#include "imaging/label_geometry.h"
#include "imaging/rasterizer.h"
#include "measure/model/legend_lines.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Paints a sheet's legend in two passes that must agree on one layout. legend__draw_box adds the
// frame and swatches to a fill set in sheet coordinates; legend__draw_text writes the title and
// row texts into the raster after turning and zooming. Both read the same legend record and call
// legend__collect_lines for themselves, so row k of one pass belongs to row k of the other. The
// font's pixel size c is the row pitch and the unit of the insets in both, so a changed factor has
// to be matched in the other pass and in legend__box_size.
const rgb_color k_black{0, 0, 0};

// The swatch centre of line k on a legend of rotation d.
geom_point swatch_center(const sheet_legend& l, int c, int k)
{
    // The legend's centre point is the middle of its title edge, and rows step away from it by c.
    // With c 20, width 200, centre (500, 100) and row 0, v is 40: rotation 0 gives (420, 140),
    // rotation 1 gives (540, 180).
    const int v = (k + 2) * c, hw = l.width / 2, x = l.center_x, y = l.center_y;
    switch (l.rotation) {
    case 1: return geom_point{x + v, y + hw - c};
    case 2: return geom_point{x + hw - c, y - v};
    case 3: return geom_point{x - v, y - hw + c};
    default: return geom_point{x - hw + c, y + v};
    }
}

// A swatch drawn as a one-shape measurement through the rasterizer.
void measure_swatch(int tool, geom_point* points, int n, double size, double width,
                    rgb_color color, const symbol_def* symbol, bool solid, bool super,
                    fill_set* set)
{
    measure m{};
    m.tool = tool;
    m.points = points;
    m.point_count = n;
    m.symbol_size = size;
    m.line_thickness = width;
    m.color = color;
    rasterizer__rast_vector_set(nullptr, &m, nullptr, false, symbol, solid, super, -1, nullptr, 0,
                                set);
}

} // namespace

void legend__draw_box(const vector_saved* store, int sheet_id, bool solid, bool super,
                      fill_set* set)
{
    sheet_legend l;
    if (!set || !vector_saved__get_legend(store, sheet_id, &l))
        return;
    const unsigned int dpi = set->xform ? set->xform->dpi : 0;
    const int c = rasterizer__font_pixels(dpi, l.font);
    // A missing or non-positive zoom becomes 1, which keeps the division for the frame width
    // valid.
    const double zoom = set->xform && set->xform->zoom > 0 ? set->xform->zoom : 1.0;
    int count = 0;
    legend_line* lines = legend__collect_lines(store, sheet_id, &count);
    geom_point c1, c2;
    rasterizer__label_rect(&c1, &c2, l.rotation, geom_point{l.center_x, l.center_y}, l.width,
                           l.height);
    // The division is a whole-number one: c 30 gives 2, c below 14 gives 0. A frame thinner than
    // one output pixel is raised to exactly one, so width 2 at zoom 0.25 becomes 4.
    double frame = c / 14;
    if (frame * zoom < 1)
        frame = 1 / zoom;
    rasterizer__add_rect_outline(c1, c2, k_black, frame, super, set);
    const int o = (int)(0.9 * c);
    symbol_def* symbol = (symbol_def*)calloc(1, sizeof(symbol_def));
    int loaded_id = 0;
    for (int k = 0; symbol && k < count; k++) {
        const legend_line& line = lines[k];
        const geom_point at = swatch_center(l, c, k);
        const rgb_color color{line.r, line.g, line.b};
        if (line.symbol_id != -1) {
            // The symbol record is kept between rows and read again only when the id changes, even
            // if rows without a symbol lie between.
            if (line.symbol_id != loaded_id) {
                const int index = vector_saved__symbol_index(store, line.symbol_id);
                // Leaving the loop keeps the frame and the swatches already added, and still
                // reaches the two frees below.
                if (index < 0 || !vector_saved__get_symbol(store, index, symbol))
                    break;
                loaded_id = line.symbol_id;
            }
            geom_point p = at;
            measure_swatch(MEASURE_TOOL_COUNT, &p, 1, o, 3, color, symbol, solid, super, set);
        } else if (line.area_flag) {
            // The half size is pulled in by half the stroke width: o 40 gives r 18 with a stroke
            // of 4.
            const int r = o / 2 - o / 20;
            geom_point corners[2] = {{at.x - r, at.y - r}, {at.x + r, at.y + r}};
            measure_swatch(MEASURE_TOOL_RECTANGLE, corners, 2, 0, o / 10, color, nullptr, solid,
                           super, set);
        } else {
            // The black square goes in first and the smaller colour square over it, which leaves a
            // black border. With o 40 the squares are 40 and 36 wide and the border 2; below o 20
            // the inset is 0 and no border shows.
            const int half = o / 2, inset = o / 20;
            geom_fill_add_rect(geom_point{at.x - half, at.y - half},
                               geom_point{at.x + half, at.y + half}, k_black, 64,
                               GEOM_PAINT_OPAQUE, false, set);
            geom_fill_add_rect(geom_point{at.x - half + inset, at.y - half + inset},
                               geom_point{at.x + half - inset, at.y + half - inset}, color, 64,
                               GEOM_PAINT_OPAQUE, false, set);
        }
    }
    free(symbol);
    free(lines);
}

void legend__draw_text(const vector_saved* store, int sheet_id, const sheet_xform* xform,
                       geom_point offset, unsigned char* raster, int raster_w, int raster_h,
                       unsigned int dpi, bool multiply)
{
    sheet_legend l;
    if (!xform || !vector_saved__get_legend(store, sheet_id, &l))
        return;
    const double zoom = xform->zoom > 0 ? xform->zoom : 1.0;
    const int c = rasterizer__font_pixels(dpi, l.font);
    if (c * zoom < 4)
        return;
    // The remainder of a negative number is negative in C++, hence the added 4: sheet turn 0 and
    // legend rotation 3 give -3, then 1.
    const int r = ((xform->rotation - l.rotation) % 4 + 4) % 4;
    geom_point P;
    rasterizer__rotate_point(xform, geom_point{l.center_x, l.center_y}, &P);
    const int hw = l.width / 2;
    // B is the start of the title edge, half a width back from the turned centre against the
    // reading direction. A legend of rotation 1 on an unturned sheet gives r 3 and starts at y +
    // hw, the same end from which swatch_center insets its swatches.
    geom_point B = P;
    switch (r) {
    case 0: B.x -= hw; break;
    case 1: B.y -= hw; break;
    case 2: B.x += hw; break;
    default: B.y += hw; break;
    }
    auto draw = [&](const char* text, geom_point at) {
        // The offset is in unzoomed pixels, so it is added before scaling: x 100 with offset 20 at
        // zoom 0.5 lands on 60.
        const geom_point corner{(int)((at.x + offset.x) * zoom), (int)((at.y + offset.y) * zoom)};
        char copy[LEGEND_TEXT_SIZE + 2];
        snprintf(copy, sizeof copy, "%s", text);
        rasterize__draw_text(zoom, copy, sizeof copy, c, corner, r, l.width, nullptr, k_black,
                             raster, raster_w, raster_h, multiply);
    };
    const int t = (int)(1.75 * c);
    geom_point title = B;
    switch (r) {
    case 0: title.x += t; break;
    case 1: title.y += t; break;
    case 2: title.x -= t; break;
    default: title.y -= t; break;
    }
    draw(LEGEND_TITLE, title);
    int count = 0;
    legend_line* lines = legend__collect_lines(store, sheet_id, &count);
    // Row texts start 1.5 c in, just past the swatch: with c 20 the swatch spans 11 to 29 from the
    // edge and the text begins at 30.
    const int e = (int)(1.5 * c);
    for (int k = 0; k < count; k++) {
        const int F = (k + 1) * c;
        geom_point at = B;
        switch (r) {
        case 0: at = geom_point{B.x + e, B.y + F}; break;
        case 1: at = geom_point{B.x - F, B.y + e}; break;
        case 2: at = geom_point{B.x - e, B.y - F}; break;
        default: at = geom_point{B.x + F, B.y - e}; break;
        }
        draw(lines[k].text, at);
    }
    free(lines);
}

// The symbol designer's canvas picture (see symbol_design_draw.h).
#include "ui/measure/symbol_design_draw.h"

#include "core/records/symbol_windows.h"
#include "ui/measure/symbol_images.h"

#include <cmath>
#include <cstdlib>
#include <wx/image.h>

namespace {

const rgb_color k_design_color{65, 65, 255};
const rgb_color k_canvas_color{210, 210, 210};

// Clips pixel by pixel, so callers may draw across the picture's edge without checking. Pixels are
// three bytes each, row after row.
void black(unsigned char* rgb, int side, int x, int y)
{
    if (x < 0 || y < 0 || x >= side || y >= side)
        return;
    unsigned char* p = rgb + ((size_t)y * side + x) * 3;
    p[0] = p[1] = p[2] = 0;
}

// The pixel at the centre of a design position's cell.
geom_point cell_centre(geom_point u, double s)
{
    return geom_point{(int)((u.x + 50.5) * s), (int)((u.y + 50.5) * s)};
}

void outline(unsigned char* rgb, int side, double s, const geom_point* points, int count,
             bool closed)
{
    // Draws count - 1 segments; the one from the last point to the first is added only for a
    // closed outline.
    for (int i = 0; i + 1 < count; i++)
        symbol_design_draw_line(rgb, side, cell_centre(points[i], s), cell_centre(points[i + 1], s));
    if (closed && count > 1)
        symbol_design_draw_line(rgb, side, cell_centre(points[count - 1], s),
                                cell_centre(points[0], s));
}

void point_squares(unsigned char* rgb, int side, double s, const symbol_area& area)
{
    for (int i = 0; i < area.point_count; i++) {
        const geom_point c = cell_centre(area.points[i], s);
        // A square of 5 x 5 pixels around each point that can be grabbed.
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++)
                black(rgb, side, c.x + dx, c.y + dy);
    }
}

void pointer_cell(unsigned char* rgb, int side, double s, geom_point u)
{
    // The render's minimum side keeps s at 1 or more, so the marker is at least one pixel. With s
    // = 5 and position (0, 0) it fills pixels 250 to 254 both ways, and the cross lines run
    // through 252.
    const int step = (int)s;
    const int left = (int)((u.x + 50) * s);
    const int top = (int)((u.y + 50) * s);
    for (int y = top; y <= top + step - 1; y++)
        for (int x = left; x <= left + step - 1; x++)
            black(rgb, side, x, y);
    const int column = (int)(s * (u.x + 50) + s / 2);
    const int row = (int)(s * (u.y + 50) + s / 2);
    // Steps of two leave the cross lines dotted, so the drawing shows through.
    for (int i = 0; i < side; i += 2) {
        black(rgb, side, column, i);
        black(rgb, side, i, row);
    }
}

} // namespace

void symbol_design_draw_line(unsigned char* rgb, int side, geom_point a, geom_point b)
{
    const int dx = b.x - a.x, dy = b.y - a.y;
    // One pixel per step along the longer axis leaves no gaps. From (0, 0) to (4, 2) there are 4
    // steps and 5 pixels, with y running 0, 1, 1, 2, 2.
    const int steps = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    if (steps == 0)
        return;
    for (int i = 0; i <= steps; i++) {
        const double t = (double)i / steps;
        black(rgb, side, (int)std::lround(a.x + dx * t), (int)std::lround(a.y + dy * t));
    }
}

wxImage* symbol_design_render(const symbol_design_state* d, int side)
{
    // Below 101 pixels a grid position would get less than one pixel.
    if (side < 101)
        return nullptr;
    // The finished areas come first, then the outline, then the marker, so the later ones stay
    // visible. The caller owns the returned image.
    wxImage* image = symbol_image_make(side, k_design_color, k_canvas_color, &d->design, false);
    if (!image)
        return nullptr;
    unsigned char* rgb = image->GetData();
    const double s = side / 101.0;
    if (d->mode == DESIGN_EDIT) {
        if (d->selected_area >= 0 && d->selected_area < d->design.area_count) {
            const symbol_area& area = d->design.areas[d->selected_area];
            outline(rgb, side, s, area.points, area.point_count, true);
            point_squares(rgb, side, s, area);
        }
    } else if (d->polygon.point_count > 0) {
        outline(rgb, side, s, d->polygon.points, d->polygon.point_count, false);
        // A line from the last point to the pointer previews the next side.
        symbol_design_draw_line(rgb, side,
                                cell_centre(d->polygon.points[d->polygon.point_count - 1], s),
                                cell_centre(d->pointer, s));
    }
    pointer_cell(rgb, side, s, d->pointer);
    return image;
}

// Integer rectangles: growing, inflating and point tests.
#include "core/geom_rect.h"

#include <cstdint>

namespace {

// `value` + `change`, held to the int range: rectangles of huge shapes
// reach its ends, and wrapping would turn them inside out.
int saturated_add(int value, int64_t change)
{
    int64_t sum = (int64_t)value + change;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return (int)sum;
}

bool is_cleared(const geom_rect* rect)
{
    return rect->x == -1 && rect->y == -1;
}

// Grows one axis (start, extent) to include the coordinate c. Growing to the
// left keeps the far edge at start + extent; growing to the right puts the
// far edge on the coordinate.
void grow_axis(int* start, int* extent, int c)
{
    if (c < *start) {
        *extent = saturated_add(*extent, (int64_t)*start - c);
        *start = c;
    } else if (c > (int64_t)*start + *extent) {
        *extent = saturated_add(0, (int64_t)c - *start);
    }
}

} // namespace

void geom_rect_clear(geom_rect* rect)
{
    if (!rect)
        return;
    rect->height = 0;
    rect->width = 0;
    rect->x = -1;
    rect->y = -1;
}

bool geom_rect_is_empty(const geom_rect* rect)
{
    return !rect || is_cleared(rect) || rect->width == 0 || rect->height == 0;
}

void geom_rect_set_point(geom_rect* rect, geom_point point)
{
    if (!rect)
        return;
    rect->height = 1;
    rect->width = 1;
    rect->x = point.x;
    rect->y = point.y;
}

geom_rect* geom_rect_add_point(geom_rect* rect, geom_point point)
{
    if (!rect)
        return nullptr;
    if (is_cleared(rect)) {
        geom_rect_set_point(rect, point);
        return rect;
    }
    grow_axis(&rect->x, &rect->width, point.x);
    grow_axis(&rect->y, &rect->height, point.y);
    return rect;
}

geom_rect* geom_rect_add_xy(geom_rect* rect, int x, int y)
{
    return geom_rect_add_point(rect, geom_point{x, y});
}

void geom_rect_add_rect(geom_rect* rect, const geom_rect* other)
{
    // A cleared rectangle holds no point: adding its (-1, -1) corner would
    // stretch the sum to the sheet's origin.
    if (!rect || !other || is_cleared(other))
        return;
    geom_rect_add_xy(rect, other->x, other->y);
    geom_rect_add_xy(rect, saturated_add(other->x, other->width), saturated_add(other->y, other->height));
}

void geom_rect_inflate(geom_rect* rect, int margin)
{
    if (!rect)
        return;
    rect->x = saturated_add(rect->x, -(int64_t)margin);
    rect->y = saturated_add(rect->y, -(int64_t)margin);
    rect->width = saturated_add(rect->width, 2 * (int64_t)margin);
    rect->height = saturated_add(rect->height, 2 * (int64_t)margin);
}

bool geom_point_in_rect(const geom_rect* rect, geom_point point)
{
    if (!rect)
        return false;
    return rect->x <= point.x && point.x <= (int64_t)rect->x + rect->width && rect->y <= point.y &&
           point.y <= (int64_t)rect->y + rect->height;
}

void geom_points_bounds(const geom_point* points, int n, geom_rect* out)
{
    if (!points || !out || n <= 0)
        return;
    int min_x = points[0].x, max_x = points[0].x;
    int min_y = points[0].y, max_y = points[0].y;
    for (int i = 1; i < n; i++) {
        if (points[i].x < min_x) min_x = points[i].x;
        if (points[i].x > max_x) max_x = points[i].x;
        if (points[i].y < min_y) min_y = points[i].y;
        if (points[i].y > max_y) max_y = points[i].y;
    }
    out->x = min_x;
    out->y = min_y;
    out->width = max_x - min_x;
    out->height = max_y - min_y;
}

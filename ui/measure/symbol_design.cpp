// The symbol designer's drawing rules (see symbol_design.h).
#include "ui/measure/symbol_design.h"

#include "core/geom_angle.h"
#include "measure/model/meas_hit.h"

#include <cstdio>
#include <cstring>

namespace {

// Both axes run from k_min to k_max, which gives 101 positions a side.
const int k_min = -50;
const int k_max = 50;
// One below k_min: a clamped pointer never has this value, so it can mark "no drag" in
// drag_anchor.
const int k_no_anchor = -51;
const int k_close_points = 3;

int clamp(int value)
{
    return value < k_min ? k_min : value > k_max ? k_max : value;
}

bool same(geom_point a, geom_point b)
{
    return a.x == b.x && a.y == b.y;
}

// Does not check the index, so callers must have passed has_selection first.
symbol_area& selected(symbol_design_state* d)
{
    return d->design.areas[d->selected_area];
}

bool has_selection(const symbol_design_state* d)
{
    return d->selected_area >= 0 && d->selected_area < d->design.area_count;
}

void clear_polygon(symbol_design_state* d)
{
    memset(&d->polygon, 0, sizeof d->polygon);
}

// The topmost area containing `at`; -1 when none.
int area_at(const symbol_design_state* d, geom_point at)
{
    // Later areas are drawn over earlier ones, so searching from the end finds the one the user
    // sees on top.
    for (int i = d->design.area_count - 1; i >= 0; i--) {
        const symbol_area& a = d->design.areas[i];
        if (meas_hit__polygon(a.points, a.point_count, at, 0))
            return i;
    }
    return -1;
}

// Needs a free area slot, which symbol_design_add_point checks before it gets here. Closing counts
// as an undo step of its own: a triangle takes three steps for its points and one for the closing,
// four in all.
void close_polygon(symbol_design_state* d)
{
    symbol_area& area = d->design.areas[d->design.area_count++];
    area = d->polygon;
    area.t_flag = d->mode == DESIGN_TRANSPARENT;
    area.w_flag = d->mode == DESIGN_WHITE;
    clear_polygon(d);
    d->undo_count++;
}

// Moves the grabbed point to the pointer unless that puts it on one of its
// two neighbours in the closed outline.
void move_point(symbol_design_state* d)
{
    if (!has_selection(d))
        return;
    symbol_area& a = selected(d);
    const int i = d->selected_point;
    if (i < 0 || i >= a.point_count)
        return;
    // Adding point_count before the remainder keeps the index from going negative: with 4 points
    // and i = 0, the neighbours are points 3 and 1.
    const geom_point before = a.points[(i + a.point_count - 1) % a.point_count];
    const geom_point after = a.points[(i + 1) % a.point_count];
    if (same(d->pointer, before) || same(d->pointer, after))
        return;
    a.points[i] = d->pointer;
}

// One axis of a drag, limited so that no point leaves -50..50.
int limit_offset(const symbol_area& a, int offset, bool x_axis)
{
    for (int i = 0; i < a.point_count; i++) {
        const int c = x_axis ? a.points[i].x : a.points[i].y;
        // Each point can only shrink the offset further. With x values 40 and 45 and an offset of
        // 8, the first point allows 8, the second cuts it to 5, and the shape keeps its form.
        if (offset > 0 && c + offset > k_max)
            offset = k_max - c;
        if (offset < 0 && c + offset < k_min)
            offset = k_min - c;
    }
    return offset;
}

void drag_area(symbol_design_state* d)
{
    if (!has_selection(d))
        return;
    symbol_area& a = selected(d);
    const int dx = limit_offset(a, d->pointer.x - d->drag_anchor.x, true);
    const int dy = limit_offset(a, d->pointer.y - d->drag_anchor.y, false);
    if (dx == 0 && dy == 0)
        return;
    for (int i = 0; i < a.point_count; i++) {
        a.points[i].x += dx;
        a.points[i].y += dy;
    }
    // The anchor advances by the distance really moved, not to the pointer. If the pointer went 8
    // but the area only 5, the anchor stays 3 behind, so the area does not move back until the
    // pointer has returned those 3.
    d->drag_anchor.x += dx;
    d->drag_anchor.y += dy;
}

bool dragging(const symbol_design_state* d)
{
    return d->drag_anchor.x != k_no_anchor;
}

void edit_press(symbol_design_state* d)
{
    if (!has_selection(d))
        return;
    const symbol_area& a = selected(d);
    // Points are tried before the inside of the area, so a press on a corner reshapes the area
    // instead of dragging it.
    for (int i = 0; i < a.point_count; i++)
        if (same(a.points[i], d->pointer)) {
            d->selected_point = i;
            return;
        }
    // The selected area must also be the topmost here. Where another area covers it, no drag
    // starts, and the release selects the covering one.
    if (area_at(d, d->pointer) == d->selected_area)
        d->drag_anchor = d->pointer;
}

void edit_release(symbol_design_state* d)
{
    // Releasing a grabbed point applies its last position and keeps the area selected. Any other
    // release ends a drag and selects afresh, so a click on an empty place clears the selection.
    if (d->selected_point >= 0) {
        move_point(d);
        d->selected_point = -1;
        return;
    }
    d->drag_anchor = geom_point{k_no_anchor, k_no_anchor};
    d->selected_area = area_at(d, d->pointer);
}

} // namespace

void symbol_design_reset(symbol_design_state* d, bool keep_design)
{
    d->pointer = geom_point{k_min, k_min};
    d->drag_anchor = geom_point{k_no_anchor, k_no_anchor};
    if (!keep_design)
        memset(&d->design, 0, sizeof d->design);
    clear_polygon(d);
    d->undo_count = 0;
    d->selected_area = -1;
    d->selected_point = -1;
    // The mode is carried over from the previous opening; only a value out of range is replaced.
    if (d->mode < DESIGN_SOLID || d->mode > DESIGN_EDIT)
        d->mode = DESIGN_SOLID;
}

geom_point symbol_design_position(int px, int py, double pixels_per_unit)
{
    if (pixels_per_unit <= 0)
        return geom_point{k_min, k_min};
    // With 5 pixels per unit, pixel (252, 252) gives 50 - 50 = 0 for x and 50 - 51 = -1 for y. In
    // the top row y would be -51, which the clamp brings back to -50.
    return geom_point{clamp((int)(px / pixels_per_unit) - 50),
                      clamp((int)(py / pixels_per_unit) - 51)};
}

void symbol_design_mouse(symbol_design_state* d, int kind, geom_point at)
{
    d->pointer = geom_point{clamp(at.x), clamp(at.y)};
    // Drawing acts on the release alone; presses and motion just move the pointer.
    if (d->mode != DESIGN_EDIT) {
        if (kind == DESIGN_LEFT_UP)
            symbol_design_add_point(d);
        return;
    }
    if (kind == DESIGN_LEFT_DOWN)
        edit_press(d);
    else if (kind == DESIGN_LEFT_UP)
        edit_release(d);
    else if (d->selected_point >= 0)
        move_point(d);
    else if (dragging(d))
        drag_area(d);
}

void symbol_design_add_point(symbol_design_state* d)
{
    // A full design has no slot for another area, so no polygon may be started.
    if (d->design.area_count >= VS_SYMBOL_AREAS)
        return;
    symbol_area& p = d->polygon;
    if (p.point_count == 0) {
        p.points[p.point_count++] = d->pointer;
        d->undo_count++;
        return;
    }
    // Skips a repeat of the last point, such as the second release of a double click. With a
    // single point this also covers the first-point case.
    if (same(d->pointer, p.points[p.point_count - 1]))
        return;
    if (same(d->pointer, p.points[0])) {
        if (p.point_count >= k_close_points)
            close_polygon(d);
        return;
    }
    // Tested after the closing check, so a polygon that has reached its point limit can still be
    // closed.
    if (p.point_count >= VS_SYMBOL_AREA_POINTS)
        return;
    p.points[p.point_count++] = d->pointer;
    d->undo_count++;
}

void symbol_design_close_poly(symbol_design_state* d)
{
    if (d->mode == DESIGN_EDIT || d->polygon.point_count < k_close_points)
        return;
    // Placing the pointer on the first point makes symbol_design_add_point take its closing
    // branch. The pointer stays there until the next mouse event.
    d->pointer = d->polygon.points[0];
    symbol_design_add_point(d);
}

void symbol_design_undo(symbol_design_state* d)
{
    if (d->undo_count <= 0)
        return;
    // undo_count is only a number; what a step undoes follows from the state. After a closed
    // triangle, the first undo reopens the area with its 3 points and the next three remove them
    // one by one.
    d->undo_count--;
    symbol_area& p = d->polygon;
    if (p.point_count > 0) {
        p.points[--p.point_count] = geom_point{0, 0};
        return;
    }
    if (d->design.area_count <= 0)
        return;
    symbol_area& last = d->design.areas[--d->design.area_count];
    // Only the points come back; the flags are set again from the mode in force when the polygon
    // is next closed.
    p.point_count = last.point_count;
    memcpy(p.points, last.points, sizeof p.points);
    memset(&last, 0, sizeof last);
}

void symbol_design_set_mode(symbol_design_state* d, int mode)
{
    d->selected_area = -1;
    d->selected_point = -1;
    d->drag_anchor = geom_point{k_no_anchor, k_no_anchor};
    d->mode = mode < DESIGN_SOLID || mode > DESIGN_EDIT ? DESIGN_SOLID : mode;
    // Editing can delete, reorder or reshape areas, after which a bare step count would no longer
    // match them. A switch between drawing modes keeps the polygon, and the mode at closing
    // decides its flags.
    if (d->mode == DESIGN_EDIT) {
        clear_polygon(d);
        d->undo_count = 0;
    }
}

void symbol_design_delete(symbol_design_state* d)
{
    if (!has_selection(d))
        return;
    symbol_def& s = d->design;
    for (int i = d->selected_area; i + 1 < s.area_count; i++)
        s.areas[i] = s.areas[i + 1];
    // After the shift the last slot holds a duplicate, or the deleted area itself if that was
    // last, so it is zeroed before the count drops.
    memset(&s.areas[s.area_count - 1], 0, sizeof s.areas[0]);
    s.area_count--;
    d->selected_area = -1;
    d->selected_point = -1;
}

void symbol_design_move_back(symbol_design_state* d)
{
    if (!has_selection(d) || d->selected_area == 0)
        return;
    symbol_def& s = d->design;
    // The copy is needed because the shift overwrites this slot. Selecting C in A, B, C, D gives
    // C, A, B, D, and the selection follows C to index 0.
    const symbol_area moved = s.areas[d->selected_area];
    for (int i = d->selected_area; i > 0; i--)
        s.areas[i] = s.areas[i - 1];
    s.areas[0] = moved;
    d->selected_area = 0;
}

void symbol_design_rotate(symbol_design_state* d, bool right)
{
    if (!has_selection(d))
        return;
    symbol_area& a = selected(d);
    for (int i = 0; i < a.point_count; i++) {
        // Turns about the grid's origin, not the area's own centre, so an off-centre area also
        // changes place. (10, -20) turned right becomes (20, 10); as the range is symmetric, no
        // clamping is needed.
        const geom_point p = a.points[i];
        a.points[i] = right ? geom_point{-p.y, p.x} : geom_point{p.y, -p.x};
    }
}

symbol_design_buttons symbol_design_button_states(const symbol_design_state* d)
{
    symbol_design_buttons b;
    const bool in_progress = d->polygon.point_count > 0;
    b.save = d->design.area_count > 0 && !in_progress;
    b.close_poly = d->mode != DESIGN_EDIT && d->polygon.point_count >= k_close_points;
    b.undo = d->undo_count > 0;
    b.remove = has_selection(d);
    b.move_back = has_selection(d) && d->selected_area >= 1;
    return b;
}

void symbol_design_stats(const symbol_design_state* d, char* buffer, int size)
{
    if (d->polygon.point_count > 0) {
        const geom_point last = d->polygon.points[d->polygon.point_count - 1];
        // The factor turns radians into degrees.
        snprintf(buffer, (size_t)size, "Pos: %d, %d\nLen: %.1f\nAng: %.1f", d->pointer.x,
                 d->pointer.y, geom_distance(last, d->pointer),
                 geom_direction(last, d->pointer) * 57.295828);
    } else {
        snprintf(buffer, (size_t)size, "Pos: %d, %d", d->pointer.x, d->pointer.y);
    }
}

int symbol_design_save_check(const symbol_design_state* d, const char* name)
{
    // A blank design is reported before a missing name; a null name counts as empty.
    if (d->design.area_count <= 0)
        return DESIGN_SAVE_BLANK;
    if (!name || !*name)
        return DESIGN_SAVE_NO_NAME;
    return DESIGN_SAVE_OK;
}

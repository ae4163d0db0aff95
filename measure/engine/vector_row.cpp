// Draw Row: starting a row from the last two elements, the preview that
// follows the pointer, adjusting, committing, undoing and ending with the
// pattern put back.
#include "measure/engine/vector_row.h"

#include "core/bridge_status_text.h"
#include "core/geom_angle.h"
#include "core/geom_hit.h"
#include "core/geom_mark_size.h"
#include "core/geom_measure.h"
#include "core/geom_quarter_turn.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Repeats the last count symbol or copied element along a straight line towards the pointer. A
// start finds the base point; the two-element start also lifts the last element out of the
// measurement into the row_pattern lists of the vector. The preview refills row_positions as the
// pointer moves, one click fixes the count and the next places the row, while a fixed-spacing row
// is placed by a single click. vector_row__end replays whatever pattern is left, so a placed row
// must free it first. Points exist in stored and in view orientation; row_start and row_end are in
// the view's.
const geom_point k_none{-1, -1};

bool is_count_marker(geom_point p)
{
    // Count lists mix settings with symbols: x of -1 carries a rotation in y and x of -2 a flip
    // code in y, both applying to the symbols after them.
    return p.x == -1 || p.x == -2;
}

bool is_buffer_marker(geom_point p)
{
    // The copy buffer has its own marker range, so is_count_marker cannot stand in for this test.
    return p.x <= VECTOR_COPY_MARKER;
}

// A copy of the measurement the row works on (the deduct target in deduct
// mode, else the measurement in progress) and its index.
bool worked_copy(const vector* v, measure* m, int* n)
{
    // The index is written even if the copy fails, so callers must test the result before using
    // either. A filled copy is released by the caller with vector_saved__free_measure_copy.
    if (v->deduct_mode) {
        *n = v->deduct_measure_index;
        return vector_saved__get_measure_copy(meas_modify__current_store(v), *n, m) != 0;
    }
    *n = meas_modify__current_measure_index(v);
    return meas_modify__get_current_measure(v, m) != 0;
}

// The group whose items the row's changes touch.
int row_group(const vector* v)
{
    if (!v->deduct_mode) return v->current_group_index;
    // In deduct mode the target may belong to another group than the current one, so its group is
    // looked up from the measurement.
    const vector_saved* store = meas_modify__current_store(v);
    return vector_saved__find_group(store,
                                    vector_saved__measure_group_id(store, v->deduct_measure_index));
}

// The count's last rotation and flag markers agree with the symbol
// settings.
bool count_markers_match(const vector* v)
{
    int markers = 0;
    bool h = false, vert = false;
    // A row places symbols with the current settings, so it may repeat the last symbol only if
    // that one was drawn with the same angle and flips.
    const int angle = meas_modify__current_count_rotation(v, &markers);
    meas_modify__current_count_flags(v, &markers, &h, &vert);
    return angle == v->symbol_angle && h == (v->symbol_flip_h != 0) &&
           vert == (v->symbol_flip_v != 0);
}

// The resume record names this count: same group and measurement, same
// symbol size, and markers before its first symbol that agree with it.
bool resume_matches(const vector* v, const measure& m)
{
    // copy_origin is a usable base only while the count is still the one the record was made for.
    if (m.group_id != v->copy_source_group_id ||
        meas_modify__current_measure_index(v) != v->copy_start_measure ||
        !geom_scale_matches(v->resume_size, v->symbol_size))
        return false;
    int angle = 0, code = 0;
    // Stops at the first real symbol. For (-1,90), (-2,1), (100,50) it yields angle 90 and code 1;
    // a kind of marker that is absent counts as 0.
    for (int i = 0; i < m.point_count && is_count_marker(m.points[i]); i++) {
        if (m.points[i].x == -1) angle = m.points[i].y;
        else code = m.points[i].y;
    }
    return angle == (int)v->resume_angle &&
           code == meas_modify__make_point_code(v->resume_flip_h != 0, v->resume_flip_v != 0);
}

// The two base points of a count row (sheet orientation): the symbol
// before the last (or the resumed symbol) and the last.
bool count_pair(const vector* v, const measure& m, geom_point* a, geom_point* b)
{
    const int c = m.point_count;
    // The list must end in a symbol, since its last entry becomes the base point b.
    if (c <= 0 || !count_markers_match(v) || is_count_marker(m.points[c - 1])) return false;
    *b = m.points[c - 1];
    // Two symbols in a row supply the pair directly: (100,50) and (160,50) give a spacing of 60
    // along x. A marker between them means the two differ in their settings, so no row is offered.
    if (c > 2 || (c == 2 && !is_count_marker(m.points[0]))) {
        if (is_count_marker(m.points[c - 2])) return false;
        *a = m.points[c - 2];
        return true;
    }
    // With a single symbol the other base point is the symbol the count was resumed from, provided
    // the resume record still fits.
    if (c == 1 || (c == 2 && m.points[0].x == -1)) {
        if (!resume_matches(v, m)) return false;
        *a = v->copy_origin;
        return true;
    }
    return false;
}

// Which list of the worked measurement the copy row repeats, and how many
// entries one copy takes there.
struct copy_list {
    // Points and count refer into the measurement copy itself, so shortening through count alters
    // that copy. Neither is owned here.
    geom_point* points;
    int* count;
    int per_copy;
    int kind; // 0 shapes, 1 deduct rectangles, 2 deduct polygons
};

copy_list copy_list_of(const vector* v, measure* m)
{
    const copy_entry& e = v->copy_entries[0];
    // The copy buffer holds two more rectangle entries and one more polygon entry than a copy
    // takes up in the measurement. A buffer of 4 rectangle entries therefore gives 2 per copy.
    if (v->copy_deduct && v->deduct_mode) {
        if (v->tool == MEASURE_TOOL_RECTANGLE)
            return copy_list{m->deduct_rects, &m->deduct_rect_count, e.deduct_rect_count - 2, 1};
        return copy_list{m->deduct_polys, &m->deduct_poly_count, e.deduct_poly_count - 1, 2};
    }
    return copy_list{m->points, &m->point_count, e.point_count, 0};
}

// The two base points of a copy row (sheet orientation): the first point
// of the copy before the last (or the copy origin) and of the last.
bool copy_pair(const vector* v, measure* m, geom_point* a, geom_point* b)
{
    if (v->copy_entry_count <= 0) return false;
    const int repeat = v->copy_deduct && v->deduct_mode
                           ? vector_copy__deduct_repeat_count(v, m, false)
                           : vector_copy__repeat_count(v, m, false);
    const copy_list list = copy_list_of(v, m);
    const int c = list.per_copy;
    // Guards the indexing below. With 12 entries, 4 per copy and a repeat count of 2, b is entry 8
    // and a is entry 4.
    if (repeat <= 0 || c <= 0 || *list.count < c * repeat || !list.points) return false;
    *b = list.points[*list.count - c];
    *a = repeat == 2 ? list.points[*list.count - 2 * c] : v->copy_origin;
    return true;
}

geom_point* copy_out(const geom_point* from, int n)
{
    // Asks for at least one entry, so that a null result means failure and not an empty list. The
    // caller frees the block.
    geom_point* out = (geom_point*)malloc((size_t)(n > 0 ? n : 1) * sizeof(geom_point));
    if (out && n > 0) memcpy(out, from, (size_t)n * sizeof(geom_point));
    return out;
}

void free_pattern(vector* v)
{
    free(v->row_pattern_points);
    free(v->row_pattern_rects);
    free(v->row_pattern_polys);
    // Pointers and counts are cleared together, so a second call is harmless and a later
    // vector_row__end finds nothing to replay.
    v->row_pattern_points = v->row_pattern_rects = v->row_pattern_polys = nullptr;
    v->row_pattern_point_count = v->row_pattern_rect_count = v->row_pattern_poly_count = 0;
}

// Moves the last element of copy m (measurement n) into the pattern and
// writes the shortened measurement back. False, with nothing taken, when
// the write-back fails.
bool take_pattern(session_info* s, view* w, vector* v, int n, measure* m)
{
    // An older pattern is dropped first. The callers have already checked, through count_pair or
    // copy_pair, that the list holds at least the entries taken here.
    free_pattern(v);
    geom_point** into = &v->row_pattern_points;
    int* into_count = &v->row_pattern_point_count;
    int* count = &m->point_count;
    // A count gives up one symbol; a copy row gives up all the entries of one copy.
    int take = 1;
    if (v->tool != MEASURE_TOOL_COUNT) {
        const copy_list list = copy_list_of(v, m);
        count = list.count;
        take = list.per_copy;
        if (list.kind == 1) into = &v->row_pattern_rects, into_count = &v->row_pattern_rect_count;
        if (list.kind == 2) into = &v->row_pattern_polys, into_count = &v->row_pattern_poly_count;
    }
    // The count pointer tells which of the three lists was chosen. With 12 entries and 4 per copy,
    // entries 8 to 11 go into the pattern and the list keeps 8.
    const geom_point* list = count == &m->point_count       ? m->points
                             : count == &m->deduct_rect_count ? m->deduct_rects
                                                              : m->deduct_polys;
    *into = copy_out(list + *count - take, take);
    if (!*into) return false;
    *into_count = take;
    *count -= take;
    // The saved count may not exceed the shortened list. Results are then recalculated before the
    // write-back, so the store receives points and totals that agree.
    m->points_saved = std::min(m->points_saved, m->point_count);
    if (count == &m->point_count) m->open_shape_points = 0;
    geom_measure_calculate(m);
    // The store changes only here, after the pattern is safely copied. If it refuses, the pattern
    // is freed, because replaying it would add an element that was never removed.
    if (!__set_point_stats_from_measurement(s, v, n, m)) {
        free_pattern(v);
        return false;
    }
    // The lifted deduction no longer counts as one that can be undone.
    if (count != &m->point_count && v->deduct_undo_count > 0) v->deduct_undo_count--;
    group__recalc_items(vector__sheet_id(w), v, row_group(v));
    return true;
}

void count_extent(vector* v, const measure& m)
{
    // Half the symbol plus one pixel on each side: a size of 20 gives -11 to 11 around the centre.
    const int e = (int)(0.5 * m.symbol_size + 1);
    v->row_extent[0] = v->row_extent[1] = -e;
    v->row_extent[2] = v->row_extent[3] = e;
}

// The element's base point for a fixed row (sheet orientation).
bool fixed_base(const vector* v, measure* m, geom_point* base)
{
    if (v->tool == MEASURE_TOOL_COUNT) {
        // Markers alone do not give a base, so real symbols are counted apart from the list
        // length.
        int real = 0;
        for (int i = 0; i < m->point_count; i++) real += !is_count_marker(m->points[i]);
        if (real > 0) {
            if (!count_markers_match(v) || is_count_marker(m->points[m->point_count - 1]))
                return false;
            *base = m->points[m->point_count - 1];
            return true;
        }
        // Without any symbol the row can still go on from the resumed one, but only for the same
        // measurement and with unchanged size, angle and flips.
        if (m->group_id != v->copy_source_group_id ||
            meas_modify__current_measure_index(v) != v->copy_start_measure ||
            !geom_scale_matches(v->resume_size, v->symbol_size) ||
            v->symbol_angle != (int)v->resume_angle || v->symbol_flip_h != v->resume_flip_h ||
            v->symbol_flip_v != v->resume_flip_v)
            return false;
        *base = v->copy_origin;
        return true;
    }
    if (!v->copy_mode || v->copy_entry_count <= 0) return false;
    const int repeat = v->copy_deduct && v->deduct_mode
                           ? vector_copy__deduct_repeat_count(v, m, true)
                           : vector_copy__repeat_count(v, m, true);
    const copy_list list = copy_list_of(v, m);
    // The base is the first entry of the last copy: with 12 entries and 4 per copy, entry 8.
    if (repeat > 0 && list.per_copy > 0 && *list.count >= list.per_copy && list.points) {
        *base = list.points[*list.count - list.per_copy];
        return true;
    }
    // Before any copy is placed the origin serves as base, but only for a copy that is neither
    // turned nor flipped, since the element at the origin is not.
    if (v->copy_angle != 0 || v->copy_flip_h || v->copy_flip_v) return false;
    *base = v->copy_origin;
    return true;
}

// The guards shared by both starts; a row in progress is ended instead.
bool may_start(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w || !meas_modify__current_store(v)) return false;
    // A row repeats one copied element, so a copy of several cannot start one.
    if (v->copy_mode && !v->copy_single) return false;
    // The start command doubles as the end command; false tells the caller to do nothing more.
    if (v->row_mode) {
        vector_row__end(s, f, w, v);
        return false;
    }
    return v->measuring != 0;
}

void show_text(frame_info* f, const char* text)
{
    bridge_status_text(vector__main_frame(f), 0, text);
}

} // namespace

void vector_row__start(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!may_start(s, f, w, v)) return;
    measure m{};
    int n = -1;
    geom_point a, b;
    bool ok = worked_copy(v, &m, &n);
    if (ok && v->tool == MEASURE_TOOL_COUNT) ok = count_pair(v, m, &a, &b);
    else if (ok) ok = v->copy_mode && copy_pair(v, &m, &a, &b);
    if (ok) {
        // Both base points are turned to the view first, because the preview measures from
        // row_start to a pointer position in that orientation.
        v->row_start = vector__view_point(w, a);
        v->row_spacing = geom_distance(v->row_start, vector__view_point(w, b));
        // Elements must lie at least 5 screen pixels apart: a spacing of 8 at zoom 0.5 is 4 and is
        // refused. take_pattern stands last in the condition, so a refused row leaves the
        // measurement untouched.
        ok = v->row_spacing * w->xform.zoom >= 5 && take_pattern(s, w, v, n, &m);
    }
    // The extent needs the symbol size from m and must be read before m is freed.
    if (ok && v->tool == MEASURE_TOOL_COUNT) count_extent(v, m);
    vector_saved__free_measure_copy(&m);
    if (!ok) return;
    if (v->tool != MEASURE_TOOL_COUNT) vector_row__copy_extent(w, v);
    v->row_mode = 1;
    v->row_fixed = 0;
    // A count of zero means step one, in which the spacing is fixed and the number of elements
    // follows the pointer.
    v->row_count = 0;
    v->row_rotation = w->xform.rotation;
    // Kept so that undoing step two can return to this spacing after the preview has stretched it.
    v->row_spacing_start = v->row_spacing;
    vector_row__follow_pointer(s, f, w, v);
}

void vector_row__start_fixed(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!may_start(s, f, w, v)) return;
    measure m{};
    int n = -1;
    geom_point base;
    const bool ok = worked_copy(v, &m, &n) && fixed_base(v, &m, &base);
    if (ok && v->tool == MEASURE_TOOL_COUNT) count_extent(v, m);
    vector_saved__free_measure_copy(&m);
    if (!ok) return;
    if (v->tool != MEASURE_TOOL_COUNT) vector_row__copy_extent(w, v);
    v->row_start = vector__view_point(w, base);
    v->row_spacing = 0;
    // A fixed-spacing row lifts nothing out of the measurement, so a pattern left from before must
    // not be replayed when it ends.
    free_pattern(v);
    m_run_fixed_spacing_dlg(s, f, w, v);
}

void vector_row__follow_pointer(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w) return;
    geom_point p;
    // Without a sheet position the last preview is kept as it is.
    if (!image_screen_to_sheet_clamped(w, v->pointer_raw, &p)) return;
    v->row_painted_end = k_none;
    vector_row__preview(s, f, w, v, p);
    vector__regen_all(s, f, w, false);
}

void vector_row__preview(session_info*, frame_info* f, view* w, vector* v, geom_point p)
{
    if (!v || !w) return;
    v->row_end = p;
    // Cleared before the early returns, so a preview that gives up leaves no positions and a click
    // then places nothing.
    v->row_position_count = 0;
    v->place_allowed = 1;
    v->warn_radius = 0;
    const double a = geom_distance(v->row_start, p);
    int n;
    // In step two the count is held and the spacing stretches to reach the pointer: 4 elements
    // over 300 pixels give 75.
    if (v->row_count > 0) {
        n = v->row_count;
        v->row_spacing = a / n;
    } else {
        if (v->row_spacing <= 0) return;
        // Whole spacings that fit, not counting the base element: 250 over 60 gives 4, and the
        // text shows 5 because it includes the base.
        n = (int)(a / v->row_spacing);
        if (n <= 0) return;
        char text[200];
        if (v->row_fixed) {
            const int sheet = vector__sheet_id(w);
            // Pixels divided by the phase's dpi factor and multiplied by its scale factor give the
            // spacing in drawing units.
            const double units = v->row_spacing /
                                 meas_modify__factor_dpi(v, v->current_phase, sheet) *
                                 meas_modify__scale_factor(v, v->current_phase, sheet);
            snprintf(text, sizeof text, "Draw Row, Fixed Spacing (%g): Click to finish (count %d)",
                     units, n + 1);
        } else {
            snprintf(text, sizeof text,
                     "Draw Row, Step #1: Click to Establish Row Count (%d), + and - to adjust "
                     "spacing",
                     n + 1);
        }
        show_text(f, text);
    }
    geom_point* positions = (geom_point*)realloc(v->row_positions, (size_t)n * sizeof(geom_point));
    // On failure the old block stays owned by the vector and the position count is still 0, so
    // nothing can be placed from it.
    if (!positions) return;
    v->row_positions = positions;
    // Fraction of the line covered by one element, 60 / 250 = 0.24 in the example above. A zero
    // length gives 0 and avoids the division.
    const double step = a > 0 ? v->row_spacing / a : 0;
    const bool counts = v->tool == MEASURE_TOOL_COUNT;
    geom_point last = v->row_start;
    for (int k = 1; k <= n; k++) {
        // Each position is computed from the start rather than from its neighbour, so the rounding
        // to whole pixels does not add up along the row.
        last = geom_point{(int)(v->row_start.x + (p.x - v->row_start.x) * step * k),
                          (int)(v->row_start.y + (p.y - v->row_start.y) * step * k)};
        // Counts keep view orientation because vector__add_point takes it; copies are turned to
        // stored orientation for vector_copy__place.
        positions[k - 1] = counts ? last : vector__stored_point(w, last);
    }
    v->row_position_count = n;
    // The last element must lie wholly on the sheet as the view shows it.
    const bool turned = w->xform.rotation == 1 || w->xform.rotation == 3;
    const int width = turned ? w->xform.image_h : w->xform.image_w;
    const int height = turned ? w->xform.image_w : w->xform.image_h;
    if (last.x + v->row_extent[2] >= width || last.y + v->row_extent[3] >= height ||
        last.x + v->row_extent[0] < 0 || last.y + v->row_extent[1] < 0)
        v->place_allowed = 0;
    // A row of copied deductions must fit position by position, as each
    // copy placed by hand must: inside the area, clear of its deductions.
    if (!counts && v->copy_entry_count > 0)
        for (int k = 0; k < n; k++)
            if (!vector_copy__deducts_fit(w, v, v->copy_entries[0],
                                          vector__view_point(w, positions[k]),
                                          vector__tolerance(w, v))) {
                // One position that does not fit refuses the whole row, so the rest need no test.
                v->place_allowed = 0;
                break;
            }
    if (!v->place_allowed) v->warn_radius = vector__warn_size(w);
}

void vector_row__adjust(session_info* s, frame_info* f, view* w, vector* v, bool more)
{
    // The spacing of a fixed row was set beforehand and is not adjusted.
    if (!v || !w || !v->row_mode || v->row_fixed) return;
    const double zoom = w->xform.zoom;
    if (v->row_count > 0) {
        // In step two plus and minus change the count. Adding stops once the elements are closer
        // than 5 screen pixels, removing stops at 2.
        if (more && v->row_spacing * zoom < 5) return;
        if (!more && v->row_count <= 2) return;
        v->row_count += more ? 1 : -1;
    } else {
        const int positions = v->row_position_count;
        // Widening needs two positions, since with one it could push the only element past the
        // pointer.
        if (positions < (more ? 2 : 1)) return;
        // The step is shared out over the row, so the far end shifts by about the same amount
        // however many elements there are. If geom_sheet_dpi gives 150 and there are 5 positions,
        // the step is 25 / 5 = 5.
        double step = (double)(geom_sheet_dpi(w->xform.dpi) / 6) / positions;
        const double cap = 0.025 * geom_distance(v->row_start, v->row_end);
        // The total shift is held to 2.5 percent of the row's length: over 600 pixels the cap is
        // 15, so the step of 5 becomes 3.
        if (positions * step > cap) step = cap / positions;
        if (more) {
            v->row_spacing += step;
        } else {
            // Tested with the new spacing, so narrowing cannot go below 5 screen pixels.
            if ((v->row_spacing - step) * zoom < 5) return;
            v->row_spacing -= step;
        }
    }
    vector_row__follow_pointer(s, f, w, v);
}

void vector_row__click(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w || !v->row_mode) return;
    // Second click of an ordinary row, or the single click of a fixed one. Otherwise the click
    // only settles the count, further down.
    if (v->row_count > 0 || v->row_fixed) {
        // A row that may not be placed places nothing: no partial rows.
        if (!v->place_allowed || v->row_position_count <= 0) return;
        const int n = v->row_position_count;
        // Works from a copy, so the loop does not depend on row_positions staying unchanged while
        // elements are being added.
        geom_point* positions = copy_out(v->row_positions, n);
        if (!positions) return;
        for (int k = 0; k < n; k++) {
            if (v->tool == MEASURE_TOOL_COUNT)
                vector__add_point(s, f, w, v, positions[k], nullptr);
            else
                vector_copy__place(s, f, w, v, positions[k], nullptr);
        }
        free(positions);
        // Must come before vector_row__end, which would otherwise put the lifted element back. The
        // first position of the row takes its place.
        free_pattern(v);
        vector_row__end(s, f, w, v);
        return;
    }
    // Step two needs at least two positions, the same lower bound that vector_row__adjust keeps.
    if (v->row_position_count < 2) return;
    v->row_count = v->row_position_count;
    const geom_point last_stored = v->row_positions[v->row_position_count - 1];
    // Copy positions are held in stored orientation and have to be turned back for the window and
    // the preview.
    const geom_point last =
        v->tool == MEASURE_TOOL_COUNT ? last_stored : vector__view_point(w, last_stored);
    const geom_point at = vector__to_window(w, last);
    // Puts the pointer on the last element, so that step two begins with the spacing already shown
    // instead of jumping to where the click fell.
    mouse_warp(w, vector__main_frame(f), at);
    vector_row__preview(s, f, w, v, last);
    show_text(f, "Draw Row, Step #2: Click to finish, + and - to adjust count");
    vector__regen_all(s, f, w, false);
}

void vector_row__undo(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->row_mode) return;
    // Step two falls back to step one with the original spacing. Undo in step one, or in a fixed
    // row, ends the row and restores the lifted element.
    if (v->row_count > 0 && !v->row_fixed) {
        v->row_count = 0;
        v->row_spacing = v->row_spacing_start;
        vector_row__follow_pointer(s, f, w, v);
        return;
    }
    vector_row__end(s, f, w, v);
}

void vector_row__end(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v) return;
    // The resume record is cleared even when no row is running, so a later start cannot take its
    // base from an outdated origin.
    v->resume_angle = 0;
    v->resume_size = 0;
    v->resume_flip_h = v->resume_flip_v = 0;
    v->copy_source_group_id = -1;
    v->copy_start_measure = -1;
    v->copy_origin = k_none;
    if (!v->row_mode) return;
    // Read before the replay, to tell below whether the restored points are all that the
    // measurement holds.
    const int before = meas_modify__current_point_count(v);
    for (int i = 0; i < v->row_pattern_point_count; i++) {
        const geom_point e = v->row_pattern_points[i];
        // Tested ahead of the markers, so that a separator between shapes is not read as a
        // rotation.
        if (geom_is_no_point(e)) {
            vector__new(s, f, w, v, true, false);
        } else if (e.x == -1) {
            // Markers are replayed through the symbol settings, in list order, so the symbols
            // after them get the right angle and flips.
            v->symbol_angle = e.y;
            meas_modify__apply_count_rotation(v);
        } else if (e.x == -2) {
            int h = 0, vert = 0;
            vector_saved__split_point_code(e.y, &h, &vert);
            v->symbol_flip_h = (unsigned char)h;
            v->symbol_flip_v = (unsigned char)vert;
            meas_modify__apply_count_flags(v);
        } else {
            // The pattern was cut from stored points, while vector__add_point expects view
            // orientation.
            vector__add_point(s, f, w, v, vector__view_point(w, e), nullptr);
        }
    }
    if (v->row_pattern_rect_count > 0 || v->row_pattern_poly_count > 0) {
        if (v->row_pattern_point_count > 0) {
            int n = meas_modify__current_measure_index(v);
            const int total = meas_modify__current_point_count(v);
            // A measurement that was empty and now holds exactly the restored points already
            // stands alone. Otherwise the restored part is split off: with 8 points before and 5
            // restored, the total is 13 and the split starts at index 8.
            if (n >= 0 && !(before == 0 && total == v->row_pattern_point_count)) {
                // The restored shape takes its deductions into a
                // measurement of its own.
                const int single = meas_modify__isolate_single(s ? s->log_path : nullptr, v, n,
                                                               total - v->row_pattern_point_count);
                // The index moves to the split-off measurement only when that one could also be
                // resumed.
                if (single >= 0 && meas_modify__resume_measure(v, single)) n = single;
            }
            const int iw = w ? w->xform.image_w : 0, ih = w ? w->xform.image_h : 0;
            // Rectangles are stored as pairs of corners; an odd corner at the end is ignored.
            for (int i = 0; n >= 0 && i + 1 < v->row_pattern_rect_count; i += 2)
                meas_modify__add_deduct_rect(v, n, v->row_pattern_rects[i],
                                             v->row_pattern_rects[i + 1], iw, ih);
            int start = 0;
            // Each polygon runs up to and including its separator. Separators at 4 and 8 give a
            // piece of 5 entries from 0 and one of 4 from 5; entries after the last separator are
            // not added.
            for (int i = 0; n >= 0 && i < v->row_pattern_poly_count; i++) {
                if (!geom_is_no_point(v->row_pattern_polys[i])) continue;
                meas_modify__add_deduct_polygon(v, n, v->row_pattern_polys + start, i - start + 1,
                                                iw, ih);
                start = i + 1;
            }
        } else if (v->deduct_mode) {
            vector_row__restore_deducts(w, v);
        }
    }
    free_pattern(v);
    // Runs after the replay, so the group's totals include the restored element.
    group__recalc_items(vector__sheet_id(w), v, row_group(v));
    v->row_count = 0;
    v->row_mode = v->row_fixed = 0;
    free(v->row_positions);
    v->row_positions = nullptr;
    v->row_position_count = 0;
    // Gives the count tool the current pointer position to go on from once the row has gone.
    if (v->tool == MEASURE_TOOL_COUNT && w) {
        geom_point p;
        if (image_screen_to_sheet_clamped(w, v->pointer_raw, &p)) v->count_pointer = p;
    }
    vector__regen_all(s, f, w, false);
    vector__show_status(f, w, v);
}

void vector_row__end_if_loaded(session_info* s, frame_info* f, view* w, vector* v)
{
    // Without a store the call does nothing at all, so the resume record is kept too.
    if (v && meas_modify__current_store(v)) vector_row__end(s, f, w, v);
}

void vector_row__copy_extent(view* w, vector* v)
{
    if (!v) return;
    // The box starts at zero because the entries are offsets from the base point, which therefore
    // always lies inside it.
    int box[4] = {0, 0, 0, 0};
    auto grow = [&box](geom_point p) {
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
    };
    if (v->copy_entry_count > 0) {
        const copy_entry& e = v->copy_entries[0];
        for (int i = 0; e.points && i < e.point_count; i++)
            if (!is_buffer_marker(e.points[i])) grow(e.points[i]);
        // Just the first corner pair is measured, and the polygon loop below stops at the first
        // marker, which leaves out the closing entries of the buffer.
        for (int i = 0; e.deduct_rects && i < e.deduct_rect_count && i < 2; i++)
            if (!is_buffer_marker(e.deduct_rects[i])) grow(e.deduct_rects[i]);
        for (int i = 0; e.deduct_polys && i < e.deduct_poly_count; i++) {
            if (is_buffer_marker(e.deduct_polys[i])) break;
            grow(e.deduct_polys[i]);
        }
    }
    geom_point lo{box[0], box[1]}, hi{box[2], box[3]};
    // The offsets are in stored orientation, while the preview checks the sheet as the view shows
    // it.
    if (w && w->xform.rotation != 0) {
        geom_rotate_delta(&w->xform, lo, &lo);
        geom_rotate_delta(&w->xform, hi, &hi);
    }
    // A turn can swap which corner is the smaller. If (x,y) becomes (-y,x), the box from (0,0) to
    // (40,10) gets corners (0,0) and (-10,40), and sorting gives -10, 0, 0, 40.
    v->row_extent[0] = std::min(lo.x, hi.x);
    v->row_extent[1] = std::min(lo.y, hi.y);
    v->row_extent[2] = std::max(lo.x, hi.x);
    v->row_extent[3] = std::max(lo.y, hi.y);
}

void vector_row__restore_deducts(view* w, vector* v)
{
    if (!v) return;
    const int n = v->deduct_measure_index;
    const int iw = w ? w->xform.image_w : 0, ih = w ? w->xform.image_h : 0;
    // In deduct mode a row lifts a single deduction, so one corner pair is enough.
    if (v->row_pattern_rect_count >= 2)
        meas_modify__add_deduct_rect(v, n, v->row_pattern_rects[0], v->row_pattern_rects[1], iw,
                                     ih);
    for (int i = 0; i < v->row_pattern_poly_count; i++) {
        if (!geom_is_no_point(v->row_pattern_polys[i])) continue;
        // Passes the polygon with its separator, hence i + 1 entries, and stops after the first
        // one.
        meas_modify__add_deduct_polygon(v, n, v->row_pattern_polys, i + 1, iw, ih);
        break;
    }
}

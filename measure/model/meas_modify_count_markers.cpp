// The rotation and flag markers of the count in progress. Each new count
// point is appended first; its markers are then put in front of it, and a
// marker describes the points after it until the next marker of its kind.
#include "measure/model/meas_modify_progress.h"

#include "core/util_array.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "measure/model/meas_hit.h"

// The count in progress when the state's tool is Count; null otherwise.
static saved_measure* count_record(const vector* v, vector_saved** store = nullptr)
{
    if (!v || v->tool != MEASURE_TOOL_COUNT) return nullptr;
    saved_measure* r = meas_modify__progress_record(v, store);
    if (!r || r->tool != MEASURE_TOOL_COUNT) return nullptr;
    return r;
}

// Scans the markers of kind `marker_x` (-1 rotation, -2 flags): their
// number and the value of the last one (`none` when there is none).
static int last_marker(const saved_measure* r, int marker_x, int none, int* count)
{
    int value = none;
    *count = 0;
    for (int i = 0; i < r->point_count; i++) {
        if (r->points[i].x != marker_x) continue;
        (*count)++;
        value = r->points[i].y;
    }
    return value;
}

int meas_modify__current_count_rotation(const vector* v, int* marker_count)
{
    int ignored = 0;
    int* count = marker_count ? marker_count : &ignored;
    *count = 0;
    const saved_measure* r = count_record(v);
    if (!r || r->point_count < 1 || !r->points) return 0;
    return last_marker(r, -1, 0, count);
}

int meas_modify__make_point_code(bool first, bool second)
{
    if (first && second) return 3;
    if (first) return 1;
    if (second) return 2;
    return 0;
}

int meas_modify__current_count_flags(const vector* v, int* marker_count, bool* first,
                                     bool* second)
{
    int ignored = 0;
    bool first_ignored = false, second_ignored = false;
    int* count = marker_count ? marker_count : &ignored;
    bool* f1 = first ? first : &first_ignored;
    bool* f2 = second ? second : &second_ignored;
    *count = 0;
    *f1 = *f2 = true;
    const saved_measure* r = count_record(v);
    if (!r) return 0;
    *f1 = *f2 = false;
    if (!r->points) return 1;
    const int code = last_marker(r, -2, 0, count);
    int a = 0, b = 0;
    vector_saved__split_point_code(code, &a, &b);
    *f1 = a != 0;
    *f2 = b != 0;
    return 1;
}

// Puts the marker (marker_x, wanted) in front of the last point: the
// marker already there changes its value, or goes when `remove_when` says
// so (the wanted value is the "none" value and it is the only marker of its
// kind); otherwise a marker is inserted. `current` is the value in force
// now and `markers` the number of markers of that kind.
static int place_marker(vector_saved* store, saved_measure* r, int marker_x, int wanted,
                        int current, int markers, int none)
{
    if (current == wanted) return 1;
    const int last = r->point_count - 1;
    if (r->point_count > 1 && r->points[last - 1].x == marker_x) {
        if (wanted == none && markers == 1) {
            r->points[last - 1] = r->points[last];
            r->points[last] = geom_point{0, 0};
            r->point_count--;
            if (r->points_saved > 0) r->points_saved--;
        } else {
            r->points[last - 1].y = wanted;
        }
    } else {
        if (!util_array_insert(last, &r->points, &r->point_capacity, r->point_count)) return 0;
        r->points[last] = geom_point{marker_x, wanted};
        r->point_count++;
        r->points_saved++;
    }
    meas_hit__measure_box_update(r);
    store->modified = 1;
    return 1;
}

int meas_modify__apply_count_rotation(vector* v)
{
    vector_saved* store = nullptr;
    saved_measure* r = count_record(v, &store);
    if (!r || v->basic_mode) return 0;
    if (r->point_count < 1 || !r->points) return 1;
    int markers = 0;
    const int current = meas_modify__current_count_rotation(v, &markers);
    return place_marker(store, r, -1, v->symbol_angle, current, markers, 0);
}

int meas_modify__apply_count_flags(vector* v)
{
    vector_saved* store = nullptr;
    saved_measure* r = count_record(v, &store);
    if (!r || v->basic_mode) return 0;
    if (r->point_count < 1 || !r->points) return 1;
    int markers = 0;
    bool first = false, second = false;
    meas_modify__current_count_flags(v, &markers, &first, &second);
    const int current = meas_modify__make_point_code(first, second);
    const int wanted = meas_modify__make_point_code(v->symbol_flip_h, v->symbol_flip_v);
    return place_marker(store, r, -2, wanted, current, markers, 0);
}

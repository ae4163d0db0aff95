// Temporary measurements and reference shapes.
#include "measure/engine/vector_temporary.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_items.h"

#include <cstdlib>
#include <cstring>

// Manages two sets of shapes held by the vector: the temporary measurements being drawn and the
// reference shapes they can turn into. Each set has a second array with the point capacity of each
// shape, matched by index, so the two must grow, move and be freed together. New points go to the
// last temporary shape; keeping the shapes hands their point buffers to the reference set, while
// clearing frees both sets. A pointer to the last shape must not be held across an append, which
// may move the array.
measure* vector_tmp__last(vector* v)
{
    return v && v->tmp_count > 0 && v->tmp_measures ? &v->tmp_measures[v->tmp_count - 1] : nullptr;
}

// Gives the new shape's index, or -1. The count rises only after both arrays have grown, so a
// failure leaves the earlier shapes valid.
int vector_tmp__append(vector* v, double scale, int tool)
{
    if (!v) return -1;
    const int n = v->tmp_count + 1;
    measure* grown = (measure*)realloc(v->tmp_measures, n * sizeof(measure));
    if (!grown) return -1;
    // Stored at once, because the old block may be gone even if the second growth fails.
    v->tmp_measures = grown;
    int* caps = (int*)realloc(v->tmp_point_capacity, n * sizeof(int));
    if (!caps) return -1;
    v->tmp_point_capacity = caps;
    measure& m = v->tmp_measures[n - 1];
    // Memory added by realloc is not cleared. The null points set here let the first
    // vector_tmp__add_point allocate through realloc.
    memset(&m, 0, sizeof m);
    m.scale = scale;
    m.tool = tool;
    m.color = v->tmp_color;
    caps[n - 1] = 0;
    v->tmp_capacity = n;
    v->tmp_count = n;
    return n - 1;
}

bool vector_tmp__add_point(vector* v, geom_point q)
{
    measure* m = vector_tmp__last(v);
    if (!m) return false;
    int& cap = v->tmp_point_capacity[v->tmp_count - 1];
    if (m->point_count + 1 > cap) {
        // Capacity runs 0, 16, 32, 64, so 20 points take two allocations.
        const int grown = cap < 16 ? 16 : cap * 2;
        geom_point* points = (geom_point*)realloc(m->points, grown * sizeof(geom_point));
        if (!points) return false;
        m->points = points;
        cap = grown;
    }
    m->points[m->point_count++] = q;
    return true;
}

void vector__free_temporary(vector* v)
{
    if (!v) return;
    for (int i = 0; i < v->tmp_count; i++) free(v->tmp_measures[i].points);
    free(v->tmp_measures);
    free(v->tmp_point_capacity);
    v->tmp_measures = nullptr;
    v->tmp_point_capacity = nullptr;
    v->tmp_count = v->tmp_capacity = 0;
}

// Frees every reference shape.
static void free_references(vector* v)
{
    for (int i = 0; i < v->ref_count; i++) free(v->ref_shapes[i].points);
    free(v->ref_shapes);
    free(v->ref_point_capacity);
    v->ref_shapes = nullptr;
    v->ref_point_capacity = nullptr;
    v->ref_count = v->ref_capacity = 0;
}

void vector__keep_temporary_shapes(session_info* s, frame_info* f, view* w, vector* v)
{
    // A lone shape without points is a drawing not yet begun, with nothing to keep.
    if (!v || v->tmp_count == 0 || (v->tmp_count == 1 && v->tmp_measures[0].point_count == 0))
        return;
    // Room for every temporary shape, the empty ones included: 2 references and 3 shapes, one of
    // them empty, give capacity 5 and count 4.
    const int n = v->ref_count + v->tmp_count;
    measure* shapes = (measure*)realloc(v->ref_shapes, n * sizeof(measure));
    if (!shapes) return;
    v->ref_shapes = shapes;
    int* caps = (int*)realloc(v->ref_point_capacity, n * sizeof(int));
    if (!caps) return;
    v->ref_point_capacity = caps;
    v->ref_capacity = n;
    for (int i = 0; i < v->tmp_count; i++) {
        measure& t = v->tmp_measures[i];
        if (t.point_count == 0) continue;
        v->ref_shapes[v->ref_count] = t;
        v->ref_shapes[v->ref_count].color = rgb_color{180, 180, 255};
        // The capacity goes along with the buffer it describes.
        v->ref_point_capacity[v->ref_count] = v->tmp_point_capacity[i];
        v->ref_count++;
        t.points = nullptr; // now the reference shape's
    }
    // Must follow the loop: moved shapes now have null points, so only the arrays and unmoved
    // buffers are freed.
    vector__free_temporary(v);
    group__commit_temp_items(v);
    vector__regen_all(s, f, w, false);
}

void vector__clear_temporary(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v) return;
    v->tmp_cleared = 1;
    group__commit_temp_items(v);
    if (v->tmp_measure_mode) {
        report__log(s ? s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE,
                    "calling vector__measure_off", nullptr);
        // Measuring stops before the shapes it works on are freed.
        vector__measure_off(s, f, w, v, false, false);
        vector__free_temporary(v);
    }
    // Reference shapes go even when temporary mode is off.
    free_references(v);
    vector__regen_all(s, f, w, false);
    m_setup_tool_state(vector__main_frame(f));
}

void vector__end_temporary(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->tmp_measure_mode) return;
    vector__clear_temporary(s, f, w, v);
    group__free_temp_items(v);
    // Reset last, because vector__clear_temporary tests this flag to decide whether to stop
    // measuring and free the shapes.
    v->tmp_measure_mode = 0;
}

// Unlike ending, this leaves temporary mode on, ready for new shapes.
void vector__reset_temporary(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->tmp_measure_mode) return;
    vector__clear_temporary(s, f, w, v);
}

// Drops just the temporary shapes: the reference shapes stay, and the group items are not
// committed here.
void vector__discard_temporary(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->tmp_measure_mode) return;
    report__log(s ? s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE,
                "calling vector__measure_off", nullptr);
    vector__measure_off(s, f, w, v, false, false);
    vector__free_temporary(v);
}

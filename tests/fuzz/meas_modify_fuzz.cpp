// Runs sequences of store modifications (deleting and isolating shapes,
// deleting deductions, setting shares, moving to the back) on measurements
// whose point lists are arbitrary, and checks after each step that every
// list stays inside its array and that a measurement with shares keeps one
// share entry per shape.
#include "core/bridge_yield_check_cancel.h"
#include "core/util_array.h"
#include "core/records/vector.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_share.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    int byte() { return size ? (size--, *data++) : 0; }
};

// One entry of a point list: mostly points, with run ends and markers.
geom_point entry(Reader& in)
{
    const int kind = in.byte();
    const int value = in.byte();
    switch (kind % 8) {
    case 0: return geom_point{-1, -1};
    case 1: return geom_point{-1, value};
    case 2: return geom_point{-2, value % 5};
    default: return geom_point{value, in.byte()};
    }
}

geom_point* entries(Reader& in, int count)
{
    if (count <= 0) return nullptr;
    geom_point* list = static_cast<geom_point*>(malloc(sizeof(geom_point) * (size_t)count));
    for (int i = 0; i < count; i++) list[i] = entry(in);
    return list;
}

void check(const vector_saved* store)
{
    for (int n = 0; n < store->measure_count; n++) {
        const saved_measure& m = store->measurements[n];
        if (m.point_count < 0 || m.point_count > m.point_capacity) abort();
        if (m.point_count > 0 && !m.points) abort();
        if (m.points_saved > m.point_count) abort();
        if (m.deduct_rect_count < 0 || (m.deduct_rect_count > 0 && !m.deduct_rects)) abort();
        if (m.deduct_poly_count < 0 || (m.deduct_poly_count > 0 && !m.deduct_polys)) abort();
        if (m.shape_shares && m.shape_count != mea_read__shape_count(store, n)) abort();
        if (!std::isfinite(m.area) || !std::isfinite(m.perimeter) || !std::isfinite(m.length))
            abort();
    }
}

} // namespace

// The problem report that a Line without its end may send reaches the HTTP
// client, whose cancel check the toolkit side provides; nothing is sent
// here (no server address), so the check never runs.
int yield_check_cancel()
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    vector_saved* store = vector_saved__new(1);
    vector* v = static_cast<vector*>(calloc(1, sizeof(vector)));
    if (!store || !v) abort();
    vector_saved* stores[1] = {store};
    v->phase_stores = stores;
    v->current_group_index = 0;

    util_array_reserve(1, &store->groups, &store->group_capacity);
    store->groups[0].group_id = 1;
    store->groups[0].sheet_id = 1;
    store->group_count = store->last_group_id = 1;
    util_array_reserve(2, &store->items, &store->item_capacity);
    for (int i = 0; i < 2; i++) {
        store->items[i].item_id = i + 1;
        store->items[i].group_id = 1;
        store->items[i].raw_kind = 3;
        store->items[i].item_num[0] = 'A';
    }
    store->item_count = 2;
    store->next_item_id = 3;

    const int measures = 1 + in.byte() % 3;
    util_array_reserve(measures, &store->measurements, &store->measure_capacity);
    for (int n = 0; n < measures; n++) {
        saved_measure& m = store->measurements[n];
        m.sheet_id = 1;
        m.group_id = 1;
        m.tool = 1 + in.byte() % 6;
        m.scale = 4;
        m.point_count = m.point_capacity = m.points_saved = in.byte() % 24;
        m.points = entries(in, m.point_count);
        m.deduct_rect_count = in.byte() % 6;
        m.deduct_rects = entries(in, m.deduct_rect_count);
        m.deduct_poly_count = in.byte() % 10;
        m.deduct_polys = entries(in, m.deduct_poly_count);
        store->measure_count++;
        mea_read__calculate_measure(&m);
        const int shapes = mea_read__shape_count(store, n);
        if (shapes > 0 && in.byte() % 2) {
            m.shape_shares = static_cast<shape_shares*>(calloc((size_t)shapes, sizeof(shape_shares)));
            m.shape_count = shapes;
        }
    }
    check(store);

    for (int step = 0; step < 12 && in.size > 0; step++) {
        const int op = in.byte() % 5;
        const int n = in.byte() % (store->measure_count + 1);
        const int p = in.byte() % 30;
        int g = 0;
        switch (op) {
        case 0: meas_modify__delete_single(nullptr, v, &g, n, p); break;
        case 1: meas_modify__isolate_single(nullptr, v, n, p); break;
        case 2: meas_modify__delete_deduct(nullptr, v, n, p % 2, p / 2); break;
        case 3: meas_modify__set_shape_share(v, 1 + p % 3, in.byte() % 101, n, p / 2); break;
        default: meas_modify__move_to_back(nullptr, v, 1 + p % 2); break;
        }
        check(store);
        if (store->group_count == 0) break;
    }
    vector_undo__clear(v);
    free(v);
    vector_saved__free(store);
    return 0;
}

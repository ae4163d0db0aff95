// Feeds arbitrary point lists (as a measurement file may hold them) to the
// measurement geometry, the shape numbering and the per-item quantities.
#include "core/geom_measure.h"
#include "core/util_array.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Takes three leading bytes as settings and the rest as raw points, which serve at once as points,
// polygon deductions and rectangle deductions of a single measurement. That measurement is
// calculated first, and its shape count then sizes the share array. The per-item calls come last,
// so that they meet a store with shares in place.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const int tool = data[0] % 8;
    // The same byte picks tool and kind: 13 gives tool 5 and kind 4. All 40 pairs can occur, as 8
    // and 5 share no factor.
    const int kind = 1 + data[0] % 5;
    const int share = data[1] % 120;
    const int deduct_split = data[2];
    data += 3;
    size -= 3;
    const int count = (int)(size / sizeof(geom_point));
    const int deducts = count < deduct_split ? count : deduct_split;

    vector_saved* store = vector_saved__new(1);
    if (!store) return 0;
    if (util_array_reserve(1, &store->measurements, &store->measure_capacity)) {
        saved_measure& m = store->measurements[0];
        store->measure_count = 1;
        m.tool = tool;
        m.scale = 8;
        if (count > 0) {
            m.points = static_cast<geom_point*>(malloc(sizeof(geom_point) * count));
            // data now starts three bytes into the input and may be unaligned for geom_point,
            // hence the byte copy.
            memcpy(m.points, data, sizeof(geom_point) * count);
            m.point_count = count;
            m.deduct_polys = static_cast<geom_point*>(malloc(sizeof(geom_point) * count));
            memcpy(m.deduct_polys, data, sizeof(geom_point) * count);
            m.deduct_poly_count = count;
            m.deduct_rects = static_cast<geom_point*>(malloc(sizeof(geom_point) * count));
            memcpy(m.deduct_rects, data, sizeof(geom_point) * count);
            m.deduct_rect_count = deducts;
        }
        mea_read__calculate_measure(&m);
        const int shapes = mea_read__shape_count(store, 0);
        if (shapes > 0) {
            m.shape_shares = static_cast<shape_shares*>(calloc(shapes, sizeof(shape_shares)));
            m.shape_count = shapes;
            // Every second shape gets one entry: of 3 shapes, 0 and 2 do, while shape 1 keeps the
            // null list and zero count from calloc.
            for (int s = 0; s < shapes; s += 2) {
                m.shape_shares[s].shares = static_cast<item_share*>(malloc(sizeof(item_share)));
                m.shape_shares[s].shares[0] = item_share{1, share};
                m.shape_shares[s].share_count = 1;
            }
        }
        measure work;
        if (vector_saved__get_measure_copy(store, 0, &work))
            vector_saved__measure_quantity_for_item(store, 1, 0, &work);
        measure_item item = {};
        item.item_id = 1;
        item.raw_kind = kind;
        for (int p = 0; p < count; p++) vector_saved__point_item_share(store, 1, 0, p);
        if (count >= 2)
            vector_saved__add_shape_to_items(store, &item, 1, 0, 0, &work, work.points, 0,
                                             count, false);
        vector_saved__free_measure_copy(&work);
    }
    vector_saved__free(store);
    return 0;
}

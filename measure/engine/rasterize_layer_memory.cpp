// The measurement layer's memory of its last canvas painting: the kept
// paint plan of the measurements before the split, the sheet pixels under
// the layer and the result, and the copies that tell whether they still
// serve. Painting from a plan gives the pixels the row painter gives: the
// plan word of a pixel is what its span would have been.
#include "measure/engine/rasterize_layer_memory.h"

#include "measure/engine/rasterize_plan_paint.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

size_t raster_bytes(const layer_memory_key& key)
{
    return (size_t)key.w * key.h * 3;
}

int unit(const layer_memory_key& key)
{
    return key.super ? 2 : 1;
}

bool same_key(const layer_memory_key& a, const layer_memory_key& b)
{
    return a.sheet_id == b.sheet_id && a.offset.x == b.offset.x && a.offset.y == b.offset.y &&
           a.w == b.w && a.h == b.h && a.super == b.super && a.store == b.store &&
           a.xform.image_w == b.xform.image_w && a.xform.image_h == b.xform.image_h &&
           a.xform.dpi == b.xform.dpi && a.xform.rotation == b.xform.rotation &&
           a.xform.zoom == b.xform.zoom && a.xform.wide_lines == b.xform.wide_lines;
}

// Appends the n points at `p` to `out`.
void append_points(std::vector<geom_point>* out, const geom_point* p, int n)
{
    if (p && n > 0)
        out->insert(out->end(), p, p + n);
}

// Keeps copies of measurements [m->split, split) after those kept, and of
// the store's symbols.
void keep_store(layer_memory* m, const vector_saved* store, int split)
{
    const int from = m->split;
    // Byte copies: the check compares bytes, padding included.
    m->records.resize((size_t)split);
    if (split > from)
        memcpy(m->records.data() + from, store->measurements + from,
               (size_t)(split - from) * sizeof(saved_measure));
    for (int i = from; i < split; i++) {
        const saved_measure& r = store->measurements[i];
        append_points(&m->points, r.points, r.point_count);
        append_points(&m->points, r.deduct_rects, r.deduct_rect_count);
        append_points(&m->points, r.deduct_polys, r.deduct_poly_count);
    }
    m->split = split;
    m->symbols.resize((size_t)store->symbol_count);
    if (store->symbol_count > 0)
        memcpy(m->symbols.data(), store->symbols, (size_t)store->symbol_count * sizeof(symbol_def));
}

// Whether the n points at `p` equal the kept ones at *at, moving *at on.
bool same_points(const layer_memory* m, size_t* at, const geom_point* p, int n)
{
    if (!p || n <= 0)
        return true;
    if (*at + (size_t)n > m->points.size() ||
        memcmp(m->points.data() + *at, p, (size_t)n * sizeof(geom_point)) != 0)
        return false;
    *at += (size_t)n;
    return true;
}

bool same_store(const layer_memory* m, const vector_saved* store)
{
    if (store->measure_count < m->split || store->symbol_count != (int)m->symbols.size())
        return false;
    if (store->symbol_count > 0 &&
        memcmp(store->symbols, m->symbols.data(), m->symbols.size() * sizeof(symbol_def)) != 0)
        return false;
    if (m->split > 0 &&
        memcmp(store->measurements, m->records.data(), (size_t)m->split * sizeof(saved_measure)) != 0)
        return false;
    size_t at = 0;
    for (int i = 0; i < m->split; i++) {
        const saved_measure& r = store->measurements[i];
        if (!same_points(m, &at, r.points, r.point_count) ||
            !same_points(m, &at, r.deduct_rects, r.deduct_rect_count) ||
            !same_points(m, &at, r.deduct_polys, r.deduct_poly_count))
            return false;
    }
    return at == m->points.size();
}

// The drawing pixels that polygons [first, count) of `set` reach, as
// *left..*right, *top..*bottom; right < left when none.
void polygon_bounds(const fill_set* set, int first, int* left, int* top, int* right, int* bottom)
{
    *left = *top = INT_MAX;
    *right = *bottom = INT_MIN;
    for (int k = first; k < set->polygon_count; k++) {
        const fill_polygon& p = set->polygons[k];
        if (p.vertex_count <= 0)
            continue;
        *left = std::min(*left, p.min_x), *right = std::max(*right, p.max_x);
        *top = std::min(*top, p.min_y), *bottom = std::max(*bottom, p.max_y);
    }
    if (*right < *left)
        *left = 0, *right = -1, *top = 0, *bottom = -1;
}

// The row working room, `width` wide; false when memory ran out.
bool ensure_row(layer_memory* m, int width)
{
    if (m->row && m->row->width == width)
        return true;
    geom_fill_row_destroy(m->row);
    m->row = geom_fill_row_create(width);
    return m->row != nullptr;
}

} // namespace

layer_memory::~layer_memory()
{
    geom_fill_row_destroy(row);
}

layer_memory* layer_memory__get()
{
    static thread_local layer_memory memory;
    return &memory;
}

void layer_memory__forget(layer_memory* m)
{
    m->valid = false;
    m->split = 0;
    m->records.clear();
    m->points.clear();
}

bool layer_memory__serves(const layer_memory* m, const layer_memory_key& key,
                          const unsigned char* rgb)
{
    return m->valid && same_key(m->key, key) && same_store(m, key.store) &&
           memcmp(m->base.data(), rgb, raster_bytes(key)) == 0;
}

bool layer_memory__paint_all(layer_memory* m, const layer_memory_key& key, int split,
                             const fill_set* set, int split_polygon, unsigned char* rgb)
{
    layer_memory__forget(m);
    const int u = unit(key), rw = u * key.w, rh = u * key.h;
    if (!ensure_row(m, rw))
        return false;
    // The plan of a large raster is tens of megabytes: without the room,
    // the layer is painted the plain way.
    try {
        m->plan.resize((size_t)rw * rh);
        m->work.resize((size_t)rw * u);
        m->base.assign(rgb, rgb + raster_bytes(key));
        m->result.resize(raster_bytes(key));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const uint32_t* rows[2] = {nullptr, nullptr};
    for (int y = 0; y < key.h; y++) {
        for (int k = 0; k < u; k++) {
            const int dy = y * u + k;
            uint32_t* kept = m->plan.data() + (size_t)dy * rw;
            memset(kept, 0, (size_t)rw * sizeof(uint32_t));
            geom_fill_plan_apply(set, 0, split_polygon, dy, m->row, kept);
            uint32_t* work = m->work.data() + (size_t)k * rw;
            rows[k] = kept;
            if (split_polygon < set->polygon_count) {
                memcpy(work, kept, (size_t)rw * sizeof(uint32_t));
                geom_fill_plan_apply(set, split_polygon, set->polygon_count, dy, m->row, work);
                rows[k] = work;
            }
        }
        rasterize__compose_plan_row(rows, u, rgb + (size_t)y * key.w * 3, 0, key.w);
    }
    memcpy(m->result.data(), rgb, raster_bytes(key));
    polygon_bounds(set, split_polygon, &m->tail_left, &m->tail_top, &m->tail_right,
                   &m->tail_bottom);
    keep_store(m, key.store, split);
    m->key = key;
    m->valid = true;
    return true;
}

void layer_memory__paint_tail(layer_memory* m, const fill_set* set, int split, int split_polygon,
                              unsigned char* rgb)
{
    const layer_memory_key& key = m->key;
    const int u = unit(key), rw = u * key.w, rh = u * key.h;
    int left, top, right, bottom;
    polygon_bounds(set, 0, &left, &top, &right, &bottom);
    // Where the tail paints now or painted last time, a pixel more each way.
    int x0 = std::min(left, m->tail_left), x1 = std::max(right, m->tail_right);
    int y0 = std::min(top, m->tail_top), y1 = std::max(bottom, m->tail_bottom);
    if (right < left)
        x0 = m->tail_left, x1 = m->tail_right, y0 = m->tail_top, y1 = m->tail_bottom;
    else if (m->tail_right < m->tail_left)
        x0 = left, x1 = right, y0 = top, y1 = bottom;
    polygon_bounds(set, split_polygon, &m->tail_left, &m->tail_top, &m->tail_right,
                   &m->tail_bottom);
    // The output rectangle [ox0, ox1) x [oy0, oy1) holding those pixels.
    x0 = std::max(x0 - 1, 0), x1 = std::min(x1 + 1, rw - 1);
    y0 = std::max(y0 - 1, 0), y1 = std::min(y1 + 1, rh - 1);
    int ox0 = 0, ox1 = 0, oy0 = 0, oy1 = 0;
    if (x0 <= x1 && y0 <= y1)
        ox0 = x0 / u, ox1 = x1 / u + 1, oy0 = y0 / u, oy1 = y1 / u + 1;
    const size_t stride = (size_t)key.w * 3;
    const uint32_t* rows[2] = {m->work.data(), m->work.data() + rw};
    for (int y = 0; y < key.h; y++) {
        unsigned char* out = rgb + (size_t)y * stride;
        const unsigned char* kept = m->result.data() + (size_t)y * stride;
        if (y < oy0 || y >= oy1 || ox1 <= ox0) {
            memcpy(out, kept, stride);
            continue;
        }
        for (int k = 0; k < u; k++) {
            const int dy = y * u + k;
            uint32_t* kept_plan = m->plan.data() + (size_t)dy * rw;
            if (split_polygon > 0)
                geom_fill_plan_apply(set, 0, split_polygon, dy, m->row, kept_plan);
            uint32_t* work = m->work.data() + (size_t)k * rw;
            memcpy(work + u * ox0, kept_plan + u * ox0, (size_t)(ox1 - ox0) * u * sizeof(uint32_t));
            geom_fill_plan_apply(set, split_polygon, set->polygon_count, dy, m->row, work);
        }
        rasterize__compose_plan_row(rows, u, out, ox0, ox1);
        memcpy(out, kept, (size_t)ox0 * 3);
        memcpy(out + (size_t)ox1 * 3, kept + (size_t)ox1 * 3, stride - (size_t)ox1 * 3);
        memcpy(m->result.data() + (size_t)y * stride + (size_t)ox0 * 3, out + (size_t)ox0 * 3,
               (size_t)(ox1 - ox0) * 3);
    }
    if (split > m->split)
        keep_store(m, key.store, split);
}

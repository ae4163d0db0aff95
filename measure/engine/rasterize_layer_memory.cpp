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

// The drawing pixels that polygons [first, last) of `set` reach, as
// *left..*right, *top..*bottom; right < left when none.
void polygon_bounds(const fill_set* set, int first, int last, int* left, int* top, int* right,
                    int* bottom)
{
    *left = *top = INT_MAX;
    *right = *bottom = INT_MIN;
    for (int k = first; k < last; k++) {
        const fill_polygon& p = set->polygons[k];
        if (p.vertex_count <= 0)
            continue;
        *left = std::min(*left, p.min_x), *right = std::max(*right, p.max_x);
        *top = std::min(*top, p.min_y), *bottom = std::max(*bottom, p.max_y);
    }
    if (*right < *left)
        *left = 0, *right = -1, *top = 0, *bottom = -1;
}

// Empties the rows of `more` (they keep their room): the plan alone holds
// the measurements before the tail again.
void drop_more(layer_memory* m)
{
    for (std::vector<uint32_t>& held : m->more)
        held.clear();
    m->more_count = 0;
}

// Whether tail polygon k of `set` paints as the last painting's polygon k.
bool same_as_seen(const layer_memory* m, const fill_set* set, int k)
{
    const fill_polygon& a = set->polygons[k];
    const fill_polygon& b = m->seen[(size_t)k];
    if (a.vertex_count != b.vertex_count || a.color.r != b.color.r || a.color.g != b.color.g ||
        a.color.b != b.color.b || a.alpha != b.alpha || a.mode != b.mode || a.flush != b.flush)
        return false;
    for (int i = 0; i < a.vertex_count; i++) {
        const fill_vertex& v = set->vertices[a.first_vertex + i];
        const geom_point& p = m->seen_points[(size_t)b.first_vertex + i];
        if (v.x != p.x || v.y != p.y)
            return false;
    }
    return true;
}

// The number of polygons at the start of `set` that the last painting's
// tail began with alike.
int seen_prefix(const layer_memory* m, const fill_set* set)
{
    const int n = std::min(set->polygon_count, (int)m->seen.size());
    int k = 0;
    while (k < n && same_as_seen(m, set, k))
        k++;
    return k;
}

// Keeps polygons [first, count) of `set` as the seen tail, numbered from 0.
void keep_seen(layer_memory* m, const fill_set* set, int first)
{
    m->seen.clear();
    m->seen_points.clear();
    for (int k = first; k < set->polygon_count; k++) {
        fill_polygon p = set->polygons[k];
        const fill_vertex* v = set->vertices + p.first_vertex;
        p.first_vertex = (int)m->seen_points.size();
        for (int i = 0; i < p.vertex_count; i++)
            m->seen_points.push_back(geom_point{v[i].x, v[i].y});
        m->seen.push_back(p);
    }
}

// How many tail polygons `more` is to hold after this painting: those
// before `standing` (ones that no longer change) up to the end of a group,
// and never fewer than the `used` it holds. Gives the rows the new ones
// reach their room, as copies of the plan's (no polygon in `more` reaches
// a row still empty); fewer when memory ran out.
int grow_more(layer_memory* m, const fill_set* set, int used, int standing)
{
    int keep = standing;
    while (keep > used && !set->polygons[keep - 1].flush)
        keep--;
    if (keep <= used)
        return used;
    int left, top, right, bottom;
    polygon_bounds(set, used, keep, &left, &top, &right, &bottom);
    const int rw = unit(m->key) * m->key.w, rh = (int)m->more.size();
    for (int dy = std::max(top, 0); dy <= std::min(bottom, rh - 1); dy++) {
        std::vector<uint32_t>& held = m->more[(size_t)dy];
        if (!held.empty())
            continue;
        const uint32_t* plan_row = m->plan.data() + (size_t)dy * rw;
        try {
            held.assign(plan_row, plan_row + rw);
        } catch (const std::bad_alloc&) {
            return used;
        }
    }
    return keep;
}

// The row working room and that of a band of rows, `width` wide; false
// when memory ran out.
bool ensure_rows(layer_memory* m, int width)
{
    if (!m->row || m->row->width != width) {
        geom_fill_row_destroy(m->row);
        m->row = geom_fill_row_create(width);
    }
    if (!m->band || m->band->width != width) {
        geom_fill_rows_destroy(m->band);
        m->band = geom_fill_rows_create(width, GEOM_FILL_BAND_ROWS);
    }
    return m->row && m->band;
}

// Output rows painted together: their drawing rows fill one band of the
// set's index, so each polygon is visited and its edges walked once for
// all of them rather than once a row.
int band_rows(const layer_memory_key& key)
{
    return GEOM_FILL_BAND_ROWS / unit(key);
}

// Empty reaches for `count` drawing rows.
void clear_reach(int* left, int* right, int count)
{
    for (int r = 0; r < count; r++)
        left[r] = INT_MAX, right[r] = INT_MIN;
}

// The reach [*left, *right) of the u drawing rows of one output row,
// `left`/`right` pointing at the first's.
void output_reach(const int* left, const int* right, int u, int* out_left, int* out_right)
{
    *out_left = INT_MAX, *out_right = INT_MIN;
    for (int k = 0; k < u; k++)
        *out_left = std::min(*out_left, left[k]), *out_right = std::max(*out_right, right[k]);
}

// Copies output columns [ox0, ox1) of drawing row dy as the layer stands
// under the tail (the row `more` holds, else the plan's) into the working
// row `work`.
void copy_span(const layer_memory* m, int dy, uint32_t* work, int ox0, int ox1)
{
    const int u = unit(m->key), rw = u * m->key.w;
    const std::vector<uint32_t>& held = m->more[(size_t)dy];
    const uint32_t* from = held.empty() ? m->plan.data() + (size_t)dy * rw : held.data();
    memcpy(work + u * ox0, from + u * ox0, (size_t)(ox1 - ox0) * u * sizeof(uint32_t));
}

// Paints polygons [used, keep) of `set`, those entering `more`, over the
// rows `more` holds among the `count` drawing rows from dy0, widening
// kept_left/kept_right (one a row) by what each row's painting reached;
// the working rows (from the first of the band), holding the copied
// columns [ox0, ox1), get them too. The band is painted at once in the
// working rows and each held row takes the words painted; a held row
// painted outside the copied columns is painted on its own instead, and a
// row `more` does not hold (none of these polygons should reach one) takes
// its copied columns back, unpainted.
void grow_held_rows(layer_memory* m, const fill_set* set, int used, int keep, int dy0, int count,
                    int ox0, int ox1, int* kept_left, int* kept_right)
{
    const int u = unit(m->key), rw = u * m->key.w;
    uint32_t* band = m->work.data();
    geom_fill_plan_apply_rows(set, used, keep, dy0, count, m->band, band, (size_t)rw, kept_left,
                              kept_right);
    for (int r = 0; r < count; r++) {
        int& left = kept_left[r];
        int& right = kept_right[r];
        if (left >= right)
            continue;
        std::vector<uint32_t>& held = m->more[(size_t)(dy0 + r)];
        if (!held.empty() && left >= u * ox0 && right <= u * ox1) {
            memcpy(held.data() + left, band + (size_t)r * rw + left, (size_t)(right - left) * sizeof(uint32_t));
            continue;
        }
        left = INT_MAX, right = INT_MIN;
        if (!held.empty())
            geom_fill_plan_apply_reach(set, used, keep, dy0 + r, m->row, held.data(), &left, &right);
        copy_span(m, dy0 + r, band + (size_t)r * rw, ox0, ox1);
    }
}

} // namespace

layer_memory::~layer_memory()
{
    geom_fill_row_destroy(row);
    geom_fill_rows_destroy(band);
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
    drop_more(m);
    m->seen.clear();
    m->seen_points.clear();
    m->settled = 0;
    m->deepest = INT_MAX;
    m->records.clear();
    m->points.clear();
}

bool layer_memory__serves(const layer_memory* m, const layer_memory_key& key,
                          const unsigned char* sheet)
{
    return m->valid && same_key(m->key, key) && same_store(m, key.store) &&
           memcmp(m->base.data(), sheet, raster_bytes(key)) == 0;
}

bool layer_memory__paint_all(layer_memory* m, const layer_memory_key& key, int split,
                             const fill_set* set, int split_polygon, unsigned char* rgb)
{
    layer_memory__forget(m);
    const int u = unit(key), rw = u * key.w, rh = u * key.h;
    if (!ensure_rows(m, rw))
        return false;
    // The plan of a large raster is tens of megabytes: without the room,
    // the layer is painted the plain way.
    try {
        m->plan.resize((size_t)rw * rh);
        m->work.resize((size_t)rw * GEOM_FILL_BAND_ROWS);
        m->base.assign(rgb, rgb + raster_bytes(key));
        m->result.resize(raster_bytes(key));
        m->more.resize((size_t)rh);
        m->tail_reach.resize((size_t)key.h * 2);
        m->more_reach.resize((size_t)key.h * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int left[GEOM_FILL_BAND_ROWS], right[GEOM_FILL_BAND_ROWS];
    const int band = band_rows(key);
    for (int y0 = 0; y0 < key.h; y0 += band) {
        const int n = std::min(band, key.h - y0), count = n * u;
        uint32_t* kept = m->plan.data() + (size_t)y0 * u * rw;
        memset(kept, 0, (size_t)count * rw * sizeof(uint32_t));
        // The band's reach is not read here, but the fill only widens it.
        clear_reach(left, right, count);
        geom_fill_plan_apply_rows(set, 0, split_polygon, y0 * u, count, m->band, kept, (size_t)rw,
                                  left, right);
        const uint32_t* painted = kept;
        if (split_polygon < set->polygon_count) {
            uint32_t* work = m->work.data();
            memcpy(work, kept, (size_t)count * rw * sizeof(uint32_t));
            geom_fill_plan_apply_rows(set, split_polygon, set->polygon_count, y0 * u, count, m->band,
                                      work, (size_t)rw, left, right);
            painted = work;
        }
        for (int r = 0; r < n; r++) {
            const uint32_t* rows[2] = {painted + (size_t)r * u * rw,
                                       u == 2 ? painted + (size_t)(r * u + 1) * rw : nullptr};
            rasterize__compose_plan_row(rows, u, rgb + (size_t)(y0 + r) * key.w * 3, 0, key.w);
        }
    }
    memcpy(m->result.data(), rgb, raster_bytes(key));
    // Whole rows composed: the next painting composes the whole tail
    // rectangle the first time.
    for (int y = 0; y < key.h; y++) {
        m->tail_reach[(size_t)y * 2] = 0, m->tail_reach[(size_t)y * 2 + 1] = key.w;
        m->more_reach[(size_t)y * 2] = 0, m->more_reach[(size_t)y * 2 + 1] = 0;
    }
    polygon_bounds(set, split_polygon, set->polygon_count, &m->tail_left, &m->tail_top,
                   &m->tail_right, &m->tail_bottom);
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
    polygon_bounds(set, 0, set->polygon_count, &left, &top, &right, &bottom);
    // Where the tail paints now or painted last time, a pixel more each way.
    int x0 = std::min(left, m->tail_left), x1 = std::max(right, m->tail_right);
    int y0 = std::min(top, m->tail_top), y1 = std::max(bottom, m->tail_bottom);
    if (right < left)
        x0 = m->tail_left, x1 = m->tail_right, y0 = m->tail_top, y1 = m->tail_bottom;
    else if (m->tail_right < m->tail_left)
        x0 = left, x1 = right, y0 = top, y1 = bottom;
    polygon_bounds(set, split_polygon, set->polygon_count, &m->tail_left, &m->tail_top,
                   &m->tail_right, &m->tail_bottom);
    // The tail polygons `more` holds serve while the tail still begins with
    // them; with measurements going into the plan, the tail starts anew.
    int used = 0, keep = 0, common = 0;
    if (split_polygon == 0) {
        common = seen_prefix(m, set);
        if (common < set->polygon_count && common < (int)m->seen.size()) {
            if (common < m->settled)
                m->deepest = common;
            m->settled = common;
        }
        if (common >= m->more_count)
            used = m->more_count;
    }
    // Emptied before growing: a row still holding the dropped polygons
    // would not be copied from the plan again, and the ones kept anew
    // would then be painted nowhere.
    const bool dropped = used < m->more_count;
    if (dropped)
        drop_more(m);
    if (split_polygon == 0)
        keep = grow_more(m, set, used, std::min(common, std::min(m->settled, m->deepest)));
    const int rest = std::max(split_polygon, keep);
    // The output rectangle [ox0, ox1) x [oy0, oy1) holding those pixels.
    x0 = std::max(x0 - 1, 0), x1 = std::min(x1 + 1, rw - 1);
    y0 = std::max(y0 - 1, 0), y1 = std::min(y1 + 1, rh - 1);
    int ox0 = 0, ox1 = 0, oy0 = 0, oy1 = 0;
    if (x0 <= x1 && y0 <= y1)
        ox0 = x0 / u, ox1 = x1 / u + 1, oy0 = y0 / u, oy1 = y1 / u + 1;
    const size_t stride = (size_t)key.w * 3;
    // Drawing columns, per drawing row of a band, that the polygons going
    // into the plan paint, those entering `more` paint and the tail paints.
    int moved_left[GEOM_FILL_BAND_ROWS], moved_right[GEOM_FILL_BAND_ROWS];
    int kept_left[GEOM_FILL_BAND_ROWS], kept_right[GEOM_FILL_BAND_ROWS];
    int painted_left[GEOM_FILL_BAND_ROWS], painted_right[GEOM_FILL_BAND_ROWS];
    const int band = band_rows(key);
    const bool reached = ox0 < ox1;
    for (int y0 = 0; y0 < key.h; y0 += band) {
        // The band's rows the tail reaches now or before: [a, b).
        const int y_end = std::min(y0 + band, key.h);
        const int a = reached ? std::max(y0, oy0) : y_end, b = reached ? std::min(y_end, oy1) : y_end;
        for (int y = y0; y < y_end; y++) {
            if (y >= a && y < b)
                continue;
            // the tail reaches this row neither now nor before
            memcpy(rgb + (size_t)y * stride, m->result.data() + (size_t)y * stride, stride);
            int* tail_reach = m->tail_reach.data() + (size_t)y * 2;
            tail_reach[0] = tail_reach[1] = 0;
        }
        if (a >= b)
            continue;
        const int dy0 = a * u, count = (b - a) * u;
        clear_reach(moved_left, moved_right, count);
        clear_reach(kept_left, kept_right, count);
        clear_reach(painted_left, painted_right, count);
        if (split_polygon > 0)
            geom_fill_plan_apply_rows(set, 0, split_polygon, dy0, count, m->band,
                                      m->plan.data() + (size_t)dy0 * rw, (size_t)rw, moved_left,
                                      moved_right);
        for (int r = 0; r < count; r++)
            copy_span(m, dy0 + r, m->work.data() + (size_t)r * rw, ox0, ox1);
        if (keep > used)
            grow_held_rows(m, set, used, keep, dy0, count, ox0, ox1, kept_left, kept_right);
        geom_fill_plan_apply_rows(set, rest, set->polygon_count, dy0, count, m->band, m->work.data(),
                                  (size_t)rw, painted_left, painted_right);
        for (int y = a; y < b; y++) {
            const int r = (y - a) * u;
            unsigned char* out = rgb + (size_t)y * stride;
            const unsigned char* kept = m->result.data() + (size_t)y * stride;
            int* tail_reach = m->tail_reach.data() + (size_t)y * 2;
            int* more_reach = m->more_reach.data() + (size_t)y * 2;
            int left, right, moved_l, moved_r, kept_l, kept_r;
            output_reach(painted_left + r, painted_right + r, u, &left, &right);
            output_reach(moved_left + r, moved_right + r, u, &moved_l, &moved_r);
            output_reach(kept_left + r, kept_right + r, u, &kept_l, &kept_r);
            // Output columns to compose: where the result held tail paint,
            // where it will, and where the plan under it changed (polygons
            // entering `more` were in the last tail: the result holds them
            // there).
            int cx0 = tail_reach[0] < tail_reach[1] ? tail_reach[0] : INT_MAX;
            int cx1 = tail_reach[0] < tail_reach[1] ? tail_reach[1] : INT_MIN;
            auto take = [&cx0, &cx1, u](int l, int r) {
                if (l < r)
                    cx0 = std::min(cx0, l / u), cx1 = std::max(cx1, (r + u - 1) / u);
            };
            take(left, right);
            take(moved_l, moved_r);
            if (dropped && more_reach[0] < more_reach[1])
                cx0 = std::min(cx0, more_reach[0]), cx1 = std::max(cx1, more_reach[1]);
            tail_reach[0] = left < right ? left / u : 0;
            tail_reach[1] = left < right ? (right + u - 1) / u : 0;
            if (dropped || split_polygon > 0)
                more_reach[0] = more_reach[1] = 0;
            if (kept_l < kept_r) {
                const bool none = more_reach[0] >= more_reach[1];
                more_reach[0] = none ? kept_l / u : std::min(more_reach[0], kept_l / u);
                more_reach[1] = none ? (kept_r + u - 1) / u
                                     : std::max(more_reach[1], (kept_r + u - 1) / u);
            }
            cx0 = std::max(cx0, ox0), cx1 = std::min(cx1, ox1);
            if (cx1 <= cx0) {
                memcpy(out, kept, stride);
                continue;
            }
            const uint32_t* rows[2] = {m->work.data() + (size_t)r * rw,
                                       m->work.data() + (size_t)(r + 1) * rw};
            // The composing reads the sheet pixels under the layer from the
            // row; the kept base holds them.
            memcpy(out + (size_t)cx0 * 3, m->base.data() + (size_t)y * stride + (size_t)cx0 * 3,
                   (size_t)(cx1 - cx0) * 3);
            rasterize__compose_plan_row(rows, u, out, cx0, cx1);
            memcpy(out, kept, (size_t)cx0 * 3);
            memcpy(out + (size_t)cx1 * 3, kept + (size_t)cx1 * 3, stride - (size_t)cx1 * 3);
            memcpy(m->result.data() + (size_t)y * stride + (size_t)cx0 * 3, out + (size_t)cx0 * 3,
                   (size_t)(cx1 - cx0) * 3);
        }
    }
    m->more_count = keep;
    keep_seen(m, set, split_polygon);
    if (split_polygon > 0)
        m->settled = 0, m->deepest = INT_MAX;
    if (split > m->split)
        keep_store(m, key.store, split);
}

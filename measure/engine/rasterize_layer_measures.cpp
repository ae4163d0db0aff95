// The layer's measurements gathered into its fill set, culled to those
// that can reach the raster; a busy sheet's in parts on the work pool.
#include "measure/engine/rasterize_layer_measures.h"

#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_work_pool.h"
#include "imaging/rasterizer.h"
#include "measure/engine/rasterize_layer.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <new>
#include <thread>

namespace {

// Stores with fewer measurements than this are gathered on the calling
// thread: handing out parts and putting sets together would cost more.
const int k_least_to_share = 2048;

// The parts a busy store is cut into: more than the threads, so that parts
// with many visible measurements spread over them.
const int k_parts = RASTERIZE_MEASURE_PARTS;

// The store's record as a read-only measure view: its plain fields and its
// own point arrays (nothing to free).
bool measure_view(const vector_saved* store, int n, measure* out)
{
    if (!vector_saved__get_measure(store, n, out))
        return false;
    const saved_measure& r = store->measurements[n];
    out->points = r.points;
    out->deduct_rects = r.deduct_rects;
    out->deduct_polys = r.deduct_polys;
    return true;
}

// Whether the box of corners (x0, y0) and (x1, y1) in sheet pixels, grown
// by the widest reach of a measurement drawn with those fields, meets the
// raster's part of the sheet.
bool reach_meets_view(int x0, int y0, int x1, int y1, double line_thickness, double symbol_size,
                      double line_width, double scale, const layer_measures& L)
{
    const double zoom = L.xf->zoom > 0 ? L.xf->zoom : 1;
    double reach = line_thickness + symbol_size + 8 / zoom;
    if (line_width > 0 && scale > 0)
        reach += L.xf->dpi * (line_width / scale);
    geom_point a, b;
    rasterizer__rotate_point(L.xf, geom_point{x0, y0}, &a);
    rasterizer__rotate_point(L.xf, geom_point{x1, y1}, &b);
    const double left = (a.x < b.x ? a.x : b.x) - reach, right = (a.x < b.x ? b.x : a.x) + reach;
    const double top = (a.y < b.y ? a.y : b.y) - reach, bottom = (a.y < b.y ? b.y : a.y) + reach;
    const double view_left = -L.offset.x, view_top = -L.offset.y;
    const double view_right = view_left + L.rw / zoom, view_bottom = view_top + L.rh / zoom;
    return right >= view_left && left <= view_right && bottom >= view_top && top <= view_bottom;
}

// False when the record's kept pick box shows that it cannot reach the
// raster, read from the record without copying it. The pick box holds
// every point measure_may_show counts (it leaves out fewer), so a record
// it rules out is one measure_may_show rules out; one without a box that
// matches its points, or with deductions (which may lie outside its
// points), is left to measure_may_show.
bool record_may_show(const saved_measure& r, const layer_measures& L)
{
    if (r.box_points != r.points || r.box_point_count != r.point_count || r.box_tool != r.tool ||
        r.deduct_rect_count > 0 || r.deduct_poly_count > 0 || r.box_right < r.box_left)
        return true;
    return reach_meets_view(r.box_left, r.box_top, r.box_right, r.box_bottom, r.line_thickness,
                            r.symbol_size, r.line_width, r.scale, L);
}

// Whether any part of a measurement can reach the raster: the bounds of its
// points and deductions, grown by its widest stroke or symbol, against the
// raster's part of the sheet. Shapes wholly outside never enter the set.
bool measure_may_show(const measure& m, const layer_measures& L)
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    auto take = [&](const geom_point* pts, int n) {
        for (int i = 0; pts && i < n; i++) {
            const geom_point p = pts[i];
            if (p.x < 0 && (p.x == -1 || p.x == -2))
                continue;
            if (x1 < x0) {
                x0 = x1 = p.x, y0 = y1 = p.y;
                continue;
            }
            x0 = p.x < x0 ? p.x : x0, x1 = p.x > x1 ? p.x : x1;
            y0 = p.y < y0 ? p.y : y0, y1 = p.y > y1 ? p.y : y1;
        }
    };
    take(m.points, m.point_count);
    take(m.deduct_rects, m.deduct_rect_count);
    take(m.deduct_polys, m.deduct_poly_count);
    if (x1 < x0)
        return false;
    return reach_meets_view(x0, y0, x1, y1, m.line_thickness, m.symbol_size, m.line_width, m.scale, L);
}

// Which of the sheet's measurements are drawn: in review of one group its
// own, while selecting those of the selection's group and kind.
struct measure_filter {
    bool review_group;
    int review_group_id;
    bool selecting;
    int select_group_id;
    int select_kind;
    bool highlight; // review with the group's frame

    measure_filter(const layer_measures& L)
    {
        const session_info* s = L.s;
        const vector* v = L.v;
        review_group = s && s->review_mode && !s->review_all && v->current_group_index >= 0;
        review_group_id = review_group ? vector_saved__group_id(L.store, v->current_group_index) : -1;
        selecting = v->select_count > 0 && v->select_pairs;
        select_group_id = select_kind = -1;
        if (selecting) {
            select_group_id = vector_saved__group_id(L.store, v->select_group_index);
            select_kind = vector_saved__measure_kind(L.store, v->select_pairs[0].measure_index);
        }
        highlight = review_group && s->review_highlight;
    }
};

// One part's gathering: the measurements [from, to) into `set`.
// *split_polygon is set where m.split_index starts when it lies in the
// part; `uni` gathers the bounds the highlight frame goes around.
bool gather(const layer_measures& L, const measure_filter& f, int from, int to, fill_set* set,
            symbol_def* symbol_cache, int* symbol_loaded, int* split_polygon, geom_rect* uni)
{
    const session_info* s = L.s;
    const vector* v = L.v;
    const vector_saved* store = L.store;
    for (int i = from; i < to; i++) {
        if (i == L.split_index)
            *split_polygon = set->polygon_count;
        if (vector_saved__measure_sheet_id(store, i) != L.sheet_id)
            continue;
        const int group_id = vector_saved__measure_group_id(store, i);
        if (f.review_group && group_id != f.review_group_id)
            continue;
        if (f.selecting &&
            (group_id != f.select_group_id || vector_saved__measure_kind(store, i) != f.select_kind))
            continue;
        rasterize__trace_index(L.s, __LINE__, "me", i);
        if (!f.highlight && !record_may_show(store->measurements[i], L))
            continue;
        measure m;
        if (!measure_view(store, i, &m))
            return false;
        if (f.highlight) {
            geom_point a, b;
            rasterizer__measurement_bounds(&m, L.super, set, &a, &b);
            if (a.x != -1 || a.y != -1) {
                geom_rect_add_point(uni, a);
                geom_rect_add_point(uni, b);
            }
        }
        if (!measure_may_show(m, L))
            continue;
        const symbol_def* symbol = nullptr;
        if (m.tool == MEASURE_TOOL_COUNT) {
            if (!rasterize__load_symbol(store, m.symbol_index, symbol_cache, symbol_loaded))
                return false;
            symbol = symbol_cache;
        }
        rasterizer__rast_vector_set(s ? s->log_path : nullptr, &m, nullptr, false, symbol, false,
                                    L.super, i, f.selecting ? v->select_pairs : nullptr,
                                    f.selecting ? v->select_count : 0, set);
    }
    return true;
}

// What a calling thread keeps between paintings for the parts: their sets
// with the room their arrays grew to, and their symbol caches.
struct kept_parts {
    fill_set* sets[k_parts] = {};
    symbol_def* symbols[k_parts] = {};
    ~kept_parts()
    {
        for (int p = 0; p < k_parts; p++) {
            geom_fill_destroy(sets[p]);
            free(symbols[p]);
        }
    }
};

kept_parts& kept()
{
    static thread_local kept_parts parts;
    return parts;
}

struct parts_job {
    const layer_measures* L;
    const measure_filter* f;
    const fill_set* model; // the geometry every part's set takes
    int from, count;
    kept_parts* kept;
    int split[k_parts];
    bool ok[k_parts];
    measures_then then;              // handed out after the parts
    std::atomic<int> gathered{0};    // parts done
};

// Sets the job up for the measurements [L.first_measure, n).
void set_up(parts_job* job, const layer_measures& L, const measure_filter& f, int n, const fill_set* model,
            measures_then then)
{
    job->L = &L;
    job->f = &f;
    job->model = model;
    job->from = L.first_measure;
    job->count = n - L.first_measure;
    job->kept = &kept();
    job->then = then;
    job->gathered = 0;
}

int part_start(const parts_job& job, int part)
{
    return job.from + (int)((long long)job.count * part / k_parts);
}

void gather_part(void* context, int part, int worker);

// The work after the parts: parts are handed out in order, so when this
// one is taken every part has been taken, and is waited for here.
void then_part(parts_job& job, int k, int worker)
{
    while (job.gathered.load(std::memory_order_acquire) < k_parts)
        std::this_thread::yield();
    for (int p = 0; p < k_parts; p++)
        if (!job.ok[p])
            return;
    const fill_set* sets[k_parts];
    for (int p = 0; p < k_parts; p++)
        sets[p] = job.kept->sets[p];
    job.then.work(job.then.context, k, fill_sets{sets, k_parts}, worker);
}

void gather_part(void* context, int part, int worker)
{
    parts_job& job = *static_cast<parts_job*>(context);
    if (part >= k_parts) {
        then_part(job, part - k_parts, worker);
        return;
    }
    struct count_done {
        parts_job& job;
        ~count_done() { job.gathered.fetch_add(1, std::memory_order_release); }
    } done{job};
    kept_parts& k = *job.kept;
    job.ok[part] = false;
    job.split[part] = -1;
    fill_set*& set = k.sets[part];
    if (!set)
        set = geom_fill_create(job.model->xform, job.model->width, job.model->offset);
    else
        geom_fill_clear(set, job.model->xform, job.model->width, job.model->offset);
    if (!k.symbols[part])
        k.symbols[part] = static_cast<symbol_def*>(calloc(1, sizeof(symbol_def)));
    if (!set || !k.symbols[part])
        return;
    int loaded = -1;
    job.ok[part] = gather(*job.L, *job.f, part_start(job, part), part_start(job, part + 1), set,
                          k.symbols[part], &loaded, &job.split[part], nullptr);
}

// The parts gathered on the pool into the kept part sets; false when memory
// ran out or a record could not be read.
bool gather_parts(const layer_measures& L, const measure_filter& f, int n, const fill_set* model,
                  parts_job* job)
{
    set_up(job, L, f, n, model, measures_then{});
    util_work_pool_run(k_parts, util_work_pool_size(), gather_part, job);
    for (int p = 0; p < k_parts; p++)
        if (!job->ok[p])
            return false;
    return true;
}

// The parts gathered on the pool and put together into `set` in order.
bool gather_in_parts(const layer_measures& L, const measure_filter& f, int n, fill_set* set,
                     int* split_polygon)
{
    parts_job job;
    if (!gather_parts(L, f, n, set, &job))
        return false;
    int polygons = set->polygon_count;
    for (int p = 0; p < k_parts; p++) {
        if (job.split[p] >= 0)
            *split_polygon = polygons + job.split[p];
        polygons += job.kept->sets[p]->polygon_count;
    }
    return geom_fill_append_sets(set, job.kept->sets, k_parts, util_work_pool_size()) == 1;
}

// Whether the measurements are gathered in parts on the pool: a busy store
// outside the highlighted review (whose frame needs the bounds in order).
bool in_parts(const layer_measures& L, const measure_filter& f, int n)
{
    return !f.highlight && n - L.first_measure >= k_least_to_share && util_work_pool_size() > 1;
}

// The measurements on the calling thread, then the highlight frame.
bool gather_here(const layer_measures& L, const measure_filter& f, int n, fill_set* set,
                 symbol_def* symbol, int* symbol_loaded, int* split_polygon)
{
    geom_rect uni;
    geom_rect_clear(&uni);
    const bool ok = gather(L, f, L.first_measure, n, set, symbol, symbol_loaded, split_polygon, &uni);
    if (ok && f.highlight && !geom_rect_is_empty(&uni))
        rasterize__outline_rect(uni, set);
    return ok;
}

} // namespace

bool rasterize__add_measurements(const layer_measures& L, fill_set* set, symbol_def* symbol,
                                 int* symbol_loaded, int* split_polygon)
{
    const measure_filter f(L);
    const int n = vector_saved__measure_count(L.store);
    *split_polygon = -1;
    const bool ok = in_parts(L, f, n) ? gather_in_parts(L, f, n, set, split_polygon)
                                      : gather_here(L, f, n, set, symbol, symbol_loaded, split_polygon);
    if (ok && *split_polygon < 0)
        *split_polygon = set->polygon_count;
    return ok;
}

bool rasterize__measurements_in_parts(const layer_measures& L)
{
    return in_parts(L, measure_filter(L), vector_saved__measure_count(L.store));
}

struct layer_measures_apart {
    measure_filter f;
    parts_job job;
    util_work_pool_task* task;
    explicit layer_measures_apart(const layer_measures& L) : f(L), task(nullptr) {}
};

layer_measures_apart* rasterize__start_measurements_apart(const layer_measures& L, const fill_set* model,
                                                          measures_then then)
{
    const int n = vector_saved__measure_count(L.store);
    if (!in_parts(L, measure_filter(L), n))
        return nullptr;
    layer_measures_apart* g = new (std::nothrow) layer_measures_apart(L);
    if (!g)
        return nullptr;
    set_up(&g->job, L, g->f, n, model, then);
    g->task = util_work_pool_start(k_parts + (then.work ? then.count : 0), util_work_pool_size(),
                                   gather_part, &g->job);
    if (!g->task) {
        delete g;
        return nullptr;
    }
    return g;
}

bool rasterize__finish_measurements_apart(layer_measures_apart* g,
                                          const fill_set* parts[RASTERIZE_MEASURE_PARTS], int* part_count)
{
    *part_count = 0;
    util_work_pool_finish(g->task);
    bool ok = true;
    for (int p = 0; p < k_parts; p++) {
        ok = ok && g->job.ok[p];
        parts[p] = g->job.kept->sets[p];
    }
    delete g;
    if (ok)
        *part_count = k_parts;
    return ok;
}

bool rasterize__add_measurements_apart(const layer_measures& L, fill_set* set, symbol_def* symbol,
                                       int* symbol_loaded,
                                       const fill_set* parts[RASTERIZE_MEASURE_PARTS], int* part_count)
{
    *part_count = 0;
    layer_measures_apart* g = rasterize__start_measurements_apart(L, set);
    if (g)
        return rasterize__finish_measurements_apart(g, parts, part_count);
    const measure_filter f(L);
    int split = -1;
    return gather_here(L, f, vector_saved__measure_count(L.store), set, symbol, symbol_loaded, &split);
}

bool rasterize__load_symbol(const vector_saved* store, int index, symbol_def* cache, int* loaded)
{
    if (index == *loaded)
        return true;
    if (!vector_saved__get_symbol(store, index, cache))
        return false;
    *loaded = index;
    return true;
}

void rasterize__trace_index(const session_info* s, int line, const char* what, int index)
{
    // Called for every record of a busy sheet: formats only when the line
    // is written.
    const char* log = s ? s->log_path : nullptr;
    if (!report__wanted(log, REPORT_DETAIL))
        return;
    char text[64];
    snprintf(text, sizeof text, "rasterize__vectors, %s = %d", what, index);
    report__log(log, "rasterize__vectors", line, REPORT_DETAIL, text, nullptr);
}

// The measurement layer of one sheet: every shape gathered into one fill
// set, painted row by row once, texts drawn after, the whole drawn at twice
// the size and averaged down when the raster is small enough.
#include "measure/engine/rasterize_layer.h"

#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "imaging/rasterizer.h"
#include "measure/engine/bridge_item_labels.h"
#include "measure/engine/rasterize_grid.h"
#include "measure/engine/rasterize_layer_measures.h"
#include "measure/engine/rasterize_layer_memory.h"
#include "measure/engine/rasterize_plan_bands.h"
#include "measure/model/legend_draw.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const long long k_super_limit = 5000000;

void trace(const session_info* s, int line, const char* message)
{
    report__log(s ? s->log_path : nullptr, "rasterize__vectors", line, 1, message, nullptr);
}

// Whether a record is drawn, and whether it gets the history frame.
bool annot_visible(const vector_saved* store, const vector* v, const annot& a, bool* frame)
{
    *frame = false;
    if (v->show_hidden)
        return a.last && a.hidden;
    if (!v->history_time)
        return a.hidden == 0;
    const bool shown = meas_hit__annot_visible_at(store, v->history_time, &a);
    if (v->history_highlight)
        *frame = shown ? a.when == v->history_time : a.when_hid == v->history_time;
    return shown;
}

bool skip_edited(const vector* v, int index)
{
    return v->textbox_active && v->annot_edit_index == index;
}

// What the layer keeps from one painting to the next on a thread: the
// fill set with the room its arrays have grown to, and the enlarged
// raster, so that a repaint neither grows them from empty nor faults in
// fresh memory for them again.
struct kept_parts {
    fill_set* set = nullptr;
    unsigned char* big = nullptr;
    size_t big_bytes = 0;
    ~kept_parts()
    {
        geom_fill_destroy(set);
        free(big);
    }
};

kept_parts& kept()
{
    static thread_local kept_parts parts;
    return parts;
}

// The kept set, emptied for a painting; null when memory ran out.
fill_set* kept_set(const sheet_xform* xform, int width, geom_point offset)
{
    kept_parts& k = kept();
    if (!k.set)
        k.set = geom_fill_create(xform, width, offset);
    else
        geom_fill_clear(k.set, xform, width, offset);
    return k.set;
}

// The enlarged copy: every pixel repeated 2 x 2, in the kept buffer.
unsigned char* enlarge(const unsigned char* rgb, int w, int h)
{
    kept_parts& k = kept();
    const size_t bytes = (size_t)w * h * 12;
    if (k.big_bytes < bytes) {
        free(k.big);
        k.big = (unsigned char*)malloc(bytes);
        k.big_bytes = k.big ? bytes : 0;
    }
    unsigned char* big = k.big;
    if (!big)
        return nullptr;
    const size_t bw = (size_t)w * 2;
    for (int y = 0; y < h; y++) {
        unsigned char* row = big + (size_t)(2 * y) * bw * 3;
        const unsigned char* src = rgb + (size_t)y * w * 3;
        for (int x = 0; x < w; x++) {
            memcpy(row + (size_t)x * 6, src + (size_t)x * 3, 3);
            memcpy(row + (size_t)x * 6 + 3, src + (size_t)x * 3, 3);
        }
        memcpy(row + bw * 3, row, bw * 3);
    }
    return big;
}

// Each 2 x 2 block of `big` averaged into one pixel of `rgb`.
void reduce(const unsigned char* big, unsigned char* rgb, int w, int h)
{
    const size_t stride = (size_t)w * 6;
    for (int y = 0; y < h; y++) {
        const unsigned char* a = big + (size_t)(2 * y) * stride;
        const unsigned char* b = a + stride;
        unsigned char* out = rgb + (size_t)y * w * 3;
        for (int x = 0; x < w; x++, a += 6, b += 6, out += 3)
            for (int k = 0; k < 3; k++)
                out[k] = (unsigned char)((a[k] + a[k + 3] + b[k] + b[k + 3] + 2) / 4);
    }
}

// The sheet pixels into `rgb` when they are not there yet.
void take_sheet(const unsigned char* sheet, unsigned char* rgb, int w, int h)
{
    if (sheet != rgb)
        memcpy(rgb, sheet, (size_t)w * h * 3);
}

struct layer {
    session_info* s;
    int sheet_id;
    vector* v;
    const vector_saved* store;
    sheet_xform xf;        // the drawing copy (zoom doubled under super)
    bool super;
    bool render_other;
    unsigned char* raster; // the drawing raster
    int rw, rh;
    geom_point offset;
    fill_set* set;
    symbol_def* symbol;    // one cache for counts and symbol marks
    int symbol_loaded;
    int first_measure;     // measurements before it are left out (drawn already)
    int split_index;       // the measurement whose polygons start at split_polygon
    int split_polygon;     // set polygons before it are measurements [first_measure, split_index)
    // A busy sheet's measurements gathered in parts and left apart, drawn
    // before the polygons of `set`: for a painting that tells no split.
    bool keep_apart;
    const fill_set* parts[RASTERIZE_MEASURE_PARTS];
    int part_count;
    layer_measures measures;       // what the gathering reads (it points into this record)
    layer_measures_apart* begun;   // the parts' gathering begun on the pool, or null
    plan_ahead* ahead;             // bands painted by the parts as they are gathered, or null
};

// The bands painted ahead by the parts, on the pool's threads.
void paint_ahead(void* context, int k, fill_sets parts, int worker)
{
    rasterize__paint_ahead(static_cast<plan_ahead*>(context), parts, k, worker);
}

// The layer's shapes over `sheet` into `rgb` (w x h; `sheet` may be `rgb`),
// drawn at `u` times the size (1 or 2) and averaged down: the parts kept
// apart, then the set.
void paint(const layer& L, int u, const unsigned char* sheet, unsigned char* rgb, int w, int h)
{
    const fill_set* sets[RASTERIZE_MEASURE_PARTS + 1];
    int count = 0;
    for (int k = 0; k < L.part_count; k++)
        sets[count++] = L.parts[k];
    sets[count++] = L.set;
    if (L.ahead && L.part_count > 0)
        rasterize__paint_sets_over_ahead(fill_sets{sets, count}, L.part_count, L.ahead, u, sheet, rgb, w, h);
    else
        rasterize__paint_sets_over(fill_sets{sets, count}, u, sheet, rgb, w, h);
}

// Step 5: the sheet's visible annotation records.
bool add_annotations(layer& L)
{
    const vector_saved* store = L.store;
    const int n = vector_saved__annot_count(store);
    for (int i = 0; i < n; i++) {
        if (vector_saved__annot_sheet_id(store, i) != L.sheet_id || skip_edited(L.v, i))
            continue;
        rasterize__trace_index(L.s, __LINE__, "an", i);
        annot a{};
        if (!vector_saved__copy_annot(store, i, &a)) {
            vector_saved__free_annot(&a);
            return false;
        }
        bool frame = false;
        const bool shown = annot_visible(store, L.v, a, &frame);
        bool ok = true;
        if (shown) {
            const symbol_def* symbol = nullptr;
            if (a.type == ANNOT_SYM) {
                ok = rasterize__load_symbol(store, a.symbol_index, L.symbol, &L.symbol_loaded);
                symbol = L.symbol;
            }
            if (ok)
                rasterizer__rast_vector_set(L.s ? L.s->log_path : nullptr, nullptr, &a, false,
                                            symbol, false, L.super, -1, nullptr, 0, L.set);
        }
        if (ok && frame) {
            geom_rect r;
            rasterizer__annotation_bounds(&a, L.super, L.set, &r);
            if (!geom_rect_is_empty(&r))
                rasterize__outline_rect(r, L.set);
        }
        vector_saved__free_annot(&a);
        if (!ok)
            return false;
    }
    return true;
}

// Step 9, first half: the texts of the visible annotation records.
void draw_annotation_texts(layer& L)
{
    const vector_saved* store = L.store;
    const int n = vector_saved__annot_count(store);
    for (int i = 0; i < n; i++) {
        if (vector_saved__annot_sheet_id(store, i) != L.sheet_id || skip_edited(L.v, i))
            continue;
        const int type = store->annotations[i].type;
        if (type != ANNOT_DIM && type != ANNOT_SYM && type != ANNOT_LABEL && type != ANNOT_TEXTBOX)
            continue;
        annot a{};
        if (!vector_saved__copy_annot(store, i, &a)) {
            vector_saved__free_annot(&a);
            return;
        }
        bool frame;
        if (annot_visible(store, L.v, a, &frame))
            rasterizer__draw_annotation_text(&a, &L.xf, L.offset, L.raster, L.rw, L.rh, L.xf.dpi,
                                             false, L.super, nullptr);
        vector_saved__free_annot(&a);
    }
}

bool in_progress_drawn(const vector* v)
{
    return v->textbox_active ||
           (v->annot_mode && v->annot.type != ANNOT_SYM && v->annot.type != ANNOT_LABEL);
}

// Whether texts may be drawn into the drawing raster after the shapes
// (annotation texts, the legend's, the one being typed). Without them a
// doubled drawing needs no doubled raster: its shapes are averaged down as
// they are painted.
bool texts_follow(const layer& L)
{
    const vector* v = L.v;
    if (v->tmp_measure_mode)
        return false;
    if (v->annot_mode || v->textbox_active || vector_saved__get_legend(L.store, L.sheet_id, nullptr))
        return true;
    if (L.s && L.s->review_mode)
        return false;
    for (int i = 0, n = vector_saved__annot_count(L.store); i < n; i++)
        if (vector_saved__annot_sheet_id(L.store, i) == L.sheet_id)
            return true;
    return false;
}

// Step 3: temporary measurements and their reference shapes.
void add_temporary(layer& L)
{
    const vector* v = L.v;
    symbol_def* cross = L.symbol;
    meas_modify__symbol_cross_solid(cross);
    L.symbol_loaded = -2;
    const char* log = L.s ? L.s->log_path : nullptr;
    for (int i = 0; v->ref_shapes && i < v->ref_count; i++)
        rasterizer__rast_vector_set(log, &v->ref_shapes[i], nullptr, false, cross, false, L.super,
                                    i, nullptr, 0, L.set);
    for (int i = 0; v->tmp_measures && i < v->tmp_count; i++)
        rasterizer__rast_vector_set(log, &v->tmp_measures[i], nullptr, false, cross, false,
                                    L.super, i, nullptr, 0, L.set);
}

// Step 11: item labels into the final raster.
void draw_labels(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                 const vector_saved* store, unsigned char* rgb, int w, int h, geom_point offset)
{
    if (!s || !s->review_mode || !(s->review_labels || s->review_number_counts))
        return;
    const double f = xform->dpi <= 10 ? 200.0 / 72 : xform->dpi / 72.0;
    const int label_px = (int)(s->review_label_size * f);
    label_list placed{nullptr, 0, 0};
    if (s->review_all) {
        for (int g = 0; g < vector_saved__group_count(store); g++)
            if (vector_saved__group_sheet_id(store, g) == sheet_id)
                rasterize__group_labels(s, sheet_id, xform, v, g, label_px, &placed, rgb, w, h,
                                        offset);
    } else if (v->current_group_index >= 0) {
        rasterize__group_labels(s, sheet_id, xform, v, v->current_group_index, label_px, &placed,
                                rgb, w, h, offset);
    }
    free(placed.items);
}

// The drawing raster's size and geometry for a raster of w x h: doubled
// under `super`.
void drawing_size(layer& L, const sheet_xform* xform, int w, int h, bool super)
{
    L.xf = *xform;
    L.super = super;
    L.rw = w;
    L.rh = h;
    if (super)
        L.xf.zoom *= 2, L.rw = 2 * w, L.rh = 2 * h;
}

// Every shape of the layer into the kept set, in drawing order; the
// measurements from L.first_measure on. False when memory ran out.
bool build_set(layer& L)
{
    session_info* s = L.s;
    vector* v = L.v;
    // Parts begun on the pool are finished before the set whose geometry
    // they take is cleared.
    const bool begun = L.begun != nullptr;
    int parts = 0;
    const bool parts_ok = begun && rasterize__finish_measurements_apart(L.begun, L.parts, &parts);
    L.begun = nullptr;
    L.set = kept_set(&L.xf, L.rw, L.offset);
    L.part_count = parts;
    L.symbol_loaded = -1;
    if (!L.set)
        return false;
    if (v->tmp_measure_mode) {
        add_temporary(L);
        return true;
    }
    L.measures = layer_measures{s,     v,      L.store,       L.sheet_id,   &L.xf,
                                L.super, L.rw, L.rh, L.offset, L.first_measure, L.split_index};
    bool ok = begun        ? parts_ok
              : L.keep_apart ? rasterize__add_measurements_apart(L.measures, L.set, L.symbol,
                                                                 &L.symbol_loaded, L.parts, &L.part_count)
                             : rasterize__add_measurements(L.measures, L.set, L.symbol, &L.symbol_loaded,
                                                           &L.split_polygon);
    trace(s, __LINE__, nullptr);
    if (ok && !(s && s->review_mode))
        ok = add_annotations(L);
    trace(s, __LINE__, nullptr);
    if (ok) {
        legend__draw_box(L.store, L.sheet_id, false, L.super, L.set);
        if (in_progress_drawn(v))
            rasterizer__rast_vector_set(s ? s->log_path : nullptr, nullptr, &v->annot, true,
                                        nullptr, false, L.super, -1, nullptr, 0, L.set);
    }
    if (ok && v->measuring)
        rasterize__grid(v, L.sheet_id, &L.xf, L.super, L.render_other, L.offset, L.set);
    return ok;
}

// Whether the layer may be painted through the kept memory: the main
// canvas while measuring (when the next painting is likely to differ by
// the measurement being drawn only; keeping the plan costs a full painting
// a quarter more), without temporary measurements, selection or review,
// and without texts (annotations, legend), which are drawn after the
// shapes.
bool memory_may_serve(const layer& L)
{
    const vector* v = L.v;
    if (L.render_other || !v->measuring || (L.s && L.s->review_mode) || v->tmp_measure_mode ||
        v->select_count > 0 || v->annot_mode || v->textbox_active)
        return false;
    if (vector_saved__get_legend(L.store, L.sheet_id, nullptr))
        return false;
    for (int i = 0, n = vector_saved__annot_count(L.store); i < n; i++)
        if (vector_saved__annot_sheet_id(L.store, i) == L.sheet_id)
            return false;
    return true;
}

// Measurements from the one being drawn on are the tail a later painting
// may paint again over the kept rest; with none drawn, the tail starts
// after the last.
int tail_start(const vector_saved* store)
{
    const int n = vector_saved__measure_count(store);
    return store->in_progress >= 0 && store->in_progress < n ? store->in_progress : n;
}

layer_memory_key memory_key(const layer& L)
{
    return layer_memory_key{L.sheet_id, L.xf, L.offset, L.super ? L.rw / 2 : L.rw,
                            L.super ? L.rh / 2 : L.rh, L.super, L.store};
}

// The painting from the kept memory when it serves the sheet pixels
// `sheet`: only the measurements from its split on are rasterized, and the
// shapes drawn over all measurements (the grid's handles); every pixel of
// `rgb` is written. False (nothing drawn) when it does not serve.
bool paint_from_memory(layer& L, const unsigned char* sheet, unsigned char* rgb)
{
    layer_memory* m = layer_memory__get();
    if (!layer_memory__serves(m, memory_key(L), sheet))
        return false;
    L.first_measure = m->split;
    L.split_index = tail_start(L.store);
    if (L.split_index < m->split)
        L.split_index = m->split;
    const bool ok = build_set(L);
    L.first_measure = 0;
    if (!ok)
        return false;
    // Measurements finished since go into the kept plan, unless the split
    // falls inside a group of joined polygons.
    int split = L.split_index, split_polygon = L.split_polygon;
    if (split_polygon > 0 && !L.set->polygons[split_polygon - 1].flush)
        split = m->split, split_polygon = 0;
    layer_memory__paint_tail(m, L.set, split, split_polygon, rgb);
    return true;
}

// The full painting, kept in the memory. False (nothing drawn) when the
// split falls inside a group of joined polygons or memory ran out.
bool paint_remembered(const layer& L, unsigned char* rgb)
{
    const fill_set* set = L.set;
    if (L.split_polygon > 0 && !set->polygons[L.split_polygon - 1].flush)
        return false;
    return layer_memory__paint_all(layer_memory__get(), memory_key(L), L.split_index, set,
                                   L.split_polygon, rgb);
}

} // namespace

bool rasterize__use_super(long long w, long long h, bool grid_shown)
{
    if (grid_shown || w <= 0 || h <= 0)
        return false;
    return w <= k_super_limit / h;
}

bool rasterize__layer_draws_nothing(const vector* v)
{
    return !v || v->compare_mode || v->current_phase < 0 || !v->phase_stores ||
           !v->phase_stores[0] || !v->phase_stores[v->current_phase];
}

void rasterize__vector_layer(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                             bool render_other, unsigned char* rgb, int w, int h,
                             geom_point offset)
{
    rasterize__vector_layer_over(s, sheet_id, xform, v, render_other, rgb, rgb, w, h, offset);
}

void rasterize__vector_layer_over(session_info* s, int sheet_id, const sheet_xform* xform,
                                  vector* v, bool render_other, const unsigned char* sheet,
                                  unsigned char* rgb, int w, int h, geom_point offset)
{
    layer_painting* p = rasterize__layer_begin(s, sheet_id, xform, v, render_other, w, h, offset);
    if (p)
        rasterize__layer_end(p, sheet, rgb);
    else if (xform && rgb && sheet && w > 0 && h > 0)
        take_sheet(sheet, rgb, w, h);
}

struct layer_painting {
    layer L;
    sheet_xform xform; // as given
    int w, h;
    bool remember;     // through the kept memory
    bool banded;       // straight over the sheet's rows
};

layer_painting* rasterize__layer_begin(session_info* s, int sheet_id, const sheet_xform* xform,
                                       vector* v, bool render_other, int w, int h, geom_point offset)
{
    trace(s, __LINE__, nullptr);
    if (!xform || w <= 0 || h <= 0 || rasterize__layer_draws_nothing(v))
        return nullptr;
    layer_painting* p = new (std::nothrow) layer_painting{};
    if (!p)
        return nullptr;
    p->xform = *xform;
    p->w = w;
    p->h = h;
    layer& L = p->L;
    L.s = s;
    L.sheet_id = sheet_id;
    L.v = v;
    L.store = v->phase_stores[v->current_phase];
    L.render_other = render_other;
    L.offset = offset;
    L.symbol = (symbol_def*)calloc(1, sizeof(symbol_def));
    drawing_size(L, &p->xform, w, h, rasterize__use_super(w, h, v->measuring && v->grid_shown));
    p->remember = memory_may_serve(L);
    // Only the doubled drawing without texts paints straight over the
    // sheet's rows; every other way draws into a copy of the sheet.
    p->banded = L.super && !p->remember && !texts_follow(L);
    // Only the kept memory needs the measurements' polygons in one set;
    // without it a busy sheet's are gathered from now on, on the pool.
    L.keep_apart = !p->remember;
    L.split_index = tail_start(L.store);
    if (L.symbol && L.keep_apart && !v->tmp_measure_mode) {
        L.set = kept_set(&L.xf, L.rw, L.offset);
        if (L.set) {
            L.measures = layer_measures{s,     v,      L.store,       L.sheet_id,   &L.xf,
                                        L.super, L.rw, L.rh, L.offset, L.first_measure, L.split_index};
            // While the sheet is cut, the threads done with the parts paint
            // the busiest bands' plan rows.
            if (p->banded && rasterize__measurements_in_parts(L.measures))
                L.ahead = rasterize__plan_ahead(2, w, h, RASTERIZE_MOST_AHEAD);
            const measures_then then{L.ahead ? paint_ahead : nullptr, L.ahead, L.ahead ? RASTERIZE_MOST_AHEAD : 0};
            L.begun = rasterize__start_measurements_apart(L.measures, L.set, then);
            if (!L.begun)
                L.ahead = nullptr;
        }
    }
    return p;
}

void rasterize__layer_end(layer_painting* p, const unsigned char* sheet, unsigned char* rgb)
{
    layer& L = p->L;
    session_info* s = L.s;
    vector* v = L.v;
    const int w = p->w, h = p->h, sheet_id = L.sheet_id;
    const geom_point offset = L.offset;
    const sheet_xform* xform = &p->xform;
    const bool remember = p->remember, banded = p->banded;
    bool ok = L.symbol && sheet && rgb;
    if (!ok) {
        // Nothing to paint on: the gathering begun is only waited for.
        if (L.begun) {
            int count = 0;
            rasterize__finish_measurements_apart(L.begun, L.parts, &count);
        }
        if (sheet && rgb)
            take_sheet(sheet, rgb, w, h);
        free(L.symbol);
        delete p;
        return;
    }
    L.raster = rgb;
    // The kept memory composes every pixel from what it keeps: the sheet
    // pixels are only compared with those it was made over, not copied.
    if (remember && paint_from_memory(L, sheet, rgb)) {
        free(L.symbol);
        delete p;
        trace(s, __LINE__, nullptr);
        return;
    }
    if (!banded)
        take_sheet(sheet, rgb, w, h);
    L.split_index = tail_start(L.store);
    ok = build_set(L);
    trace(s, __LINE__, nullptr);
    if (ok && remember && paint_remembered(L, rgb)) {
        free(L.symbol);
        delete p;
        trace(s, __LINE__, nullptr);
        return;
    }
    if (remember)
        layer_memory__forget(layer_memory__get());
    if (ok && L.super && !texts_follow(L)) {
        paint(L, 2, banded ? sheet : rgb, rgb, w, h);
        free(L.symbol);
        trace(s, __LINE__, nullptr);
        draw_labels(s, sheet_id, xform, v, L.store, rgb, w, h, offset);
        delete p;
        return;
    }
    if (banded)
        take_sheet(sheet, rgb, w, h);
    if (ok && L.super) {
        L.raster = enlarge(rgb, w, h);
        if (!L.raster) {
            // Too little memory for the doubled raster: drawn at its own size.
            L.raster = rgb;
            drawing_size(L, xform, w, h, false);
            ok = build_set(L);
        }
    }
    if (ok) {
        paint(L, 1, L.raster, L.raster, L.rw, L.rh);
        trace(s, __LINE__, nullptr);
        if (!v->tmp_measure_mode) {
            if (!(s && s->review_mode))
                draw_annotation_texts(L);
            legend__draw_text(L.store, sheet_id, &L.xf, offset, L.raster, L.rw, L.rh, L.xf.dpi,
                              false);
            if (v->annot_mode || v->textbox_active)
                rasterizer__draw_annotation_text(&v->annot, &L.xf, offset, L.raster, L.rw, L.rh,
                                                 L.xf.dpi, false, L.super, &v->annot.caret_point);
        }
        if (L.super)
            reduce(L.raster, rgb, w, h);
    }
    free(L.symbol);
    trace(s, __LINE__, nullptr);
    if (ok)
        draw_labels(s, sheet_id, xform, v, L.store, rgb, w, h, offset);
    delete p;
}

void rasterize__outline_rect(geom_rect rect, fill_set* set)
{
    const double zoom = set->xform && set->xform->zoom > 0 ? set->xform->zoom : 1.0;
    geom_rect_inflate(&rect, (int)(15 / zoom));
    const rgb_color navy{0, 0, 128};
    const double thick = 10 / zoom;
    const geom_point c[4] = {{rect.x, rect.y}, {rect.x + rect.width, rect.y},
                             {rect.x + rect.width, rect.y + rect.height}, {rect.x, rect.y + rect.height}};
    for (int i = 0; i < 4; i++) {
        const geom_point a = c[i], b = c[(i + 1) % 4];
        const int dx = (b.x - a.x) * 3 / 4, dy = (b.y - a.y) * 3 / 4;
        rasterizer__add_ellipse(a, geom_point{a.x + dx, a.y + dy}, navy, thick, set);
        rasterizer__add_ellipse(b, geom_point{b.x - dx, b.y - dy}, navy, thick, set);
    }
}

// Copies of measurements and annotations handed out by the measurement
// store, and their release. Deep copies own duplicates of the store's
// arrays, so that a caller may change or keep them without touching the
// store.
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>

// A heap duplicate of `count` elements, or null when there is nothing to
// copy. Sets *failed when the allocation fails.
template <typename T>
static T* duplicate(const T* source, int count, bool* failed)
{
    if (!source || count <= 0) return nullptr;
    T* copy = static_cast<T*>(malloc(sizeof(T) * (size_t)count));
    if (!copy) {
        *failed = true;
        return nullptr;
    }
    memcpy(copy, source, sizeof(T) * (size_t)count);
    return copy;
}

int vector_saved__copy_measure(bool deep, measure* out, const saved_measure* record)
{
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!record) return 0;
    out->sheet_id = record->sheet_id;
    out->group_id = record->group_id;
    out->tool = record->tool;
    out->scale = record->scale;
    out->point_count = record->point_count;
    out->points_saved = record->points_saved;
    out->open_shape_points = record->open_shape_points;
    out->deduct_rect_count = record->deduct_rect_count;
    out->deduct_poly_count = record->deduct_poly_count;
    out->line_thickness = record->line_thickness;
    out->symbol_size = record->symbol_size;
    out->color = record->color;
    out->line_width = record->line_width;
    out->symbol_id = record->symbol_id;
    out->symbol_index = record->symbol_index;
    out->length = record->length;
    out->perimeter = record->perimeter;
    out->area = record->area;
    out->count_points = record->count_points;
    out->area_shapes = record->area_shapes;
    out->line_shapes = record->line_shapes;
    if (!deep) return 1;
    bool failed = false;
    out->points = duplicate(record->points, record->point_count, &failed);
    out->deduct_rects = duplicate(record->deduct_rects, record->deduct_rect_count, &failed);
    out->deduct_polys = duplicate(record->deduct_polys, record->deduct_poly_count, &failed);
    return failed ? 0 : 1;
}

// Copies refused for a bad index still leave `out` zeroed, so that the
// caller's release after a failure never frees what it did not get.
int vector_saved__get_measure(const vector_saved* store, int n, measure* out)
{
    if (out) memset(out, 0, sizeof *out);
    if (!store || !out || n < 0 || n >= store->measure_count) return 0;
    return vector_saved__copy_measure(false, out, &store->measurements[n]);
}

int vector_saved__get_measure_copy(const vector_saved* store, int n, measure* out)
{
    if (out) memset(out, 0, sizeof *out);
    if (!store || !out || n < 0 || n >= store->measure_count) return 0;
    return vector_saved__copy_measure(true, out, &store->measurements[n]);
}

void vector_saved__free_measure_copy(measure* m)
{
    if (!m) return;
    free(m->points);
    free(m->deduct_rects);
    free(m->deduct_polys);
    m->points = nullptr;
    m->deduct_rects = nullptr;
    m->deduct_polys = nullptr;
    m->point_count = 0;
    m->points_saved = 0;
    m->open_shape_points = 0;
    m->deduct_rect_count = 0;
    m->deduct_poly_count = 0;
}

static void copy_annot_plain(const saved_annot* r, annot* out)
{
    memset(out, 0, sizeof *out);
    out->annot_id = r->annot_id;
    out->sheet_id = r->sheet_id;
    out->type = r->type;
    out->rot = r->rot;
    memcpy(out->title, r->title, sizeof out->title);
    out->title[sizeof out->title - 1] = '\0';
    out->point = r->point;
    out->stored_point_count = r->point_count;
    out->size = r->size;
    out->arrow1 = r->arrow1;
    out->arrow2 = r->arrow2;
    out->timestamp = r->timestamp;
    out->font = r->font;
    out->dim = r->dim;
    out->scale = r->scale;
    out->line_thickness = r->line_thickness;
    out->color = r->color;
    out->when = r->when;
    out->when_hid = r->when_hid;
    out->ref_volume_id = r->ref_volume_id;
    out->ref_sheet_id = r->ref_sheet_id;
    out->ref_preview = r->ref_preview;
    memcpy(out->ref_url_desc, r->ref_url_desc, sizeof out->ref_url_desc);
    out->ref_url_desc[sizeof out->ref_url_desc - 1] = '\0';
    out->ref_url_count = r->ref_url_count;
    out->symbol_id = r->symbol_id;
    out->symbol_index = r->symbol_index;
    out->flip = r->flip;
    out->user_id = r->user_id;
    out->rev = r->rev;
    out->hidden = r->hidden;
    out->last = r->last;
    out->caret = -1;
}

int vector_saved__peek_annot(const vector_saved* store, int n, annot* out)
{
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!store || n < 0 || n >= store->annotation_count) return 0;
    copy_annot_plain(&store->annotations[n], out);
    return 1;
}

int vector_saved__copy_annot(const vector_saved* store, int n, annot* out)
{
    if (!vector_saved__peek_annot(store, n, out)) return 0;
    const saved_annot* r = &store->annotations[n];
    bool failed = false;
    if (r->text) {
        out->text = strdup(r->text);
        if (!out->text) failed = true;
    }
    out->points = duplicate(r->points, r->point_count, &failed);
    if (out->points) out->point_count = out->stored_point_count;
    out->ref_urls = duplicate(r->ref_urls, r->ref_url_count, &failed);
    return failed ? 0 : 1;
}

int vector_saved__get_annot(const vector_saved* store, int n, annot* out)
{
    return vector_saved__copy_annot(store, n, out);
}

void vector_saved__free_annot(annot* a)
{
    if (!a) return;
    free(a->text);
    free(a->points);
    free(a->work_points);
    free(a->ref_urls);
    a->text = nullptr;
    a->points = nullptr;
    a->work_points = nullptr;
    a->ref_urls = nullptr;
    a->text_capacity = 0;
    a->point_count = 0;
    a->work_count = 0;
    a->work_capacity = 0;
}

int vector_saved__find_annot_rev(const vector_saved* store, int sheet_id, int annot_id, int rev,
                                 annot* out)
{
    if (!out) return 0;
    if (!store) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    // A copy `out` still holds from an earlier call is never taken for one
    // of this call, also when no record of the sheet is copied.
    vector_saved__free_annot(out);
    memset(out, 0, sizeof *out);
    // Only the record that ends the walk is copied: copying each record on
    // the way made a sheet's history quadratic in its revisions.
    int last = -1;
    for (int i = 0; i < store->annotation_count; i++) {
        const saved_annot& r = store->annotations[i];
        if (sheet_id != -1 && r.sheet_id != sheet_id) continue;
        last = i;
        if (r.annot_id == annot_id && r.rev == rev)
            return vector_saved__copy_annot(store, i, out) ? 1 : 0;
    }
    if (last >= 0)
        vector_saved__copy_annot(store, last, out);
    return 0;
}

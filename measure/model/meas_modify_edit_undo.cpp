// Point replacement and the edit undo stack.
#include "measure/model/meas_modify_edit_undo.h"

#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_hit.h"

#include <cstdlib>

// Swaps a stored measurement's points and deductions for new ones and can put the old ones back.
// On a push, save_geometry hands the record's arrays to a stack entry, and meas_modify__undo_edit
// hands them back, so each array has one owner at a time and pointers are cleared after a move. An
// entry finds its measurement by index and is checked against sheet, group and tool before use. A
// mismatch discards the whole stack.
static void free_entry(edit_undo_entry* e)
{
    free(e->points);
    free(e->deduct_rects);
    free(e->deduct_polys);
    e->points = e->deduct_rects = e->deduct_polys = nullptr;
}

// Frees a stored measurement's points and deductions; the pointers are
// overwritten by the caller.
static void free_geometry(saved_measure* r)
{
    free(r->points);
    free(r->deduct_rects);
    free(r->deduct_polys);
}

void meas_modify__free_edit_undo(vector* v)
{
    if (!v || !v->edit_undo) return;
    // The loop runs over the capacity and not the count, because undo_edit lowers the count before
    // it checks an entry. A rejected entry then lies just above the count and still owns its
    // arrays. Unused slots hold null, which free accepts.
    for (int i = 0; i < v->edit_undo_capacity; i++) free_entry(&v->edit_undo[i]);
    free(v->edit_undo);
    v->edit_undo = nullptr;
    v->edit_undo_capacity = 0;
    v->edit_undo_count = 0;
}

// Moves the record's three arrays onto the stack, or frees them when the
// stack is full or cannot be made.
static void save_geometry(vector* v, saved_measure* r, int n)
{
    if (!v->edit_undo) {
        // calloc leaves all pointers null, which marks the slots as free. If it fails, the
        // capacity of 0 sends the geometry to the branch that frees it.
        v->edit_undo =
            static_cast<edit_undo_entry*>(calloc(VECTOR_EDIT_UNDO_MAX, sizeof(edit_undo_entry)));
        v->edit_undo_capacity = v->edit_undo ? VECTOR_EDIT_UNDO_MAX : 0;
        v->edit_undo_count = 0;
    }
    if (v->edit_undo && v->edit_undo_count < v->edit_undo_capacity
        && !v->edit_undo[v->edit_undo_count].points) {
        edit_undo_entry* e = &v->edit_undo[v->edit_undo_count++];
        e->sheet_id = r->sheet_id;
        e->group_id = r->group_id;
        e->tool = r->tool;
        e->measure_index = n;
        e->point_count = r->point_count;
        e->deduct_rect_count = r->deduct_rect_count;
        e->deduct_poly_count = r->deduct_poly_count;
        e->points = r->points;
        e->deduct_rects = r->deduct_rects;
        e->deduct_polys = r->deduct_polys;
    } else {
        free_geometry(r);
    }
    // The arrays now belong to the entry or are gone, so the record must not keep pointing at
    // them.
    r->points = r->deduct_rects = r->deduct_polys = nullptr;
}

int meas_modify__replace_points(vector* v, int n, const measure* m, bool push)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !m || n < 0 || n >= store->measure_count) return 0;
    saved_measure* r = &store->measurements[n];
    if (r->sheet_id != m->sheet_id || r->group_id != m->group_id || r->tool != m->tool) return 0;
    // Negative counts are refused before they can reach the copying of the arrays.
    if (m->point_count < 0 || m->deduct_rect_count < 0 || m->deduct_poly_count < 0) return 0;

    // Copies first, so that a failed allocation changes nothing.
    bool failed = false;
    geom_point* points = meas_modify__copy_points(m->points, m->point_count, &failed);
    geom_point* rects = meas_modify__copy_points(m->deduct_rects, m->deduct_rect_count, &failed);
    geom_point* polys = meas_modify__copy_points(m->deduct_polys, m->deduct_poly_count, &failed);
    const int point_count = points ? m->point_count : 0;
    // One flag serves all three copies, since a null result alone may just mean an empty list.
    // Copies that did succeed are released here.
    if (failed) {
        free(points);
        free(rects);
        free(polys);
        return 0;
    }

    if (push) {
        save_geometry(v, r, n);
    } else {
        free_geometry(r);
    }
    r->points = points;
    r->point_capacity = r->point_count = r->points_saved = point_count;
    r->open_shape_points = 0;
    r->deduct_rects = rects;
    r->deduct_rect_count = rects ? m->deduct_rect_count : 0;
    r->deduct_polys = polys;
    r->deduct_poly_count = polys ? m->deduct_poly_count : 0;
    meas_hit__measure_box_update(r);
    store->modified = 1;
    return 1;
}

int meas_modify__undo_edit(vector* v, int sheet_id, int* group_id, int* measure_index)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !group_id || !measure_index) return 0;
    if (!store->measurements || !v->edit_undo || v->edit_undo_count <= 0) return 0;

    // The count drops before the checks. With three entries saved, slot 2 is taken and the count
    // becomes 2, so the next push uses slot 2 again.
    edit_undo_entry* e = &v->edit_undo[--v->edit_undo_count];
    const int n = e->measure_index;
    if (e->sheet_id != sheet_id || n < 0 || n >= store->measure_count) {
        meas_modify__free_edit_undo(v);
        return 0;
    }
    saved_measure* r = &store->measurements[n];
    if (r->sheet_id != e->sheet_id || r->group_id != e->group_id || r->tool != e->tool) {
        meas_modify__free_edit_undo(v);
        return 0;
    }
    // The geometry being undone is freed and not kept, so this step cannot be reversed from the
    // stack.
    free_geometry(r);
    r->points = e->points;
    // A null array is always paired with a count of 0, whatever number the entry carries.
    r->point_capacity = r->point_count = r->points_saved = e->points ? e->point_count : 0;
    r->open_shape_points = 0;
    r->deduct_rects = e->deduct_rects;
    r->deduct_rect_count = e->deduct_rects ? e->deduct_rect_count : 0;
    r->deduct_polys = e->deduct_polys;
    r->deduct_poly_count = e->deduct_polys ? e->deduct_poly_count : 0;
    // Ownership has passed to the record. Without this, releasing the stack would free arrays in
    // use, and save_geometry would find the slot occupied.
    e->points = e->deduct_rects = e->deduct_polys = nullptr;
    meas_hit__measure_box_update(r);
    store->modified = 1;
    *group_id = e->group_id;
    *measure_index = n;
    return 1;
}

// Pushing onto and clearing the measurement undo list.
#include "measure/engine/vector_undo.h"

#include "measure/model/meas_modify_progress.h"

#include <cstdlib>

// Keeps the two undo lists of a measuring state, one of measurement indices and one of deductions,
// as fixed-size arrays with a count. The first push allocates the array, clearing frees it, and
// the next push then starts again at count 0. A full list keeps its older entries and drops the
// new one.
void vector_undo__push(vector* v, int n)
{
    if (!v) return;
    if (!v->undo_list) {
        v->undo_list = static_cast<int*>(calloc(VECTOR_UNDO_MAX, sizeof(int)));
        if (!v->undo_list) return;
        v->undo_count = 0;
    }
    if (v->undo_count >= VECTOR_UNDO_MAX) return;
    v->undo_list[v->undo_count++] = n;
}

void vector_undo__clear(vector* v)
{
    if (!v) return;
    free(v->undo_list);
    v->undo_list = nullptr;
    v->undo_count = 0;
}

void vector_undo__push_deduct(vector* v, int kind, int n)
{
    if (!v) return;
    // Must be read before the deduction is stored: it is the slot where the deduction's points
    // will start, and undo cuts the array back to it.
    const int prior_count =
        kind == 0 ? meas_modify__deduct_rect_count(v, n) : meas_modify__deduct_polygon_count(v, n);
    if (!v->deduct_undo_list) {
        v->deduct_undo_list =
            static_cast<deduct_undo_entry*>(calloc(VECTOR_UNDO_MAX, sizeof(deduct_undo_entry)));
        if (!v->deduct_undo_list) return;
        v->deduct_undo_count = 0;
    }
    if (v->deduct_undo_count >= VECTOR_UNDO_MAX) return;
    v->deduct_undo_list[v->deduct_undo_count++] = deduct_undo_entry{kind, n, prior_count};
}

void vector_undo__clear_deducts(vector* v)
{
    if (!v) return;
    free(v->deduct_undo_list);
    v->deduct_undo_list = nullptr;
    v->deduct_undo_count = 0;
}

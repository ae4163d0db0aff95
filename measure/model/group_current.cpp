// The current group of the measuring state.
#include "measure/model/group_current.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// Keeps v->current_group_index at a group of the current phase store or at -1 for none. Two scans
// do the searching: this one runs forward and includes its start index, the other runs backward
// and excludes it, so stepping and choosing after a deletion never test the same index twice.
// group__set_current also decides when the undo list is cleared, whereas the stepping functions
// only return an index.
int first_on_sheet(const vector_saved* store, int sheet_id, int from)
{
    for (int g = from < 0 ? 0 : from; g < store->group_count; g++)
        if (store->groups[g].sheet_id == sheet_id)
            return g;
    return -1;
}

int last_on_sheet_before(const vector_saved* store, int sheet_id, int before)
{
    // Keeps the scan inside the array when the caller's index lies past the end.
    if (before > store->group_count)
        before = store->group_count;
    for (int g = before - 1; g >= 0; g--)
        if (store->groups[g].sheet_id == sheet_id)
            return g;
    return -1;
}

} // namespace

void group__set_current(vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return;
    const int old = v->current_group_index;
    // Set first, so that the early return below leaves no group current.
    v->current_group_index = -1;
    if (n >= store->group_count) {
        vector_undo__clear(v);
        return;
    }
    v->current_group_index = n;
    if (n == -1 || n != old)
        vector_undo__clear(v);
}

void group__check(session_info* s, int sheet_id, vector* v)
{
    const char* log = s ? s->log_path : nullptr;
    report__log(log, "group_aux", __LINE__, REPORT_TRACE, "group__check, top", nullptr);
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return;
    if (!v->basic_mode) {
        if (store->group_count == 0)
            return;
        // A group that is already current stays, even when it lies on another sheet.
        if (v->current_group_index != -1) {
            report__log(log, "group_aux", __LINE__, REPORT_TRACE, "group__check, bottom", nullptr);
            return;
        }
        const int last = store->group_count - 1;
        // A new group at the end wins over earlier ones: with groups 0, 2 and 5 on the sheet and 5
        // last and new, 5 is chosen, not 0.
        if (store->groups[last].sheet_id == sheet_id && store->groups[last].is_new)
            group__set_current(v, last);
        else
            v->current_group_index = first_on_sheet(store, sheet_id, 0);
        report__log(log, "group_aux", __LINE__, REPORT_TRACE, "group__check, bottom", nullptr);
        return;
    }
    if (v->tmp_measure_mode)
        v->current_group_index = -1;
    else if (v->current_group_index == -1)
        v->current_group_index = first_on_sheet(store, sheet_id, 0);
}

void group__select_after_delete(int sheet_id, vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return;
    // After the deletion, index n holds the group that followed the deleted one, so the search
    // starts at n itself and not at n + 1.
    int g = first_on_sheet(store, sheet_id, n);
    if (g == -1)
        g = last_on_sheet_before(store, sheet_id, n);
    group__set_current(v, g);
}

int group__prev_on_sheet(const vector* v, int sheet_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || v->current_group_index < 0)
        return -1;
    return last_on_sheet_before(store, sheet_id, v->current_group_index);
}

int group__next_on_sheet(const vector* v, int sheet_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return -1;
    // With no current group the index is -1, so the search starts at 0 and gives the first group
    // on the sheet.
    return first_on_sheet(store, sheet_id, v->current_group_index + 1);
}

// New, duplicated and resumed groups, and the switch to temporary
// measurements.
#include "measure/model/group_create.h"

#include "core/records/session_info.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/group_current.h"
#include "measure/model/group_items.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"

#include <cstring>

// Builds a group as a local record, hands it to the meas_modify functions and goes on working with
// the index they return. group__new leaves that index in v->current_group_index, and
// group__duplicate picks its copy up from there, so nothing may change the current group between
// the two. Resuming reads the store and changes only the measuring state, while switching to
// temporary measurements sets a mode flag and leaves the stored groups as they are.
bool group__new(session_info*, int sheet_id, vector* v)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return false;
    measure_group group;
    // Fields not filled in below, such as the work type, go to the store as zero or empty text.
    memset(&group, 0, sizeof group);
    // Checked before the symbol is added, so that a sheet without scale units fails without
    // leaving a new symbol in the store.
    if (!meas_modify__scale_units(v, v->current_phase, sheet_id, group.units, sizeof group.units))
        return false;
    group.sheet_id = sheet_id;
    group.color = v->tmp_color;
    util_strncpy(group.location, v->current_location, sizeof group.location);
    symbol_def cross;
    if (!meas_modify__symbol_cross_solid(&cross))
        return false;
    const int symbol_id = meas_modify__add_symbol(v, &cross);
    if (symbol_id <= 0)
        return false;
    group.symbol_id = symbol_id;
    // The group carries both the symbol's id and its index. The index can be looked up only now,
    // since the symbol may have just been added.
    group.symbol_index = vector_saved__symbol_index(store, symbol_id);
    const int n = meas_modify__add_group(v, &group);
    if (n < 0)
        return false;
    group__set_current(v, n);
    return true;
}

void group__duplicate(session_info* s, wxWindow* parent, int sheet_id, vector* v, int n)
{
    if (!group__new(s, sheet_id, v))
        return;
    const vector_saved* store = meas_modify__current_store(v);
    // group__new made the new group current, so this is the index of the copy.
    const int copy_index = v->current_group_index;
    // Both are local copies of stored records. The style changes below reach the store only
    // through meas_modify__set_group.
    measure_group source, copy;
    if (!vector_saved__get_group(store, n, &source) ||
        !vector_saved__get_group(store, copy_index, &copy))
        return;
    copy.line_width = source.line_width;
    copy.color = source.color;
    // Id and index are taken over together. The index holds for the copy as well because both
    // groups are in the same store.
    copy.symbol_id = source.symbol_id;
    copy.symbol_index = source.symbol_index;
    util_strncpy(copy.work_type, source.work_type, sizeof copy.work_type);
    if (!meas_modify__set_group(v, copy_index, &copy))
        return;
    if (copy.work_type[0])
        vector_annot_aux__legend_refresh(v, copy.sheet_id);
    group__update(s, sheet_id, v, copy_index);
    // Items added below land after the source's, so only the items there
    // now are copied.
    const int items = vector_saved__item_count(store);
    for (int i = 0; i < items; i++) {
        if (vector_saved__item_group_id(store, i) != source.group_id)
            continue;
        measure_item item;
        if (!vector_saved__get_item(store, i, &item) ||
            !group__add_item(s, v, copy_index, &item, parent))
            break;
    }
    // Runs once after the loop, also when a refused item ended it early, so that the items already
    // added are recalculated.
    group__recalc_items(sheet_id, v, copy_index);
}

bool group__resume_like_group(session_info* s, frame_info* f, const sheet_xform* view, vector* v,
                              const char* cksum)
{
    const char* log = s ? s->log_path : nullptr;
    report__log(log, "group_aux", __LINE__, REPORT_TRACE, "calling vector__measure_off", nullptr);
    // Comes before all checks, so measuring is off even when the result is false.
    vector__measure_off(s, f, nullptr, v, false, false);
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !cksum)
        return false;
    int last = -1, dpi = -1;
    int checked_group_id = 0;
    bool checked_matches = false;
    for (int i = 0; i < store->measure_count; i++) {
        const int group_id = vector_saved__measure_group_id(store, i);
        // The checksum is compared once for each run of measurements with the same group id. Group
        // ids 4, 4, 4, 7 need two look-ups instead of four; a later 4 would be looked up again.
        if (group_id != checked_group_id) {
            measure_group group;
            const int g = vector_saved__find_group(store, group_id);
            if (g < 0 || !vector_saved__get_group(store, g, &group))
                return false;
            checked_group_id = group_id;
            checked_matches = !strcmp(group.compare_cksum, cksum);
        }
        // The loop goes on after a match because the last one counts: matches at 2 and 5 give 5.
        if (checked_matches)
            last = i;
    }
    if (last < 0)
        return false;
    // The DPI of the sheet of the last match's group.
    measure_group group;
    // The result needs no check, since the loop above already read this group.
    vector_saved__get_group(store, vector_saved__find_group(store, store->measurements[last].group_id),
                            &group);
    vector_saved__scale_dpi(store, group.sheet_id, &dpi, nullptr, nullptr);
    measure m;
    vector_saved__get_measure(store, last, &m);
    vector__set_tool(s, f, nullptr, v, &m, m.tool, dpi, true);
    // The view's DPI loses its fraction before the comparison, so 150.7 counts as 150. Without a
    // view the saved copy is dropped.
    if (view && dpi == (int)view->dpi)
        vector_copy__last_single(log, v, true, last, -1);
    else
        vector_copy__free_saved(v);
    return true;
}

void group__start_temporary(session_info* s, frame_info* f, view* w, vector* v, wxWindow* parent)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!v)
        return;
    // Must read tmp_measure_mode before it is set below. A repeated call in temporary mode
    // therefore shows no message.
    if (store && store->measure_count > 0 && !v->tmp_measure_mode)
        MessageBox_replace("The saved measurements will be hidden while you use temporary "
                           "measurements.\n(Clear this from Item Summary to restore.)",
                           "Kendavor Measurement", MB_OK | MB_ICON_INFORMATION, parent);
    v->tmp_measure_mode = 1;
    // group__summary_text shows -1 as "Temporary" while the mode is on and tmp_cleared is not set.
    v->current_group_index = -1;
    // The view image still holds the saved measurements: it is rebuilt
    // without them, not merely repainted.
    vector__regen_all(s, f, w, false);
}

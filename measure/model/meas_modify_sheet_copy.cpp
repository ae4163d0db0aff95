// Copying a sheet's take-off into another store and sheet, deleting a
// sheet's take-off, and the scan of the item options in use.
#include "measure/model/meas_modify_sheet_copy.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

// Duplicates a sheet's take-off through the same calls that edit a store, removes a sheet's
// take-off, and raises session options from stored items. A copy runs from scale to annotations to
// legend to groups, and each group brings its measurements before its items. Source and
// destination may share one store, so the copying loops fix their counts beforehand and index the
// arrays afresh instead of holding pointers into them. Copying measurements relies on the
// destination's measuring flag, which is raised for that step and then restored. A failed step
// ends the copy without undoing earlier ones.
static void trace(const session_info* s, int line, const char* message)
{
    if (s && s->log_path) report__log(s->log_path, __FILE__, line, REPORT_TRACE, message, nullptr);
}

// Copies the annotations of sheet a of `from` into the current store of
// `to` as new annotations of sheet b, each once, in the order of its first
// record, its revisions renumbered from 0. 0 when a first record is no
// revision 0 or a save fails.
static int copy_annotations(const vector_saved* from, int a, vector* to, int b)
{
    const int records = from->annotation_count; // `from` may grow when it is `to`
    std::vector<int> done;
    for (int i = 0; i < records; i++) {
        const int annot_id = from->annotations[i].annot_id;
        if (from->annotations[i].sheet_id != a) continue;
        bool seen = false;
        for (int id : done) seen = seen || id == annot_id;
        if (seen) continue;
        done.push_back(annot_id);
        if (from->annotations[i].rev != 0) return 0;

        // The value -1 marks that no record of this annotation has been saved yet. The id that the
        // first save leaves in copy.annot_id is passed with the later records, so they join the
        // same new annotation as further revisions.
        int new_id = -1;
        for (int k = i; k < records; k++) {
            if (from->annotations[k].sheet_id != a || from->annotations[k].annot_id != annot_id)
                continue;
            annot copy;
            int saved = vector_saved__get_annot(from, k, &copy);
            if (saved) {
                copy.sheet_id = b;
                copy.annot_id = new_id;
                int rev = -1;
                saved = meas_modify__save_annot(to, &copy, false, new_id == -1 ? nullptr : &rev,
                                                copy.user_id);
                new_id = copy.annot_id;
            }
            // Released before the result is checked, so a failed save does not leak the copy.
            vector_saved__free_annot(&copy);
            if (!saved) return 0;
        }
    }
    return 1;
}

// The id in the destination of the symbol of a copied group; 0 when it
// cannot be copied.
static int destination_symbol(const vector_saved* from, vector* to, int symbol_id)
{
    const int index = vector_saved__symbol_index(from, symbol_id);
    symbol_def symbol;
    if (index < 0 || !vector_saved__get_symbol(from, index, &symbol)) return 0;
    return meas_modify__add_symbol(to, &symbol);
}

// Copies measurement k of `from` into the destination as a measurement of
// group index g (id group_id) on sheet b, points checked against w x h.
static int copy_measure(session_info* s, const vector_saved* from, int k, vector* to, int b,
                        int g, int group_id, int w, int h)
{
    measure copy;
    if (!vector_saved__get_measure_copy(from, k, &copy)) {
        vector_saved__free_measure_copy(&copy);
        return 0;
    }
    // Points can only be appended to the current measurement, so a new one is begun first and its
    // index n fetched for the style, deduction and totals steps.
    int ok = meas_modify__new_measure(to, b, group_id, copy.scale, copy.tool);
    const int n = ok ? meas_modify__current_measure_index(to) : -1;
    ok = n >= 0 && meas_modify__set_measure_style(to, g, n, &copy);
    for (int i = 0; ok && i < copy.point_count; i++)
        ok = meas_modify__add_current_point(to, copy.points[i], w, h);
    vector_saved* store = meas_modify__current_store(to);
    if (ok && store && !to->basic_mode) {
        // The record is addressed by index only now, after the measurement and its points have
        // been added, because adding may move the array.
        saved_measure* r = &store->measurements[n];
        free(r->deduct_rects);
        free(r->deduct_polys);
        // The deduction arrays change owner instead of being duplicated: the record's own are
        // freed, the copy's are taken over, and the copy's pointers are nulled so that freeing the
        // copy below does not release them a second time.
        r->deduct_rects = copy.deduct_rects;
        r->deduct_rect_count = copy.deduct_rects ? copy.deduct_rect_count : 0;
        r->deduct_polys = copy.deduct_polys;
        r->deduct_poly_count = copy.deduct_polys ? copy.deduct_poly_count : 0;
        copy.deduct_rects = copy.deduct_polys = nullptr;
        store->modified = 1;
        ok = __set_point_stats_from_measurement(s, to, n, &copy);
    } else {
        ok = 0;
    }
    vector_saved__free_measure_copy(&copy);
    return ok;
}

// Copies the groups of sheet a with their measurements and items.
static int copy_groups(session_info* s, vector* source, const vector_saved* from, int a,
                       vector* to, int b, int w, int h)
{
    const int groups = from->group_count;
    // Remembers the last symbol mapped, so neighbouring groups with the same symbol share one
    // lookup. Symbol ids 4, 4, 9, 4 call destination_symbol three times, as only the immediately
    // preceding id is kept.
    int previous_symbol = INT_MIN, mapped_symbol = 0;
    for (int i = 0; i < groups; i++) {
        if (from->groups[i].sheet_id != a) continue;
        // Taken by value, because the ids are changed for the destination and add_group may move
        // the array being read when both stores are the same.
        measure_group group = from->groups[i];
        const int source_group_id = group.group_id;
        if (source != to) {
            if (group.symbol_id != previous_symbol) {
                previous_symbol = group.symbol_id;
                mapped_symbol = destination_symbol(from, to, group.symbol_id);
                if (mapped_symbol == 0) return 0;
            }
            group.symbol_id = mapped_symbol;
            // A symbol's position can differ between stores, so the index is looked up again from
            // the mapped id.
            group.symbol_index =
                vector_saved__symbol_index(meas_modify__current_store(to), mapped_symbol);
        }
        group.sheet_id = b;
        const int g = meas_modify__add_group(to, &group);
        if (g < 0 || !meas_modify__keep_group(to, g)) return 0;
        // g is only a position in the group array; measurements and items refer to their group by
        // this id.
        const int group_id = meas_modify__current_store(to)->groups[g].group_id;

        const int measures = from->measure_count;
        for (int k = 0; k < measures; k++) {
            // Within one store the count also covers measurements copied for earlier groups, but
            // those carry new group ids and are passed over here.
            if (from->measurements[k].group_id != source_group_id) continue;
            if (!copy_measure(s, from, k, to, b, g, group_id, w, h)) return 0;
        }
        const int items = from->item_count;
        for (int k = 0; k < items; k++) {
            if (from->items[k].group_id != source_group_id) continue;
            // A copy is needed because set_generic and add_item may change the store this item is
            // read from.
            const measure_item item = from->items[k];
            char desc[VS_DESC_SIZE];
            vector_saved__generic_desc(from, item.item_num, desc, (int)sizeof desc);
            // An empty description must not be passed on, since set_generic would then remove the
            // one the destination already has for this item_num.
            if (desc[0] != '\0' && !meas_modify__set_generic(to, item.item_num, desc)) return 0;
            if (!meas_modify__add_item(to, group_id, &item)) return 0;
        }
    }
    return 1;
}

int meas_modify__copy_sheet(session_info* s, vector* source, int a, vector* destination, int b)
{
    trace(s, __LINE__, "Top of meas_modify__copy_sheet");
    const vector_saved* from = meas_modify__current_store(source);
    vector_saved* to = meas_modify__current_store(destination);
    if (!from || !to) return 0;

    int w = 0, h = 0, dpi = -1;
    double factor = 0.0;
    char units[VS_UNITS_SIZE] = "";
    if (vector_saved__scale_dpi(from, a, &dpi, nullptr, nullptr)) {
        // Needed besides set_scale, which stores no dpi. It also gives sheet b a record when the
        // source factor is 0 and set_scale is skipped.
        if (!meas_modify__ensure_scale(destination, b, dpi)) return 0;
        // A size with a side of 0 or less is carried over as 0 x 0, which check_dpi later treats
        // as unknown and fills in. The same w and h go along with each copied point.
        if (!meas_modify__scale_size(source, a, &w, &h)) w = h = 0;
        meas_modify__scale_units(source, source->current_phase, a, units, (int)sizeof units);
        factor = meas_modify__scale_factor(source, source->current_phase, a);
        if (factor != 0 && !meas_modify__set_scale(destination, b, factor, units, w, h, true))
            return 0;
    }
    if (!copy_annotations(from, a, destination, b)) return 0;
    // Tested after the annotations, so a sheet without a factor still gets those copied and counts
    // as a success.
    if (factor == 0) return 1;

    sheet_legend legend;
    if (vector_saved__get_legend(from, a, &legend)) {
        legend.sheet_id = b;
        meas_modify__set_legend(destination, &legend);
    }

    // Appending points needs the measuring flag; what the destination was
    // doing is put back whatever happens.
    const unsigned char was_measuring = destination->measuring;
    destination->measuring = 1;
    const int ok = copy_groups(s, source, from, a, destination, b, w, h);
    destination->measuring = was_measuring;
    to->in_progress = -1;
    trace(s, __LINE__, ok ? "meas_modify__copy_sheet, success" : "meas_modify__copy_sheet, failed");
    return ok;
}

int meas_modify__delete_sheet(vector* v, int sheet_id)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store) return 0;
    // g moves on only past groups that stay; after a deletion the same index is examined again,
    // since another group may now be there. Groups go first, so a refusal leaves legend,
    // annotations and scale untouched.
    for (int g = 0; g < store->group_count;) {
        if (store->groups[g].sheet_id != sheet_id) {
            g++;
            continue;
        }
        if (!meas_modify__delete_group(v, g)) return 0;
    }
    // The result is ignored because 0 may just mean that the sheet has no legend. The same holds
    // for clear_scale below.
    meas_modify__delete_legend(v, sheet_id);
    if (!v->basic_mode) {
        // Closes the gaps in one pass and keeps the order. With records of sheets 1, 2, 1, 3 and
        // sheet 1 deleted, slots 0 and 1 end up holding sheets 2 and 3, and slots 2 and 3 are
        // zeroed.
        int kept = 0;
        for (int i = 0; i < store->annotation_count; i++) {
            saved_annot* r = &store->annotations[i];
            if (r->sheet_id == sheet_id) {
                vector_saved__free_annot_record(r);
                continue;
            }
            store->annotations[kept++] = *r;
        }
        if (kept < store->annotation_count)
            memset(&store->annotations[kept], 0,
                   sizeof(saved_annot) * (size_t)(store->annotation_count - kept));
        store->annotation_count = kept;
        store->modified = 1;
    }
    meas_modify__clear_scale(v, sheet_id);
    return 1;
}

void meas_modify__scan_item_options(session_info* s, vector* v)
{
    if (!s || !meas_modify__current_store(v)) return;
    // A phase count of 0 still scans phase 0.
    const int phases = s->phase_count > 0 ? s->phase_count : 1;
    for (int p = 0; p < phases; p++) {
        const vector_saved* store = meas_modify__phase_store(v, p);
        if (!store) continue;
        for (int i = 0; i < store->item_count; i++) {
            const measure_item& item = store->items[i];
            if (!s->show_areas_count
                && (strcasecmp(item.raw_what, "Area Count") == 0
                    || strcasecmp(item.raw_what, "Length Count") == 0))
                s->show_areas_count = 1;
            // An addend variable counts even when the numeric addend is 0.
            if (!s->show_addend && (item.addend != 0 || item.addend_var[0] != '\0'))
                s->show_addend = 1;
        }
    }
}

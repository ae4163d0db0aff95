// Applying a sheet's new scale (see scale_apply.h).
#include "ui/measure/scale_apply.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/group_create.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/measure/measure_window_controls.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>
#include <wx/intl.h>
#include <wx/string.h>

namespace {

// Carries a sheet's new scale over to what is already measured on it. apply_new_sheet_scale reads
// the units and factor of the current phase, collects the sheet's groups and lets survey decide
// whether the change can be offered. A yes leads to rescale and ends there; the other outcomes,
// except a failed read, go on to follow_current_group. The collected entries are store indexes, so
// groups and measurements must not be added, removed or reordered between collect and the end of
// rescale.
const char k_caption[] = "Measure Scale";

// A group of the sheet and its measurements, in store order.
struct sheet_group {
    // The position in the store, which the group calls take; group_id is the value measurements
    // refer to.
    int index;
    int group_id;
    std::vector<int> measures;
};

struct sheet_groups {
    std::vector<sheet_group> groups;
    bool read_failed = false;
};

// The sheet's groups in store order with their measurements, found in one
// pass over each list.
sheet_groups collect(const vector_saved* store, int sheet_id)
{
    sheet_groups out;
    const int group_count = vector_saved__group_count(store);
    std::vector<int> slot_of;   // group index -> position in out.groups, -1 for other sheets
    // With groups on sheets 7, 3 and 7, collecting sheet 7 fills this with 0, -1, 1, so a
    // measurement of group index 2 lands in out.groups[1].
    slot_of.assign((size_t)(group_count > 0 ? group_count : 0), -1);
    for (int g = 0; g < group_count; g++) {
        if (vector_saved__group_sheet_id(store, g) != sheet_id)
            continue;
        slot_of[(size_t)g] = (int)out.groups.size();
        out.groups.push_back(sheet_group{g, vector_saved__group_id(store, g), {}});
    }
    const int measure_count = vector_saved__measure_count(store);
    for (int n = 0; n < measure_count; n++) {
        const int g = vector_saved__find_group(store, vector_saved__measure_group_id(store, n));
        // A measurement whose group is not found, or lies on another sheet, is left out.
        if (g >= 0 && slot_of[(size_t)g] >= 0)
            out.groups[(size_t)slot_of[(size_t)g]].measures.push_back(n);
    }
    return out;
}

bool units_differ(const char* a, const char* b)
{
    // Case is ignored, so "FT" and "ft" count as the same units.
    return strcasecmp(a, b) != 0;
}

void trace(session_info* s, int line, const char* text)
{
    report__log(s ? s->log_path : nullptr, "vector_dialog", line, REPORT_TRACE, text, nullptr);
}

void info(const char* text, wxWindow* parent)
{
    measure_message(text, k_caption, MB_OK | MB_ICON_INFORMATION, parent);
}

const char k_units_changed[] =
    "The new scale will only apply to new measurements\non this sheet because the Units have "
    "changed.\nIf you need to apply the new units to existing\nmeasurements they will need to be "
    "deleted and re-created.";
const char k_scales_differ[] =
    "The new scale will only apply to new measurements\non this sheet since existing measurements "
    "have\ndiffering scales. If you need to apply the new scale\nto existing measurements they "
    "will need to be deleted\nand re-created.";

// The outcome of looking at the sheet's groups.
enum survey_result { SURVEY_EXPLAINED, SURVEY_NOTHING, SURVEY_OFFER, SURVEY_FAILED };

// Steps 3 to 5: whether the new scale may be offered, with the shared
// scale of the measurements in *shared (-1 when there are none).
int survey(session_info* s, frame_info* f, view* w, vector* v, const sheet_groups& sheet,
           const char* units, double* shared, wxWindow* parent)
{
    const vector_saved* store = meas_modify__current_store(v);
    char group_units[VS_UNITS_SIZE];
    for (const sheet_group& g : sheet.groups) {
        if (!meas_modify__group_units(v, g.index, group_units, sizeof group_units))
            return SURVEY_FAILED;
        // A group without items or measurements holds nothing measured in its old units, so its
        // units do not stand in the way of the offer.
        const bool used = meas_modify__group_item_count(store, g.group_id) > 0 ||
                          !g.measures.empty();
        if (used && units_differ(group_units, units)) {
            // The dimensions are updated before the message, so they have been handled even though
            // the measurements keep their scale.
            vector_annot__update_dimensions(s, f, w, v);
            info(_(k_units_changed).utf8_str(), parent);
            return SURVEY_EXPLAINED;
        }
    }
    bool met = false, differ = false;
    double reference = -1;
    for (const sheet_group& g : sheet.groups)
        for (int n : g.measures) {
            measure m;
            if (!vector_saved__get_measure(store, n, &m))
                return SURVEY_FAILED;
            if (!met) {
                // The first measurement sets the reference and the rest are compared with it
                // exactly: 0.5, 0.5, 0.25 counts as differing.
                reference = m.scale;
                met = true;
            } else if (m.scale != reference) {
                // The loop goes on after a difference, so a later measurement that cannot be read
                // still gives SURVEY_FAILED before any message appears.
                differ = true;
            }
        }
    *shared = met ? reference : -1;
    if (differ) {
        vector_annot__update_dimensions(s, f, w, v);
        info(_(k_scales_differ).utf8_str(), parent);
        return SURVEY_EXPLAINED;
    }
    // Dimensions alone are enough for an offer; *shared is then still -1.
    if (!met && !vector_annot__sheet_has_dimension(w, v))
        return SURVEY_NOTHING;
    return SURVEY_OFFER;
}

// Step 7: every measurement of the sheet takes `factor`, group by group,
// and the groups' items are recalculated. Stops at the first measurement
// that cannot be read or written, and says how many kept their old scale.
void rescale(session_info* s, frame_info* f, view* w, vector* v, const sheet_groups& sheet,
             double factor, wxWindow* parent)
{
    vector_annot__update_dimensions(s, f, w, v);
    const vector_saved* store = meas_modify__current_store(v);
    int total = 0, done = 0;
    // Counted before any change, so that a failure can be reported as total less done.
    for (const sheet_group& g : sheet.groups)
        total += (int)g.measures.size();
    bool failed = false;
    for (const sheet_group& g : sheet.groups) {
        for (int n : g.measures) {
            measure m;
            if (failed || !vector_saved__get_measure(store, n, &m)) {
                failed = true;
                break;
            }
            // The whole record was read first and only its scale is replaced, so the other values
            // are written back as they were.
            m.scale = factor;
            if (!meas_modify__set_measure_style(v, g.index, n, &m)) {
                failed = true;
                break;
            }
            done++;
        }
        // This also runs for the group in which the failure happened, because its earlier
        // measurements may already carry the new scale. Later groups are left alone.
        group__recalc_items(w->sheet_id, v, g.index);
        if (failed)
            break;
    }
    if (failed) {
        // With groups of 3 and 2 measurements and a failure at the fourth, total is 5, done is 3
        // and 2 are reported.
        const int left = total - done;
        wxString text = wxString::Format(
            wxPLURAL("%d measurement on this sheet could not be given the new scale and keeps "
                     "its old one.",
                     "%d measurements on this sheet could not be given the new scale and keep "
                     "their old one.",
                     left),
            left);
        info(text.utf8_str(), parent);
    }
    vector__show_status(f, w, v);
}

// Step 8: the group measured into next carries the new units.
void follow_current_group(session_info* s, frame_info* f, view* w, vector* v, const char* units,
                          wxWindow* parent)
{
    const int n = v->current_group_index;
    const vector_saved* store = meas_modify__current_store(v);
    // A negative index means there is no current group to follow.
    if (n < 0 || !store)
        return;
    measure_group group;
    char group_units[VS_UNITS_SIZE];
    if (!vector_saved__get_group(store, n, &group) ||
        !meas_modify__group_units(v, n, group_units, sizeof group_units))
        return;
    bool has_measures = false;
    const int measure_count = vector_saved__measure_count(store);
    // Measurements refer to their group by id, not by index, and one match is enough.
    for (int m = 0; m < measure_count && !has_measures; m++)
        has_measures = vector_saved__measure_group_id(store, m) == group.group_id;
    const bool has_items = meas_modify__group_item_count(store, group.group_id) > 0;
    const bool same_units = !units_differ(group_units, units);
    // An empty group can take the new units in place, with no need for another group.
    if (!has_items && !has_measures) {
        if (!same_units) {
            util_strncpy(group.units, units, sizeof group.units);
            meas_modify__set_group(v, n, &group);
        }
        return;
    }
    // Past this point the group has measurements, or it has items in other units. Items alone in
    // the same units need no change, and measuring stays on.
    if (!has_measures && same_units)
        return;
    trace(s, __LINE__, "calling vector_measure_off");
    // Measuring is turned off before group__new, so the shape in progress is not left running
    // while the group changes.
    vector__measure_off(s, f, w, v, false, false);
    // A new group is made only when the old one has items and its units differ. With equal units,
    // turning measuring off is enough.
    if (!has_items || same_units)
        return;
    group__new(s, w->sheet_id, v);
    info(_("A new Measurement has been created since the new\nunits did not match the current "
           "measurement.")
             .utf8_str(),
         parent);
}

} // namespace

void apply_new_sheet_scale(session_info* s, frame_info* f, view* w, vector* v, wxWindow* parent)
{
    trace(s, __LINE__, "top of apply_new_sheet_scale");
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w)
        return;
    char units[VS_UNITS_SIZE];
    // Without units for this phase and sheet there is nothing to compare, so no group is touched.
    if (!meas_modify__scale_units(v, v->current_phase, w->sheet_id, units, sizeof units))
        return;
    const double factor = meas_modify__scale_factor(v, v->current_phase, w->sheet_id);
    const sheet_groups sheet = collect(store, w->sheet_id);
    double shared = -1;
    const int found = survey(s, f, w, v, sheet, units, &shared, parent);
    if (found == SURVEY_FAILED)
        return;
    // Scales closer than 1e-6 count as equal: 0.25 against 0.2500001 asks nothing. The -1 of a
    // sheet with only dimensions differs from any positive factor, so the question is asked. The
    // negated test also lets a NaN through to the question, which a plain >= would not.
    if (found == SURVEY_OFFER && !(fabs(shared - factor) < 1e-6)) {
        if (measure_message(_("Do you want the new scale applied to the existing\nmeasurements on "
                              "this sheet?")
                                .utf8_str(),
                            k_caption, MB_YES_NO | MB_ICON_QUESTION, parent) == MB_YES) {
            rescale(s, f, w, v, sheet, factor, parent);
            // Survey found no used group in other units, so after a yes the current group needs no
            // follow-up here.
            return;
        }
    }
    // Reached after an explanation, with nothing to rescale, with an unchanged scale, or when the
    // user answers no.
    follow_current_group(s, f, w, v, units, parent);
}

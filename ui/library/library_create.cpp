// Items from library entries (see library_create.h).
#include "ui/library/library_create.h"

#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "imaging/view_refresh.h"
#include "measure/model/group_create.h"
#include "measure/model/group_current.h"
#include "measure/model/group_item_formula.h"
#include "measure/model/group_items.h"
#include "measure/model/group_library.h"
#include "measure/model/group_update.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "volume/kds_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// Turns rows of the library list into measurement items and puts an entry's look on a group.
// Gathering reads the selected entries and reports which colours, symbols and widths they hold, so
// that a caller can settle one of each and hand them to apply_attributes for the current group.
// do_create_items reads its rows afresh and, with separate groups, takes the look from each entry
// itself. Group changes work on a copy that is stored back before the group is updated.
time_t (*library_clock)() = nullptr;

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library", line, REPORT_TRACE, text, nullptr);
}

struct item_deleter {
    void operator()(measure_item* item) const { free(item); }
};
using item_ptr = std::unique_ptr<measure_item, item_deleter>;

// Memory from calloc, hence the deleter's free. The pointer is null when memory runs out, and both
// callers test it before reading an entry.
item_ptr new_item()
{
    return item_ptr((measure_item*)calloc(1, sizeof(measure_item)));
}

bool read_entry(session_info* s, long row, measure_item* item)
{
    if (row < 0 || row >= s->lib_row_count)
        return false;
    const library_list_row& r = s->lib_rows[row];
    return library_db__get_entry(&s->item_db, r.source_id, r.entry_id, item) == 1;
}

bool has_store(const vector* v)
{
    return v->current_phase >= 0 && meas_modify__current_store(v) != nullptr;
}

// Gives the current group the entry's colour, symbol and line width, as
// far as the options allow.
bool put_entry_look(session_info* s, view* w, vector* v, const measure_item& entry)
{
    const bool color = entry.has_color && s->lib_apply_color;
    const bool symbol = entry.symbol_id != 0 && s->lib_apply_symbol;
    // An entry with nothing to put on counts as success. The line width has no option, so it is
    // put on even when colour and symbol are switched off.
    if (!color && !symbol && entry.line_width == 0 && !entry.line_width_var[0])
        return true;
    vector_saved* store = meas_modify__current_store(v);
    measure_group g;
    if (!vector_saved__get_group(store, v->current_group_index, &g))
        return false;
    if (color)
        g.color = rgb_color{entry.r, entry.g, entry.b};
    symbol_def def;
    // A symbol the library cannot find leaves the group's symbol as it was, and colour and width
    // still go on. When a found symbol cannot be added, the call ends before the edited copy is
    // stored.
    if (symbol && library__get_symbol_by_id(v, entry.symbol_id, entry.source_id, &def)) {
        const int id = meas_modify__add_symbol(v, &def);
        if (id <= 0)
            return false;
        g.symbol_id = id;
        g.symbol_index = vector_saved__symbol_index(meas_modify__current_store(v), id);
    }
    // The variable wins: an entry with both passes on just the variable, whereas apply_attributes
    // writes both when given both.
    if (entry.line_width_var[0])
        util_strncpy(g.line_width_var, entry.line_width_var, sizeof g.line_width_var);
    else if (entry.line_width != 0)
        g.line_width = entry.line_width;
    if (!meas_modify__set_group(v, v->current_group_index, &g))
        return false;
    group__update(s, w->sheet_id, v, v->current_group_index);
    return true;
}

} // namespace

// An early return leaves `readable` false, and what was gathered up to then is partial. With no
// rows the result is readable and empty.
library_pick library_create__gather(session_info* s, vector* v, const std::vector<long>& rows,
                                    bool separate)
{
    library_pick pick;
    item_ptr entry = new_item();
    if (!entry)
        return pick;
    bool have_width = false;
    for (long row : rows) {
        if (!read_entry(s, row, entry.get()) || !entry->raw_what[0])
            return pick;
        if (!separate) {
            if (entry->line_width != 0) {
                // A width of 0 means the entry has none and is not compared. Widths 4, 0 and 4
                // give 4 without a difference; 4, 0 and 6 set widths_differ while line_width stays
                // 4.
                if (!have_width) {
                    pick.line_width = entry->line_width;
                    have_width = true;
                } else if (entry->line_width != pick.line_width) {
                    pick.widths_differ = true;
                }
            }
            if (entry->line_width_var[0]) {
                if (pick.line_width_var.empty())
                    pick.line_width_var = entry->line_width_var;
                else if (strcasecmp(pick.line_width_var.c_str(), entry->line_width_var) != 0)
                    pick.widths_differ = true;
            }
        }
        if (entry->has_color) {
            rgb_color c{entry->r, entry->g, entry->b};
            bool seen = false;
            for (const rgb_color& k : pick.colors)
                seen = seen || (k.r == c.r && k.g == c.g && k.b == c.b);
            if (!seen)
                pick.colors.push_back(c);
        }
        symbol_def def;
        if (entry->symbol_id != 0 &&
            library__get_symbol_by_id(v, entry->symbol_id, entry->source_id, &def)) {
            bool seen = false;
            // The checksum decides, not the id or name, so the same symbol from two libraries is
            // offered once, while different symbols sharing a name both stay.
            for (const symbol_def& k : pick.symbols)
                seen = seen || strcmp(k.checksum, def.checksum) == 0;
            if (!seen)
                pick.symbols.push_back(def);
        }
    }
    // A number and a variable cannot be reduced to one common width, so having both among the
    // entries counts as a difference.
    if (!separate && have_width && !pick.line_width_var.empty())
        pick.widths_differ = true;
    std::stable_sort(pick.symbols.begin(), pick.symbols.end(),
                     [](const symbol_def& a, const symbol_def& b) {
                         return strcasecmp(a.name, b.name) < 0;
                     });
    pick.readable = true;
    return pick;
}

int library__iso_week(time_t when)
{
    struct tm local;
    localtime_r(&when, &local);
    // %V yields 01 to 53, which atoi turns into a plain number. Days around New Year can fall in a
    // week of the neighbouring year: 1 January 2021 gives 53.
    char text[8] = "";
    strftime(text, sizeof text, "%V", &local);
    return atoi(text);
}

bool library__note_use(session_info* s, int source_id, time_t now)
{
    char key[64];
    snprintf(key, sizeof key, "/Lib_Used/%d/%d", s->user_id, source_id);
    // No week number equals -1, so a library without a stored week is reported at its first use.
    int last = -1;
    util_wx_config_read_int(s->config, key, &last, -1);
    const int week = library__iso_week(now);
    if (last == week)
        return false;
    kds_track_lib(s, source_id);
    util_wx_config_write_int(s->config, key, week);
    return true;
}

void library_create__set_clock(time_t (*clock)())
{
    library_clock = clock;
}

bool do_create_items(session_info* s, frame_info* f, view* w, vector* v, bool separate,
                     const std::vector<long>& rows, wxWindow* parent)
{
    trace(s, __LINE__, "do_create_items");
    if (!has_store(v))
        return false;
    item_ptr entry = new_item();
    if (!entry)
        return false;
    // The group to return to at the end. With an empty current group 4 and three separate entries,
    // 4 takes the first entry, group__new runs twice and 4 becomes current again; had 4 held
    // items, the first new group would take its place here.
    int first_group = v->current_group_index;
    bool created = false;
    bool first_item = true;
    for (long row : rows) {
        if (!read_entry(s, row, entry.get()))
            return false;
        library__note_use(s, entry->source_id, library_clock ? library_clock() : time(nullptr));
        trace(s, __LINE__, "do_create_items");
        // Only a group this call makes starts its item at a raw quantity of
        // 0; an empty current group used for the first entry keeps the
        // totals shown for it.
        bool fresh = false;
        if (separate) {
            const bool reuse = first_item && v->current_group_index >= 0 &&
                               meas_modify__group_is_empty(v, v->current_group_index);
            if (!reuse) {
                if (!group__new(s, w->sheet_id, v))
                    return false;
                fresh = true;
                if (first_item)
                    first_group = v->current_group_index;
            }
            if (!put_entry_look(s, w, v, *entry))
                return false;
        }
        first_item = false;
        if (entry->global) {
            const double rate = library_db__get_prod_rate(&s->item_db, entry->item_num);
            if (rate > 0)
                entry->labor_unit = rate;
        }
        const int group_id = vector_saved__group_id(meas_modify__current_store(v),
                                                    v->current_group_index);
        if (group_id < 1)
            return false;
        entry->group_id = group_id;
        // The order counts: the raw kind comes from raw_what, then the raw quantity is set, and
        // the item quantity is calculated from the filled item before it is added.
        entry->raw_kind = item_calc_unit_kind(entry->raw_what);
        group__set_item_raw(&s->raw_totals, fresh, entry.get());
        item_calc_item_quantity(entry.get());
        // Leaves the loop and not the function, so items made before a failed add still count in
        // the result, and the current group and the sample are still brought up to date.
        if (!group__add_item(s, v, v->current_group_index, entry.get(), parent))
            break;
        trace(s, __LINE__, "do_create_items");
        group__apply_variables(s, f, v, v->current_group_index, w->sheet_id, parent);
        group__set_generic_from_library(v, entry->item_num);
        created = true;
    }
    if (separate && first_group >= 0)
        group__set_current(v, first_group);
    // The window may stay open (Auto Close off): its sample shows the
    // group's new colour or symbol.
    library__show_current_sample(v, parent);
    return created;
}

bool apply_attributes(session_info* s, frame_info* f, view* w, vector* v, double line_width,
                      const char* line_width_var, const rgb_color* color,
                      const symbol_def* symbol)
{
    trace(s, __LINE__, "top apply_attributes");
    if (!has_store(v))
        return false;
    const bool has_var = line_width_var && line_width_var[0];
    // A width of 0, an empty variable and a null pointer each mean "leave as it is", so a caller
    // passes just what was chosen.
    if (line_width == 0 && !has_var && !color && !symbol)
        return true;
    measure_group g;
    if (!vector_saved__get_group(meas_modify__current_store(v), v->current_group_index, &g))
        return false;
    if (color)
        g.color = *color;
    if (symbol) {
        // The symbol has to be added first, because the group refers to it by the id and index
        // that result.
        const int id = meas_modify__add_symbol(v, symbol);
        if (id <= 0)
            return false;
        g.symbol_id = id;
        g.symbol_index = vector_saved__symbol_index(meas_modify__current_store(v), id);
    }
    if (line_width != 0)
        g.line_width = line_width;
    if (has_var)
        util_strncpy(g.line_width_var, line_width_var, sizeof g.line_width_var);
    trace(s, __LINE__, "apply_attributes");
    if (!meas_modify__set_group(v, v->current_group_index, &g))
        return false;
    group__update(s, w->sheet_id, v, v->current_group_index);
    // Without counted measures the image is not refreshed. Otherwise the flag is raised before the
    // refresh is called.
    if (s->raw_totals.measure_count > 0) {
        trace(s, __LINE__, "setting regen_needed");
        w->regen_needed = 1;
        image__refresh(s, f, w, nullptr, false);
    }
    return true;
}

// The symbol chooser's rules (see symbol_choices.h).
#include "ui/measure/symbol_choices.h"

#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_edit.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The built-in stamps the chooser offers, in the order they are listed.
int (*const k_offered_builtins[])(symbol_def*) = {
    meas_modify__symbol_cross_solid, meas_modify__symbol_dollar, meas_modify__symbol_paid,
    meas_modify__symbol_do_not_do, meas_modify__symbol_caution};

// Coordinates must match exactly and in the same order, so the same outline starting at another
// point counts as different. The loop is bounded by the array size as well as by point_count, so a
// count that is too large does not read past the array.
bool areas_equal(const symbol_area& a, const symbol_area& b)
{
    if (a.t_flag != b.t_flag || a.w_flag != b.w_flag || a.point_count != b.point_count)
        return false;
    for (int i = 0; i < a.point_count && i < VS_SYMBOL_AREA_POINTS; i++)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y)
            return false;
    return true;
}

bool design_has_area(const symbol_def* design, const symbol_area& area)
{
    for (int i = 0; i < design->area_count && i < VS_SYMBOL_AREAS; i++)
        if (areas_equal(design->areas[i], area))
            return true;
    return false;
}

} // namespace

// The checksum is a symbol's identity: one already listed is refused, so the first source to add
// it wins. A symbol with an empty checksum matches nothing and is added each time. Null means
// either a duplicate or no memory. The returned entry may move when a later add grows the array.
symbol_choice* symbol_choice_add(session_info* s, const symbol_def* symbol, int source, int value)
{
    if (symbol_choices_find(s, symbol->checksum) >= 0)
        return nullptr;
    if (!util_array_reserve(s->symbol_choice_count + 1, &s->symbol_choices,
                            &s->symbol_choice_capacity))
        return nullptr;
    symbol_choice* entry = &s->symbol_choices[s->symbol_choice_count++];
    entry->source = (uint8_t)source;
    entry->value = value;
    entry->symbol = *symbol;
    return entry;
}

int symbol_choice_compare(const void* a, const void* b)
{
    const auto* x = static_cast<const symbol_choice*>(a);
    const auto* y = static_cast<const symbol_choice*>(b);
    const int by_name = strcasecmp(x->symbol.name, y->symbol.name);
    if (by_name != 0)
        return by_name;
    // Equal names are ordered by value. Subtracting two comparisons gives -1, 0 or 1 without the
    // overflow a plain difference could have: 3 against -1 gives 1 - 0 = 1.
    return (x->value > y->value) - (x->value < y->value);
}

void symbol_choices_clear(session_info* s)
{
    free(s->symbol_choices);
    s->symbol_choices = nullptr;
    s->symbol_choice_count = 0;
    // The capacity must drop to 0 with the pointer, or the next reserve would take the freed room
    // as still there.
    s->symbol_choice_capacity = 0;
}

// Gathers the store's symbols, then the library's, then the built-in stamps. The order matters
// because symbol_choice_add keeps the first of equal checksums: a symbol in both store and library
// stays listed with its store index. Without a store, or when a symbol cannot be read, the list
// ends empty and the result is false.
bool symbol_choices_build(session_info* s, vector* vec)
{
    symbol_choices_clear(s);
    const vector_saved* store = meas_modify__current_store(vec);
    if (!store)
        return false;
    symbol_def symbol;
    const int stored = vector_saved__symbol_count(store);
    for (int i = 0; i < stored; i++) {
        if (!vector_saved__get_symbol(store, i, &symbol)) {
            symbol_choices_clear(s);
            return false;
        }
        symbol_choice_add(s, &symbol, SYMBOL_FROM_STORE, i);
    }
    const int in_library = library__symbol_count(vec);
    for (int i = 0; i < in_library; i++) {
        if (!library__get_symbol(vec, i, &symbol)) {
            symbol_choices_clear(s);
            return false;
        }
        // Only a symbol whose source is 0 keeps its library index. The others get -1, which makes
        // symbol_choice_make_available add them to the library when a library caller picks them.
        symbol_choice_add(s, &symbol, SYMBOL_FROM_LIBRARY, symbol.source == 0 ? i : -1);
    }
    for (auto make : k_offered_builtins)
        if (make(&symbol))
            symbol_choice_add(s, &symbol, SYMBOL_FROM_STORE, -1);
    // Sorting comes last and moves entries, so positions and pointers obtained while adding no
    // longer hold.
    qsort(s->symbol_choices, (size_t)s->symbol_choice_count, sizeof(symbol_choice),
          symbol_choice_compare);
    return true;
}

int symbol_choices_find(const session_info* s, const char* checksum)
{
    if (!checksum || !*checksum)
        return -1;
    for (int i = 0; i < s->symbol_choice_count; i++)
        if (strncmp(s->symbol_choices[i].symbol.checksum, checksum, VS_CKSUM_SIZE) == 0)
            return i;
    return -1;
}

// Areas already in the design count neither as added nor as left out. With room for two more and
// five areas offered, one of them already present, the result is 2 and `left_out` is 2. Each added
// area is compared with the later ones, so a repeat within `from` goes in once.
int symbol_design_import_areas(symbol_def* design, const symbol_def* from, int* left_out)
{
    int added = 0, skipped = 0;
    const int count = from->area_count < VS_SYMBOL_AREAS ? from->area_count : VS_SYMBOL_AREAS;
    for (int i = 0; i < count; i++) {
        const symbol_area& area = from->areas[i];
        if (design_has_area(design, area))
            continue;
        if (design->area_count >= VS_SYMBOL_AREAS || design->area_count < 0) {
            skipped++;
            continue;
        }
        design->areas[design->area_count++] = area;
        added++;
    }
    if (left_out)
        *left_out = skipped;
    return added;
}

bool symbol_choice_make_available(vector* vec, int caller, const symbol_choice* entry,
                                  symbol_pick* out)
{
    // The entry's own id and value are right when nothing has to be added; the adding paths below
    // overwrite them. After a false result `out` still holds these first values.
    out->id = entry->symbol.symbol_id;
    out->value = entry->value;
    util_strncpy(out->name, entry->symbol.name, sizeof out->name);
    const bool builtin = entry->source == SYMBOL_FROM_STORE && entry->value < 0;
    if (caller == SYMBOL_CALLER_LIBRARY_ENTRY || caller == SYMBOL_CALLER_MULTI_EDIT) {
        if (entry->source == SYMBOL_FROM_LIBRARY && entry->value >= 0)
            return true;
        const int id = library__add_symbol(vec, &entry->symbol);
        if (id <= 0)
            return false;
        out->id = id;
        // Adding returns an id only, so the index is looked up afterwards.
        out->value = library__symbol_index(vec, id, 0);
        return true;
    }
    // Other callers need the symbol in the current store, so library entries and built-in stamps
    // are copied there. An entry that already has a store index is used as it is.
    if (entry->source == SYMBOL_FROM_LIBRARY || builtin) {
        const int id = meas_modify__add_symbol(vec, &entry->symbol);
        if (id <= 0)
            return false;
        out->id = id;
        out->value = vector_saved__symbol_index(meas_modify__current_store(vec), id);
    }
    return true;
}

int symbol_choice_apply_to_group(session_info* s, view* w, vector* vec, const symbol_pick* pick)
{
    const int n = vec->current_group_index;
    const vector_saved* store = meas_modify__current_store(vec);
    if (n < 0 || !store || vec->basic_mode)
        return GROUP_SYMBOL_UNCHANGED;
    measure_group group;
    if (!vector_saved__get_group(store, n, &group))
        return GROUP_SYMBOL_FAILED;
    // Only the id decides; picking the symbol the group already has writes nothing and asks for no
    // redraw.
    if (group.symbol_id == pick->id)
        return GROUP_SYMBOL_UNCHANGED;
    // `group` is a local copy, so the new id and index take effect only through
    // meas_modify__set_group.
    group.symbol_id = pick->id;
    group.symbol_index = pick->value;
    if (!meas_modify__set_group(vec, n, &group))
        return GROUP_SYMBOL_FAILED;
    // Runs only after the group was stored, so that the update and the redraw work from the new
    // symbol.
    group__update(s, w->sheet_id, vec, n);
    report__log(s->log_path, "symbol_select", __LINE__, REPORT_TRACE, "setting regen_needed",
                nullptr);
    w->regen_needed = 1;
    return GROUP_SYMBOL_CHANGED;
}

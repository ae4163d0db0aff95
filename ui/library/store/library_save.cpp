// Saving an item into the own library: a new entry, an alias of an entry
// with the same formula, or an update of an exact duplicate in the fields
// its checksums do not cover (production rate, symbol, colour), each
// difference confirmed by the user unless the save is quiet.
#include "ui/library/store/library_edit.h"

#include "core/records/session_info.h"
#include "core/geom_hit.h"
#include "core/util_string.h"
#include "core/records/vector.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_item_copy.h"
#include "ui/library/store/library_limits.h"

#include <cstdlib>
#include <cstring>


// Asks unless quiet; quiet counts as Yes.
static bool ask(int code, int quiet, wxWindow* parent)
{
    return quiet || library__save_prompt(code, parent);
}

// For the codes that only inform; their result is false by design and is dropped.
static void notify(int code, int quiet, wxWindow* parent)
{
    if (!quiet)
        library__save_prompt(code, parent);
}

// Gives an existing entry a further set of tags instead of storing its formula twice. The result
// is 1 both when the alias is new and when it was there before; `saved` may be null, and then no
// change is recorded.
int library__save_alias(sqlite3** db, library_saved* saved, int source_id, int entry_id,
                        const char* tag_1, const char* tag_2, const char* tag_3, int quiet,
                        wxWindow* parent)
{
    // A known alias counts as success but leaves the changed flag alone, since nothing new has to
    // be uploaded.
    if (library_db__find_alias(db, source_id, entry_id, tag_1, tag_2, tag_3) > 0) {
        notify(LIBRARY_PROMPT_ALREADY_SAVED, quiet, parent);
        return 1;
    }
    int result = library_db__insert_alias(db, 0, source_id, entry_id, tag_1, tag_2, tag_3);
    // Set also when the alias points at an entry of a shared library.
    if (result && saved)
        saved->changed = 1;
    return result;
}

// An exact own duplicate: takes the new production rate, symbol and colour
// when they differ and the user agrees.
static int update_duplicate(sqlite3** db, vector* vec, int entry_id, const rgb_color* color,
                            const symbol_def* symbol, const measure_item* item, int quiet,
                            wxWindow* parent)
{
    // The accepted differences gather in this copy of the stored row and reach the table in the
    // single library_db__update_entry at the end.
    library_item_ptr stored = library_item_new();
    if (!stored || !library_db__get_entry(db, 0, entry_id, stored.get()))
        return 0;
    bool rate_changed = false, symbol_changed = false;
    if (!geom_scale_matches(item->labor_unit, stored->labor_unit)) {
        // A rate of 0 means none. Stored 0 and new 1.5 asks to set it, stored 1.5 and new 0 asks
        // to clear it, and 1.5 against 2 asks to update it.
        int code = stored->labor_unit == 0 ? LIBRARY_PROMPT_RATE_SET
                   : item->labor_unit == 0 ? LIBRARY_PROMPT_RATE_CLEAR
                                           : LIBRARY_PROMPT_RATE_DIFFERS;
        if (!ask(code, quiet, parent))
            return 0;
        stored->labor_unit = item->labor_unit;
        rate_changed = true;
    }
    // A null symbol leaves the stored one in place; no question offers to remove it.
    if (symbol) {
        // The symbol needs an own id before it can be compared: an own symbol with the same
        // checksum gives its existing id, so an unchanged symbol raises no question.
        int symbol_id = library__add_symbol(vec, symbol);
        if (symbol_id > 0 && symbol_id != stored->symbol_id) {
            int code = stored->symbol_id == 0 ? LIBRARY_PROMPT_SYMBOL_SET : LIBRARY_PROMPT_SYMBOL_DIFFERS;
            if (!ask(code, quiet, parent))
                return rate_changed ? 1 : 0;
            stored->symbol_id = symbol_id;
            symbol_changed = true;
        }
    }
    // Once a rate or symbol change is accepted the colour goes along without its own question. The
    // colour is asked about only when it is the sole difference.
    bool take_color = rate_changed || symbol_changed;
    if (!take_color) {
        int code = 0;
        // A null `color` means no colour, which is not the same as black. Stored 255,0,0 against
        // 0,0,255 differs; a stored colour against null asks to clear it.
        if (color && stored->has_color &&
            (color->r != stored->r || color->g != stored->g || color->b != stored->b))
            code = LIBRARY_PROMPT_COLOR_DIFFERS;
        else if (color && !stored->has_color)
            code = LIBRARY_PROMPT_COLOR_SET;
        else if (!color && stored->has_color)
            code = LIBRARY_PROMPT_COLOR_CLEAR;
        // Nothing differs, so 0 here says that no row was written, not that something failed.
        if (code == 0) {
            notify(LIBRARY_PROMPT_ALREADY_SAVED, quiet, parent);
            return 0;
        }
        if (!ask(code, quiet, parent))
            return 0;
        take_color = true;
    }
    stored->has_color = color ? 1 : 0;
    stored->r = color ? color->r : 0;
    stored->g = color ? color->g : 0;
    stored->b = color ? color->b : 0;
    // This text is not compared or asked about; it follows whichever change was accepted.
    util_strncpy(stored->var_desc, item->var_desc, sizeof stored->var_desc);
    int result = library_db__update_entry(db, stored.get());
    if (result)
        vec->library->changed = 1;
    return result;
}

// Looks the item up by checksum and takes one of four ways: a match that is not exact becomes an
// alias, an exact match in a shared library is only reported, an exact own match goes to
// update_duplicate, and no match makes a new own entry. The tags, colour, line width and symbol
// for a new entry come from the arguments, not from `item`.
int library__save_entry(sqlite3** db, vector* vec, const char* tag_1, const char* tag_2,
                        const char* tag_3, const rgb_color* color, double line_width,
                        const char* line_width_var, const symbol_def* symbol,
                        const measure_item* item, int quiet, wxWindow* parent)
{
    if (!vec || !vec->library || !item)
        return 0;
    // Works on a copy, so the caller's item stays as it is. The fitting comes before the checksums
    // so that they are computed from the texts as cut for the file.
    library_item_ptr probe = library_item_new(item);
    if (probe)
        library_limits__fit_entry(probe.get());
    if (!probe || !library_db__set_cksums(probe.get(), tag_1, tag_2, tag_3))
        return 0;
    int exact = 0, source_id = -1, entry_id = -1;
    if (library_db__find_by_cksum(db, probe.get(), &exact, &source_id, &entry_id)) {
        if (!exact)
            return library__save_alias(db, vec->library, source_id, entry_id, tag_1, tag_2, tag_3,
                                       quiet, parent);
        if (source_id != 0) {
            notify(LIBRARY_PROMPT_ALREADY_SAVED, quiet, parent);
            return 0;
        }
        return update_duplicate(db, vec, entry_id, color, symbol, item, quiet, parent);
    }

    // A new own entry.
    int symbol_id = 0;
    // Done before an entry id is taken, so a symbol that cannot be added costs no id.
    if (symbol) {
        symbol_id = library__add_symbol(vec, symbol);
        if (symbol_id <= 0)
            return 0;
    }
    measure_item* entry = probe.get();
    entry->source_id = 0;
    entry->global = 0;
    // With next_entry_id at 42 the entry gets 42 and the counter moves to 43. A failed insert
    // leaves a gap in the ids rather than using 42 again.
    entry->entry_id = vec->library->next_entry_id++;
    util_to_lower(entry->raw_units);
    util_strncpy(entry->tag_1, tag_1, sizeof entry->tag_1);
    util_strncpy(entry->tag_2, tag_2, sizeof entry->tag_2);
    util_strncpy(entry->tag_3, tag_3, sizeof entry->tag_3);
    const char* variable = line_width_var ? line_width_var : "";
    // A variable wins over the number: width 2.5 with variable "w" is stored as 0 and "w".
    entry->line_width = *variable ? 0 : line_width;
    util_strncpy(entry->line_width_var, variable, sizeof entry->line_width_var);
    entry->has_color = color ? 1 : 0;
    entry->r = color ? color->r : 0;
    entry->g = color ? color->g : 0;
    entry->b = color ? color->b : 0;
    entry->symbol_id = symbol_id;
    library_limits__fit_entry(entry); // the tags and variable given apart
    if (!library_db__insert_entry(db, entry)) {
        notify(LIBRARY_PROMPT_SAVE_FAILED, quiet, parent);
        return 0;
    }
    vec->library->changed = 1;
    notify(LIBRARY_PROMPT_DONE, quiet, parent);
    return 1;
}

// Saves an item under its own tags, colour and line width, after turning its symbol id into the
// symbol itself, because library__save_entry takes symbol contents and assigns an own id.
int library__save_item(session_info* session, vector* vec, const measure_item* item, int quiet,
                       wxWindow* parent)
{
    if (!session || !item)
        return 0;
    symbol_def symbol;
    const symbol_def* library_symbol = nullptr;
    if (item->symbol_id != 0) {
        // The source is needed with the id, since an own and a shared symbol may have the same
        // number. A symbol that cannot be found stops the save, so the entry is not stored without
        // it.
        if (!library__get_symbol_by_id(vec, item->symbol_id, item->source_id, &symbol))
            return 0;
        library_symbol = &symbol;
    }
    rgb_color color = {item->r, item->g, item->b};
    // The colour and symbol passed here live on this stack frame, which is enough because
    // library__add_symbol copies the symbol.
    return library__save_entry(&session->item_db, vec, item->tag_1, item->tag_2, item->tag_3,
                               item->has_color ? &color : nullptr, item->line_width,
                               item->line_width_var, library_symbol, item, quiet, parent);
}

// The library symbols and generic descriptions kept in `library_saved`:
// own and shared symbols addressed by id and source together, and the
// generic description of each item number.
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_limits.h"

#include "core/util_array.h"
#include "core/util_string.h"
#include "core/records/vector.h"

#include <cstring>
#include <strings.h>

// Keeps symbols and generic descriptions in two growable arrays that are searched from the start
// on each call. Source 0 marks an own symbol and from_library 0 an own description; additions and
// edits end up as own and set the changed flag, which tells that the library needs an upload.
// Readers get copies, since the arrays can move when they grow. A null vector or one with no
// loaded library passes through this helper and makes the calls fail softly.
static library_saved* saved_of(vector* vec)
{
    return vec ? vec->library : nullptr;
}

// Gives the own id of the symbol, adding it only when no own symbol has the same checksum; -1 on
// failure. The checksum must therefore be computed before the call.
int library__add_symbol(vector* vec, const symbol_def* symbol)
{
    library_saved* saved = saved_of(vec);
    if (!saved || !symbol)
        return -1;
    int highest = 0;
    for (int i = 0; i < saved->symbol_count; ++i) {
        const symbol_def* own = &saved->symbols[i];
        // Shared symbols do not count for ids: with own ids 1, 2 and 5 and a shared 9, the new
        // symbol gets 6.
        if (own->source != 0)
            continue;
        if (strcmp(own->checksum, symbol->checksum) == 0)
            return own->symbol_id;
        if (own->symbol_id > highest)
            highest = own->symbol_id;
    }
    // Growing may move the array, so `symbol` must not point into it. The count rises only after
    // this succeeds.
    if (!util_array_reserve(saved->symbol_count + 1, &saved->symbols, &saved->symbol_capacity))
        return -1;
    symbol_def* added = &saved->symbols[saved->symbol_count++];
    *added = *symbol;
    library_limits__fit_symbol(added);
    added->source = 0;
    added->symbol_id = highest + 1;
    saved->changed = 1;
    return added->symbol_id;
}

// Replaces an own symbol in place, so entries that refer to its id show the new one. The checksum
// is taken over from `symbol` as given.
bool library__update_symbol(vector* vec, const symbol_def* symbol)
{
    library_saved* saved = saved_of(vec);
    if (!saved || !symbol || symbol->symbol_id == 0)
        return false;
    for (int i = 0; i < saved->symbol_count; ++i) {
        symbol_def* own = &saved->symbols[i];
        if (own->source == 0 && own->symbol_id == symbol->symbol_id) {
            *own = *symbol;
            library_limits__fit_symbol(own);
            // The copied record may carry a shared source, which would make the own symbol
            // unfindable by its id.
            own->source = 0;
            saved->changed = 1;
            return true;
        }
    }
    return false;
}

// Own symbols only, ignoring case: 0 when none has the name and -1 without a library, so a hit is
// a result above 0.
int library__symbol_id_by_name(vector* vec, const char* name)
{
    library_saved* saved = saved_of(vec);
    if (!saved || !name)
        return -1;
    for (int i = 0; i < saved->symbol_count; ++i)
        if (saved->symbols[i].source == 0 && strcasecmp(saved->symbols[i].name, name) == 0)
            return saved->symbols[i].symbol_id;
    return 0;
}

int library__get_symbol(vector* vec, int index, symbol_def* out)
{
    library_saved* saved = saved_of(vec);
    if (!saved || !out || index < 0 || index >= saved->symbol_count)
        return 0;
    *out = saved->symbols[index];
    return 1;
}

// Unlike library__symbol_id_by_name this also finds shared symbols, the first in array order
// winning. `out` may be null to test for the name alone, and is zeroed when nothing is found.
bool library__get_symbol_by_name(vector* vec, const char* name, symbol_def* out)
{
    if (out)
        memset(out, 0, sizeof *out);
    library_saved* saved = saved_of(vec);
    if (!saved || !name || !*name)
        return false;
    for (int i = 0; i < saved->symbol_count; ++i) {
        if (strcasecmp(saved->symbols[i].name, name) == 0) {
            if (out)
                *out = saved->symbols[i];
            return true;
        }
    }
    return false;
}

// Id 0 means no symbol and never matches. The index is a position in the array, not a lasting name
// for the symbol; keep the id and source instead.
int library__symbol_index(vector* vec, int symbol_id, int source_id)
{
    library_saved* saved = saved_of(vec);
    if (!saved || symbol_id == 0)
        return -1;
    for (int i = 0; i < saved->symbol_count; ++i)
        if (saved->symbols[i].symbol_id == symbol_id && saved->symbols[i].source == source_id)
            return i;
    return -1;
}

bool library__get_symbol_by_id(vector* vec, int symbol_id, int source_id, symbol_def* out)
{
    int index = library__symbol_index(vec, symbol_id, source_id);
    return index >= 0 && library__get_symbol(vec, index, out);
}

int library__symbol_count(vector* vec)
{
    library_saved* saved = saved_of(vec);
    return saved ? saved->symbol_count : 0;
}

// Index of the generic description of the item number; -1 when none.
static int find_generic(const library_saved* saved, const char* item_num)
{
    for (int i = 0; i < saved->generic_count; ++i)
        if (strcasecmp(saved->generics[i].item_num, item_num) == 0)
            return i;
    return -1;
}

// Adds or replaces a description, or removes it when the text is empty. 1 also when there was
// nothing to remove; 0 only for missing arguments, no library or no memory.
int library__set_generic_desc(vector* vec, const char* item_num, const char* description)
{
    library_saved* saved = saved_of(vec);
    if (!saved || !item_num || !description)
        return 0;
    // The texts as the file can hold them: the item number is looked up so.
    generic_desc fitted;
    memset(&fitted, 0, sizeof fitted);
    util_strncpy(fitted.item_num, item_num, sizeof fitted.item_num);
    util_strncpy(fitted.desc, description, sizeof fitted.desc);
    // An item number of 70 bytes is cut to 60 here, so a second call with the same 70 bytes finds
    // the entry the first one stored.
    library_limits__fit_generic(&fitted);
    item_num = fitted.item_num;
    description = fitted.desc;
    int index = find_generic(saved, item_num);
    if (index >= 0) {
        if (*description) {
            util_strncpy(saved->generics[index].desc, description, sizeof saved->generics[index].desc);
            // An edited shared description becomes an own one.
            saved->generics[index].from_library = 0;
        } else {
            util_array_remove(index, 1, saved->generics, saved->generic_count);
            saved->generic_count--;
        }
        saved->changed = 1;
        return 1;
    }
    if (!*description)
        return 1;
    if (!util_array_reserve(saved->generic_count + 1, &saved->generics, &saved->generic_capacity))
        return 0;
    generic_desc* added = &saved->generics[saved->generic_count++];
    // Zeroing also leaves from_library at 0, which marks the new description as own.
    memset(added, 0, sizeof *added);
    util_strncpy(added->item_num, item_num, sizeof added->item_num);
    util_strncpy(added->desc, description, sizeof added->desc);
    saved->changed = 1;
    return 1;
}

// The outputs are cleared first, so a miss leaves an empty text and `own` at 0. Both may be null
// when only the existence matters.
int library__get_generic_desc(vector* vec, const char* item_num, char* buffer, int size, int* own)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    if (own)
        *own = 0;
    library_saved* saved = saved_of(vec);
    if (!saved || !item_num)
        return 0;
    // The first pass looks at own descriptions and the second at shared ones, so an own text wins
    // even when a shared one stands earlier in the array.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < saved->generic_count; ++i) {
            const generic_desc* generic = &saved->generics[i];
            if ((generic->from_library != 0) != (pass == 1) || strcasecmp(generic->item_num, item_num) != 0)
                continue;
            if (buffer && size > 0)
                util_strncpy(buffer, generic->desc, size);
            if (own)
                *own = pass == 0;
            return 1;
        }
    }
    return 0;
}

// Count symbols by name (see symbol_lookup.h).
#include "ui/measure/symbol_lookup.h"

#include "core/records/vector.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_edit.h"

#include <cstring>
#include <strings.h>

namespace {

// The built-ins a stamp may name, in the order they are tried.
struct builtin_symbol {
    const char* name;
    // Returns nonzero when it has filled the symbol.
    int (*make)(symbol_def*);
};
const builtin_symbol k_named_builtins[] = {
    {"Cross, Solid", meas_modify__symbol_cross_solid},
    {"Check", meas_modify__symbol_check},
    {"X", meas_modify__symbol_x},
    {"$", meas_modify__symbol_dollar},
};

// Both names must be non-null; the public functions check theirs before searching.
bool same_name(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// Index of the first stored symbol called `name` (copied into *out); -1
// when none; -2 when a symbol could not be copied.
int find_stored(const vector_saved* store, const char* name, symbol_def* out)
{
    const int count = vector_saved__symbol_count(store);
    for (int i = 0; i < count; i++) {
        // Stops instead of skipping the symbol, so the callers can tell a failed read from an
        // absent name and do not go on to the library.
        if (!vector_saved__get_symbol(store, i, out))
            return -2;
        if (same_name(out->name, name))
            return i;
    }
    return -1;
}

} // namespace

bool symbol_find_by_name(vector* vec, const char* name, symbol_def* out)
{
    const vector_saved* store = meas_modify__current_store(vec);
    if (!store || !name || !out)
        return false;
    memset(out, 0, sizeof *out);
    // A matching name settles the search: if its maker fails, the store and library are not tried.
    for (const builtin_symbol& b : k_named_builtins)
        if (same_name(b.name, name))
            return b.make(out) != 0;
    // find_stored overwrites its output with each symbol it passes, so a scratch copy keeps *out
    // zeroed when nothing matches.
    symbol_def stored;
    const int found = find_stored(store, name, &stored);
    if (found >= 0) {
        *out = stored;
        return true;
    }
    if (found == -2)
        return false;
    return library__get_symbol_by_name(vec, name, out);
}

int symbol_id_by_name(vector* vec, const char* name)
{
    const vector_saved* store = meas_modify__current_store(vec);
    if (!store || !name)
        return 0;
    symbol_def symbol;
    const int found = find_stored(store, name, &symbol);
    if (found >= 0)
        return symbol.symbol_id;
    if (found == -2)
        return 0;
    // The store had no match, so this second search mainly adds the built-ins: "Check", absent
    // from store and library, is drawn by its maker and then added below.
    if (!library__get_symbol_by_name(vec, name, &symbol) &&
        !symbol_find_by_name(vec, name, &symbol))
        return 0;
    return meas_modify__add_symbol(vec, &symbol);
}

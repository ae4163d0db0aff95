// Finding, adding and re-checksumming the count symbols of a store.
#include "measure/model/meas_modify_symbols.h"

#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_store.h"

#include <cstring>

// Keeps the symbols of a store distinct by comparing checksums, not names. Adding a symbol first
// runs the checksum search and returns the id already in use; an unmatched symbol is appended
// under an id above the highest one. Since 0 means not found or refused, the search starts from 0
// and the first id given is 1. The checksum setter stands apart: it takes a position in the array,
// not a symbol id.
int meas_modify__find_symbol_by_cksum(vector* v, const symbol_def* s)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || !s || !s->name[0])
        return 0;
    for (int i = 0; i < store->symbol_count; i++)
        if (strncmp(store->symbols[i].checksum, s->checksum, VS_CKSUM_SIZE) == 0)
            return store->symbols[i].symbol_id;
    return 0;
}

int meas_modify__add_symbol(vector* v, const symbol_def* s)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || !s || !s->name[0] || !memchr(s->name, 0, VS_NAME_SIZE))
        return 0;
    // The outline table holds 20 areas; more would be drawn past its end.
    if (s->area_count < 1 || s->area_count > VS_SYMBOL_AREAS)
        return 0;
    int found = meas_modify__find_symbol_by_cksum(v, s);
    if (found)
        return found;
    // Ids need not follow array positions, so the highest is searched for: ids 2, 7 and 4 give the
    // new symbol 8.
    int highest = 0;
    for (int i = 0; i < store->symbol_count; i++)
        if (store->symbols[i].symbol_id > highest)
            highest = store->symbols[i].symbol_id;
    if (!util_array_reserve(store->symbol_count + 1, &store->symbols, &store->symbol_capacity))
        return 0;
    // Taken after the reserve, which may have moved the array.
    symbol_def* added = &store->symbols[store->symbol_count];
    *added = *s;
    // The copy brought along the id from where `s` came from, which may already be in use here, so
    // it is replaced.
    added->symbol_id = highest + 1;
    store->symbol_count++;
    store->modified = 1;
    return added->symbol_id;
}

int meas_modify__set_symbol_cksum(vector* v, int phase, int n, const char* checksum)
{
    vector_saved* store = meas_modify__phase_store(v, phase);
    if (!store || !checksum || n < 0 || n >= store->symbol_count)
        return 0;
    util_strncpy(store->symbols[n].checksum, checksum, VS_CKSUM_SIZE);
    return 1;
}

// A measuring state with a store and an item library for the symbol tests:
// symbols are put into either by copying built-ins under a new name, id
// and, for the library, a source.
#pragma once

#include "core/util_array.h"
#include "core/util_string.h"
#include "imaging/symbol_text.h"
#include "measure/model/meas_modify_symbols.h"
#include "tests/measure/model/measuring_state_fixture.h"
#include "ui/library/store/library_saved.h"

#include <cstdlib>
#include <cstring>

struct symbol_fixture : MeasuringState {
    symbol_fixture()
    {
        v()->library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
    }
    ~symbol_fixture()
    {
        free(v()->library->symbols);
        free(v()->library);
    }

    // A built-in's drawing renamed; its checksum follows the name.
    static symbol_def drawing(int (*make)(symbol_def*), const char* name = nullptr)
    {
        symbol_def s;
        make(&s);
        if (name) {
            util_strncpy(s.name, name, sizeof s.name);
            symbol__compute_checksum(&s);
        }
        return s;
    }

    int store_symbol(symbol_def s, int id)
    {
        vector_saved* st = store();
        util_array_reserve(st->symbol_count + 1, &st->symbols, &st->symbol_capacity);
        s.symbol_id = id;
        st->symbols[st->symbol_count] = s;
        return st->symbol_count++;
    }

    int library_symbol(symbol_def s, int id, int source)
    {
        library_saved* lib = v()->library;
        util_array_reserve(lib->symbol_count + 1, &lib->symbols, &lib->symbol_capacity);
        s.symbol_id = id;
        s.source = source;
        lib->symbols[lib->symbol_count] = s;
        return lib->symbol_count++;
    }
};

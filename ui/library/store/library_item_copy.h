// Heap copies of library entries for the editing code: a measure_item is
// several kilobytes, so working copies live on the heap and free
// themselves. Private to the library store.
#pragma once

#include "core/records/vector_saved.h"

#include <cstdlib>
#include <cstring>
#include <memory>

struct library_item_free {
    void operator()(measure_item* item) const { free(item); }
};
using library_item_ptr = std::unique_ptr<measure_item, library_item_free>;

// A zeroed entry, or a copy of `from`; empty when memory ran out.
inline library_item_ptr library_item_new(const measure_item* from = nullptr)
{
    measure_item* item = static_cast<measure_item*>(calloc(1, sizeof(measure_item)));
    if (item && from)
        memcpy(item, from, sizeof *item);
    return library_item_ptr(item);
}

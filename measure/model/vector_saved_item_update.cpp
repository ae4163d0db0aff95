// Writing one item of a group back into the measurement store.
#include "measure/model/vector_saved_access.h"

#include "core/util_string.h"
#include "measure/model/meas_file_limits.h"

// Copies the fields of a measure_item into an existing item of the store, once the indices and the
// group are checked. The update function goes through the write function, which asks the writable
// check before it touches anything, and then marks the store modified. Calling the write function
// directly leaves that flag as it was.
#define COPY_TEXT(field) util_strncpy(item->field, in->field, (int)sizeof item->field)

int vector_saved__update_item(vector_saved* store, int n, int m, const measure_item* in)
{
    if (!vector_saved__write_item(store, n, m, in)) return 0;
    store->modified = 1;
    return 1;
}

bool vector_saved__item_writable(const vector_saved* store, int n, int m, const measure_item* in)
{
    if (!store || !in) return false;
    if (n < 0 || n >= store->group_count || m < 0 || m >= store->item_count) return false;
    // Both indices are in range by now; an item that belongs to another group is still refused.
    if (store->groups[n].group_id != store->items[m].group_id) return false;
    // A record with neither a number nor a description is not written.
    return in->item_num[0] != '\0' || in->description[0] != '\0';
}

int vector_saved__write_item(vector_saved* store, int n, int m, const measure_item* in)
{
    if (!vector_saved__item_writable(store, n, m, in)) return 0;
    measure_item* item = &store->items[m];
    // Source and target are the same record: nothing to copy, and the text copies never run on
    // overlapping buffers.
    if (in == item) return 1;
    // The item's group_id is not copied, so it stays in its group whatever the input holds.
    item->raw_kind = in->raw_kind;
    COPY_TEXT(raw_what);
    item->raw_quantity = in->raw_quantity;
    item->mult_1 = in->mult_1;
    item->mult_2 = in->mult_2;
    item->divisor_1 = in->divisor_1;
    item->divisor_2 = in->divisor_2;
    item->addend = in->addend;
    COPY_TEXT(mult_var_1);
    COPY_TEXT(mult_var_2);
    COPY_TEXT(divisor_var_1);
    COPY_TEXT(divisor_var_2);
    COPY_TEXT(addend_var);
    item->labor_unit = in->labor_unit;
    COPY_TEXT(values);
    item->precision = in->precision;
    item->round_up = in->round_up;
    COPY_TEXT(raw_units);
    COPY_TEXT(item_num);
    COPY_TEXT(description);
    COPY_TEXT(expanded_description);
    COPY_TEXT(var_desc);
    COPY_TEXT(units);
    COPY_TEXT(quantity);
    COPY_TEXT(percent_done);
    // Texts the measurement file could not hold would make it unloadable.
    meas_limits__fit_item(item);
    return 1;
}

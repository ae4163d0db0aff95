// The group compare checksum: SHA-256 over a group's style, work type and
// values and over its items in a fixed order, so that groups built alike
// compare equal whatever their ids, sheets, locations and item order.
#include "measure/model/meas_modify_group.h"

#include "core/util_sha.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_store.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Computes a group's checksum and stores it as hex text in compare_cksum. update_compare passes to
// meas_modify__group_cksum, which finds the phase's store and calls renew_checksum; that gathers
// the group's items, sorts them with meas_modify__compare_items and feeds group and items into one
// SHA-256 context. The order and width of the fed fields define the result, so changing either
// makes new checksums differ from those already stored.
static int text_order(int difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// Ascending; a pair that cannot be ordered (a NaN) counts as less.
static int number_order(double a, double b)
{
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    // Reached only with a NaN, and in both directions: (NaN, 1) and (1, NaN) each give -1.
    return -1;
}

int meas_modify__compare_items(const measure_item* a, const measure_item* b)
{
    // The first difference decides; each later key is looked at only while d is still 0.
    int d = text_order(strcasecmp(a->item_num, b->item_num));
    if (!d) d = text_order(strcmp(a->description, b->description));
    if (!d) d = text_order(strcmp(a->raw_units, b->raw_units));
    if (!d) d = text_order(strcmp(a->raw_what, b->raw_what));
    if (!d) d = text_order(strcmp(a->units, b->units));
    const double left[] = {a->mult_1, a->mult_2, a->divisor_1, a->divisor_2, a->addend,
                           a->labor_unit};
    const double right[] = {b->mult_1, b->mult_2, b->divisor_1, b->divisor_2, b->addend,
                            b->labor_unit};
    for (int i = 0; !d && i < 6; i++) d = number_order(left[i], right[i]);
    if (!d) d = a->precision < b->precision ? -1 : a->precision > b->precision ? 1 : 0;
    if (!d) d = a->round_up < b->round_up ? -1 : a->round_up > b->round_up ? 1 : 0;
    if (!d) d = text_order(strcmp(a->values, b->values));
    return d;
}

// Feeds the characters of a fixed text field without its terminator; the
// number of bytes fed.
static int feed_text(sha256_context* c, const char* text, size_t size)
{
    // Bounded by the field size, so a text that fills its field without a terminator is not read
    // past its end.
    const int length = (int)strnlen(text, size);
    sha256_update(c, text, length);
    return length;
}

static int feed(sha256_context* c, const void* bytes, int count)
{
    // Bytes are taken as they lie in memory, so a field's type and width are part of the hash.
    sha256_update(c, bytes, count);
    return count;
}

// sizeof needs the field to be a char array; with a pointer it would give the pointer's size.
#define FEED_TEXT(c, record, field) feed_text(c, (record)->field, sizeof (record)->field)

static int feed_item(sha256_context* c, const measure_item* item)
{
    int n = 0;
    // The literal widths must match the field types. The numbers make 6 x 8 + 2 x 4 = 56 bytes; an
    // item whose only texts are item_num "A1" and units "FT" feeds 60.
    n += feed(c, &item->mult_1, 8);
    n += FEED_TEXT(c, item, mult_var_1);
    n += feed(c, &item->mult_2, 8);
    n += FEED_TEXT(c, item, mult_var_2);
    n += feed(c, &item->divisor_1, 8);
    n += FEED_TEXT(c, item, divisor_var_1);
    n += feed(c, &item->divisor_2, 8);
    n += FEED_TEXT(c, item, divisor_var_2);
    n += feed(c, &item->addend, 8);
    n += FEED_TEXT(c, item, addend_var);
    n += feed(c, &item->labor_unit, 8);
    n += feed(c, &item->precision, 4);
    n += feed(c, &item->round_up, 4);
    n += FEED_TEXT(c, item, values);
    n += FEED_TEXT(c, item, raw_units);
    n += FEED_TEXT(c, item, raw_what);
    n += FEED_TEXT(c, item, item_num);
    n += FEED_TEXT(c, item, description);
    n += FEED_TEXT(c, item, units);
    return n;
}

// The checksum of group n of `store` into its compare_cksum.
static int renew_checksum(vector_saved* store, int n, int* length)
{
    if (n < 0 || n >= store->group_count || !store->groups) return 0;
    measure_group* group = &store->groups[n];
    const measure_item** items = nullptr;
    int count = 0;
    // For a new group the list stays null and count 0, which leads to the empty checksum below.
    // The extra element in the allocation keeps a store without items from asking for 0 bytes,
    // where a null result would look like a failure.
    if (store->items && !group->is_new) {
        items = static_cast<const measure_item**>(
            malloc(sizeof(measure_item*) * (size_t)(store->item_count + 1)));
        if (!items) return 0;
        // Pointers are collected, not copies, so sorting leaves the order of the store's items
        // alone.
        for (int i = 0; i < store->item_count; i++)
            if (store->items[i].group_id == group->group_id) items[count++] = &store->items[i];
    }
    // An empty checksum is a success; *length keeps the 0 set by the callers.
    if (count == 0) {
        free(items);
        group->compare_cksum[0] = '\0';
        return 1;
    }
    // Insertion sort: stable, and safe with the NaN rule, which is no
    // strict order.
    for (int i = 1; i < count; i++) {
        // Item numbers 20, 10, 15 become 10, 20, 15 and then 10, 15, 20. Equal items do not pass
        // each other, as only a result below 0 shifts.
        const measure_item* moving = items[i];
        int j = i;
        while (j > 0 && meas_modify__compare_items(moving, items[j - 1]) < 0) {
            items[j] = items[j - 1];
            j--;
        }
        items[j] = moving;
    }

    sha256_context* c = sha256_create();
    // The previous checksum stays in place on this failure.
    if (!c) {
        free(items);
        return 0;
    }
    int fed = 0;
    // Units, symbol_index and flag2 are not fed, so groups that differ only there compare equal.
    // The fixed part is 12 + 8 + 4 = 24 bytes.
    fed += feed(c, &group->color, 12);
    fed += FEED_TEXT(c, group, line_width_var);
    fed += feed(c, &group->line_width, 8);
    fed += feed(c, &group->symbol_id, 4);
    fed += FEED_TEXT(c, group, work_type);
    fed += FEED_TEXT(c, group, values);
    for (int i = 0; i < count; i++) fed += feed_item(c, items[i]);
    // Copied before the context is destroyed, as the returned text may live inside it.
    util_strncpy(group->compare_cksum, sha256_final_hex(c), (int)sizeof group->compare_cksum);
    sha256_destroy(c);
    free(items);
    if (length) *length = fed;
    return 1;
}

int meas_modify__group_cksum(vector* v, int phase, int n, int* length)
{
    if (length) *length = 0;
    vector_saved* store = meas_modify__phase_store(v, phase);
    if (!store) return 0;
    return renew_checksum(store, n, length);
}

int update_compare(vector* v, int phase, int n, int* length)
{
    // Cleared here too, because the next check can return before meas_modify__group_cksum does it.
    if (length) *length = 0;
    if (!meas_modify__current_store(v)) return 0;
    return meas_modify__group_cksum(v, phase, n, length);
}
